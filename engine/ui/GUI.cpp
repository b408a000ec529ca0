/*
 * Records immediate-mode draw calls as commands in a per-engine list and decides button clicks
 * from the current touches. Both the drawing calls and the readers first compare the frame number,
 * so whichever comes first in a new frame swaps the lists. Button clicks also depend on the press
 * position handed in through setPressStart() before the button is drawn.
 */
#include "engine/ui/GUI.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"

namespace engine {

namespace {
struct GuiState {
    std::vector<GUICommand> current, previous;
    std::int64_t frame = -1;
    bool pressing = false;
    glm::vec2 pressStart{0.0f};
};
GuiState &state() { return engine::state<GuiState>(); }
std::int64_t frameNow() {
    Engine *e = Engine::tryCurrent();
    return e ? e->time().frameCount : 0;
}
// A new frame starts a new list; the old one stays readable as the previous frame's.
void syncFrame() {
    GuiState &s = state();
    const std::int64_t f = frameNow();
    if (f == s.frame)
        return;
    s.frame = f;
    // A frame that drew nothing leaves the previous list alone, so it holds the last frame that
    // did issue commands.
    if (!s.current.empty()) {
        s.previous.swap(s.current);
        s.current.clear();
    }
}
void push(GUICommand::Kind kind, const Rect &r, std::string_view text, std::string_view texture, int fontSize,
          Color c) {
    syncFrame();
    GUICommand cmd;
    cmd.kind = kind;
    cmd.rect = r;
    cmd.screenRect = GUI::toScreen(r);
    cmd.text.assign(text);
    cmd.texture.assign(texture);
    cmd.fontSize = fontSize > 0 ? fontSize : 14;
    cmd.color = c * GUI::color.local();
    state().current.push_back(std::move(cmd));
}
} // namespace

Rect GUI::toScreen(const Rect &g) {
    // The flip also subtracts the height, because the origin moves from the top edge to the bottom
    // one: on a 720-pixel-high screen, y 10 with height 30 becomes y 680.
    return Rect{g.x, static_cast<float>(Screen::height()) - g.y - g.height, g.width, g.height};
}

void GUI::label(const Rect &r, std::string_view text, int fontSize, Color c) {
    push(GUICommand::Kind::Label, r, text, {}, fontSize, c);
}

void GUI::box(const Rect &r, std::string_view text, Color c) {
    push(GUICommand::Kind::Box, r, text, {}, 0, c);
}

void GUI::drawTexture(const Rect &r, std::string_view textureName, Color c) {
    push(GUICommand::Kind::Texture, r, {}, textureName, 0, c);
}

bool GUI::button(const Rect &r, std::string_view text) {
    push(GUICommand::Kind::Button, r, text, {}, 0, Color{1.0f});
    Engine *e = Engine::tryCurrent();
    if (!e)
        return false;
    const Rect s = toScreen(r);
    for (const Touch &t : e->input().touches())
        if (t.fingerId == 0 && t.phase == TouchPhase::Ended) {
            const GuiState &st = state();
            // Without a recorded press the release position stands in for the start, so only the
            // release is tested.
            const glm::vec2 start = st.pressing ? st.pressStart : t.position;
            return s.contains(t.position) && s.contains(start);
        }
    return false;
}

const std::vector<GUICommand> &GUI::commands() {
    syncFrame();
    return state().current;
}

const std::vector<GUICommand> &GUI::previousCommands() {
    syncFrame();
    return state().previous;
}

void GUI::beginFrame() { syncFrame(); }

void GUI::reset() {
    GuiState &s = state();
    s.current.clear();
    s.previous.clear();
    // No frame counted from 0 equals -1, so the next call adopts the current frame number.
    s.frame = -1;
    s.pressing = false;
    color = Color{1.0f};
}

void GUI::setPressStart(bool pressing, glm::vec2 screenPos) {
    GuiState &s = state();
    // On release the old position stays behind; button() reads it only while pressing is set.
    if (pressing)
        s.pressStart = screenPos;
    s.pressing = pressing;
}

} // namespace engine
