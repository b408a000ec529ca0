/*
 * Translates a page's touches and key values into the finger numbers and key names that the game
 * uses. A touch holds one slot from press to lift, and the slot's index is its finger, so a
 * finger's number stays the same while others come and go.
 */
#include "app/PageInput.h"

#include <utility>

namespace app {

int TouchFingers::press(long id) {
    if (find(id) >= 0)
        return -1;
    // With fingers 0 and 1 down, lifting 0 and touching again gives 0 to the new touch, while the
    // other remains 1.
    for (int f = 0; f < kFingers; ++f)
        if (!ids_[static_cast<std::size_t>(f)]) {
            ids_[static_cast<std::size_t>(f)] = id;
            return f;
        }
    return -1;
}

int TouchFingers::find(long id) const {
    for (int f = 0; f < kFingers; ++f)
        if (ids_[static_cast<std::size_t>(f)] == id)
            return f;
    return -1;
}

int TouchFingers::lift(long id) {
    const int f = find(id);
    if (f >= 0)
        ids_[static_cast<std::size_t>(f)].reset();
    return f;
}

bool TouchFingers::held(int finger) const {
    return finger >= 0 && finger < kFingers && ids_[static_cast<std::size_t>(finger)].has_value();
}

std::string pageKeyName(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kNamed{
        {{"ArrowLeft", "left"},
         {"ArrowRight", "right"},
         {"ArrowUp", "up"},
         {"ArrowDown", "down"},
         {" ", "space"},
         {"Escape", "escape"},
         {"Enter", "return"},
         {"Backspace", "backspace"},
         {"Tab", "tab"}}};
    for (const auto& [from, to] : kNamed)
        if (key == from)
            return std::string(to);
    // one printable character: its lower case; anything longer ("F5", "Shift") is not the game's
    if (key.size() == 1 && static_cast<unsigned char>(key[0]) > ' ' &&
        static_cast<unsigned char>(key[0]) < 0x7f) {
        // Only A to Z are shifted, so "Z" becomes "z" and "1" stays.
        const char c = key[0];
        return std::string(1, c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return {};
}

} // namespace app
