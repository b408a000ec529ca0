#pragma once
// What the browser's input events become in the game, kept apart from the page so that it is
// tested natively: touches by their identifiers become the game's fingers, and the browser's key
// values become the key names the game binds.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace app {

/// The page's touches, each playing one of the game's fingers while it is down. A new touch takes
/// the lowest free finger, so the first finger down is finger 0 (the primary pointer, the mouse
/// button) and a joystick held while PASS is tapped are two fingers.
class TouchFingers {
public:
    static constexpr int kFingers = 10; ///< as many as a phone tracks; more touches are ignored

    /// The finger the new touch `id` plays; -1 when that touch is down already or every finger is.
    int press(long id);
    /// The finger touch `id` plays; -1 when it is not down.
    [[nodiscard]] int find(long id) const;
    /// Ends touch `id`: returns the finger it played (now free), -1 when it was not down.
    int lift(long id);
    /// Whether `finger` is held by a touch.
    [[nodiscard]] bool held(int finger) const;

private:
    std::array<std::optional<long>, kFingers> ids_{};
};

/// The game's name of a browser key value (KeyboardEvent.key): the desktop's lower-case names
/// ("left", "space", "escape", "return", "z", "1"); empty for a key the game does not use.
std::string pageKeyName(std::string_view key);

} // namespace app
