#pragma once
#include "engine/core/Geometry.h"
#include "engine/core/PerEngine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One immediate-mode drawing command.
struct GUICommand {
    enum class Kind { Label, Box, Texture, Button };
    Kind kind = Kind::Label;
    /// The rectangle as given: GUI coordinates (pixels, origin top-left, y down).
    Rect rect;
    /// The same rectangle in screen pixels with y up from the bottom (what Input reports).
    Rect screenRect;
    std::string text;
    std::string texture;
    int fontSize = 14;
    Color color{1.0f};
};

/// The immediate-mode pass: components call these from `onGUI` (run after render each frame);
/// each call appends a command to this frame's list, which the desktop renderer draws over the
/// scene. Rectangles are in GUI coordinates: pixels with the origin at the top-left of the screen
/// and y growing downwards, as immediate-mode GUIs lay out. The list is cleared when a new frame
/// starts (the first call or `commands()` of a later frame finds it empty); `previousCommands()`
/// keeps the last complete frame for a renderer that draws in its render stage.
class GUI {
public:
    /// Tint multiplied into every command (like a global GUI colour); white by default.
    static inline PerEngine<Color> color{Color{1.0f}};

    /// Text in a rectangle. fontSize 0 means the default size.
    static void label(const Rect &r, std::string_view text, int fontSize = 0, Color c = Color{1.0f});
    /// A box (panel background) with an optional caption.
    static void box(const Rect &r, std::string_view text = {}, Color c = Color{1.0f});
    /// A texture (resource name) stretched over the rectangle.
    static void drawTexture(const Rect &r, std::string_view textureName, Color c = Color{1.0f});
    /// A push button; true on the frame the primary pointer is released over it after a press
    /// that began over it.
    static bool button(const Rect &r, std::string_view text);

    /// Converts a GUI rectangle (top-left origin) to screen pixels (y up), for the current screen.
    static Rect toScreen(const Rect &guiRect);

    /// This frame's commands, in call order.
    static const std::vector<GUICommand> &commands();
    /// The commands of the last frame that issued any before this one started.
    static const std::vector<GUICommand> &previousCommands();
    /// Starts a new frame's list (the UI system calls it in its input stage; also automatic).
    static void beginFrame();
    /// Drops everything (tests, full resets).
    static void reset();

    /// The UI system calls this with `pressing` true on the frame a primary press begins (at its
    /// screen position, y up) and false once the finger is gone; GUI::button needs it.
    static void setPressStart(bool pressing, glm::vec2 screenPos);
};

} // namespace engine
