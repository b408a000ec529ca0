#pragma once
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are pixels, y up from the bottom edge.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

/// A raw input event as a device or the scripted source delivers it.
struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        Key,
        Button,
        Axis,
        PadAxis,
        PadButton
    };
    Kind kind = Kind::PointerMove;
    int finger = 0;
    glm::vec2 pos{0.0f};
    std::string name; // key, button, axis or game-pad axis / button name
    bool down = false;
    float value = 0.0f;
};

/// Input state of one frame. Devices and the scripted source push raw events; `beginFrame`
/// applies them at the start of each frame. Each finger and each key changes phase at most once
/// per frame, so a press and a release that arrive together are seen on two frames.
/// Finger 0 is the primary pointer and also drives mouse button 0.
class InputState {
public:
    /// An event from a device (the recorder, when one is set, sees it).
    void push(InputEvent e) {
        if (tap_)
            tap_(e);
        queue_.push_back(std::move(e));
    }
    /// An event from the input script (never recorded again).
    void pushScripted(InputEvent e) { queue_.push_back(std::move(e)); }
    /// Sees every device event as it is pushed (the session recorder); empty to stop.
    void setTap(std::function<void(const InputEvent&)> tap) { tap_ = std::move(tap); }
    void beginFrame();
    void clear();

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }

    glm::vec2 mousePosition() const { return mousePos_; }
    bool mouseButton(int b) const;
    bool mouseButtonDown(int b) const;
    bool mouseButtonUp(int b) const;

    /// Keys by lower-case name ("space", "left", "z", "escape", ...).
    bool key(std::string_view name) const;
    bool keyDown(std::string_view name) const;
    bool keyUp(std::string_view name) const;

    /// Named virtual buttons ("Fire1", ...) and axes ("Joystick Move X", ...).
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    float axis(std::string_view name) const;
    /// Game-pad sticks and buttons as the pad events set them (pad names, before any binding).
    const std::map<std::string, float, std::less<>>& padAxes() const { return padAxes_; }
    /// How many keys are held now.
    int keysDown() const { return keysDown_; }
    const std::map<std::string, bool, std::less<>>& padButtons() const { return padButtons_; }

    /// Direct writes for the touch-controls kit and the key bindings (applied at once).
    void setAxis(const std::string& name, float v) { axes_[name] = v; }
    void setButton(const std::string& name, bool down);

    /// Events looked at by the last `beginFrame` (applied or found still waiting): a frame costs
    /// what it applies, not what waits behind it.
    std::size_t lastFrameWork() const { return work_; }

    /// Set during a frame when any UI widget took the current press (game code may look).
    bool pointerOverUI = false;

private:
    struct Held {
        bool now = false, down = false, up = false;
    };
    void applyKey(std::map<std::string, Held, std::less<>>& m, const std::string& n, bool down);
    // Applies one event unless its channel already changed this frame (`changed`); false then.
    bool apply(InputEvent& e, bool& changed);
    static void endFrameStates(std::map<std::string, Held, std::less<>>& m);

    std::deque<InputEvent> queue_;
    std::map<std::string, std::deque<InputEvent>, std::less<>> waiting_; // by finger, key or button
    std::size_t work_ = 0;
    std::vector<Touch> touches_;
    glm::vec2 mousePos_{0.0f};
    Held mouse_[3];
    std::map<std::string, Held, std::less<>> keys_, buttons_;
    // How many keys are down now: the key bindings ask for a dozen keys every frame, and while
    // none is down (most frames) the answer needs no look-up by name.
    int keysDown_ = 0;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, float, std::less<>> padAxes_;
    std::map<std::string, bool, std::less<>> padButtons_;
    std::function<void(const InputEvent&)> tap_;
};

/// Static accessors of the current engine's input.
class Input {
public:
    static InputState& state();
    static int touchCount() { return state().touchCount(); }
    static const Touch& touch(int i) { return state().touch(i); }
    static glm::vec2 mousePosition() { return state().mousePosition(); }
    static bool mouseButton(int b) { return state().mouseButton(b); }
    static bool mouseButtonDown(int b) { return state().mouseButtonDown(b); }
    static bool mouseButtonUp(int b) { return state().mouseButtonUp(b); }
    static bool key(std::string_view n) { return state().key(n); }
    static bool keyDown(std::string_view n) { return state().keyDown(n); }
    static bool keyUp(std::string_view n) { return state().keyUp(n); }
    static bool button(std::string_view n) { return state().button(n); }
    static bool buttonDown(std::string_view n) { return state().buttonDown(n); }
    static bool buttonUp(std::string_view n) { return state().buttonUp(n); }
    static float axis(std::string_view n) { return state().axis(n); }
};

/// A timeline of input events read from a text file (see the README's input format):
///   <seconds> down <x> <y> | move <x> <y> | up | cancel | key <name> down|up |
///   button <name> down|up | axis <name> <value> | pad <name> <value> | padbutton <name> down|up |
///   click <object name> | wait <object name> [timeout seconds] | frame <seconds>
/// '#' starts a comment; names with blanks are written in double quotes. Times are real seconds
/// of the script's clock, which stops while a `wait` line waits: from a wait on, every later line
/// runs that much later on the real clock.
/// A recording (`--record`) lists every frame's length in `frame` lines, each followed by the
/// events that frame applied: such events are replayed on their frame, whatever the clock says.
/// Header lines "#! key value" (seed, scene, screen, platform) describe the recorded session.
class ScriptedInput {
public:
    /// How long a `wait` line waits when it names no timeout (real seconds).
    static constexpr double kDefaultWaitSeconds = 30.0;
    struct Entry {
        double time = 0.0;
        InputEvent event;
        std::string clickTarget; // set for `click` entries
        std::string waitTarget;  // set for `wait` entries
        double waitTimeout = kDefaultWaitSeconds;
        int line = 0;         // line of the script file (0 for entries made while feeding)
        long long frame = -1; // in a recording: the frame (from 1) that applies it
    };
    /// Longest time a script may name (and the longest run there is): a simulated day.
    static constexpr double kMaxSeconds = 86400.0;
    /// Largest pointer coordinate or axis value a script may name.
    static constexpr double kMaxCoordinate = 1.0e6;
    /// Largest script file read, in bytes.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    /// Parses a script; on failure returns nullopt and sets `error` to "file:line: reason".
    static std::optional<ScriptedInput> parse(std::string_view text, std::string_view fileName,
                                              std::string& error);

    /// Resolves `click` targets to a screen point (the UI system installs this).
    using ClickResolver = std::function<std::optional<glm::vec2>(std::string_view)>;
    /// Tells whether the object of that name is shown and a tap on it would reach it (the UI
    /// system installs this); `wait` lines poll it once a frame, quietly.
    using ReadyResolver = std::function<bool(std::string_view)>;

    /// Pushes every event due at real time `now` into `input`. A `wait` line that is due holds the
    /// script's clock until `ready(name)` is true; when its timeout passes first, the script stops
    /// with an error naming the file and line (`failed()`, `error()`).
    void feed(double now, InputState& input, const ClickResolver& resolve, const ReadyResolver& ready = {}) {
        feed(now, -1, input, resolve, ready);
    }
    /// The same on frame `frame` (counted from 1): a recording's events are due on their frame.
    void feed(double now, long long frame, InputState& input, const ClickResolver& resolve,
              const ReadyResolver& ready = {});
    /// Frame lengths of a recording, in order (empty for a hand-written script).
    const std::vector<float>& frameTimes() const { return frameTimes_; }
    /// A header value ("seed", "scene", "screen", "platform"); empty when absent.
    std::string header(std::string_view key) const;
    bool finished() const { return next_ >= entries_.size() && releases_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    /// A wait line timed out; the rest of the script was dropped.
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    /// A wait line is holding the script's clock now.
    bool waiting() const { return waitStart_ >= 0.0; }
    /// Real seconds the script's clock has been held so far (by waits).
    double heldSeconds() const { return offset_; }

private:
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
    std::string file_;
    /// Finger releases of clicks, due at a real-clock time.
    std::vector<std::pair<double, glm::vec2>> releases_;
    double offset_ = 0.0;
    double waitStart_ = -1.0;
    bool failed_ = false;
    std::string error_;
    std::vector<float> frameTimes_;
    std::map<std::string, std::string, std::less<>> header_;
};

} // namespace engine
