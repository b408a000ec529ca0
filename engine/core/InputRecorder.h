#pragma once
#include "engine/core/Input.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace engine {

/// Writes a window session's input as an input script that `--input` replays to the same frames:
/// a header (seed, scene, screen, platform), then per frame a `frame <seconds>` line followed by
/// the device events that frame applied (pointer, keys, buttons, axes, game pad).
class InputRecorder {
public:
    struct Header {
        std::uint64_t seed = 1;
        std::string scene;
        int screenWidth = 0, screenHeight = 0;
        std::string platform;     ///< the machine, for the bug report
        std::string platformFile; ///< the platform file the session ran with (empty: none)
    };
    /// Opens `path` for writing and writes the header; false with `error` set when it cannot.
    bool open(const std::string& path, const Header& header, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    /// A device event pushed before the coming frame.
    void event(const InputEvent& e);
    /// The coming frame runs for `dt` seconds: writes it with the events gathered for it.
    void frame(float dt);
    void close();

    /// One event as a script line's action (without the time), or empty when the format has no
    /// word for it.
    static std::string action(const InputEvent& e);

private:
    std::ofstream out_;
    std::vector<InputEvent> pending_;
    double clock_ = 0.0; // the engine's real clock, summed the way the engine sums it
};

} // namespace engine
