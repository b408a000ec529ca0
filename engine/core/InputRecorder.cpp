/*
 * Writes input events and frame lengths as lines that ScriptedInput::parse can read back. open
 * writes the header, event only collects, and frame writes one frame line followed by the events
 * collected since the previous one. parse ties events to the frame line above them, so that order
 * matters.
 */
#include "engine/core/InputRecorder.h"

#include <cstdio>

namespace engine {
namespace {

// Floats in a form that reads back to the same bits.
std::string num(double v) {
    // Nine significant digits identify any single-precision value: 0.04f is written as
    // 0.0399999991.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// A name as one script word: quoted when it holds blanks; nullopt when no word can hold it.
bool word(const std::string& name, std::string& out) {
    // Script words have no escapes, so a quote or a line break cannot be written. A '#' also needs
    // quoting, or it would start a comment.
    if (name.empty() || name.find_first_of("\"\n\r") != std::string::npos)
        return false;
    out = name.find_first_of(" \t#") == std::string::npos ? name : "\"" + name + "\"";
    return true;
}

} // namespace

// An empty result marks an event whose name cannot be a script word; frame leaves it out.
std::string InputRecorder::action(const InputEvent& e) {
    using K = InputEvent::Kind;
    std::string n;
    switch (e.kind) {
    case K::PointerDown: return "down " + num(e.pos.x) + " " + num(e.pos.y);
    case K::PointerMove: return "move " + num(e.pos.x) + " " + num(e.pos.y);
    case K::PointerUp: return "up";
    case K::PointerCancel: return "cancel";
    case K::Key: return word(e.name, n) ? "key " + n + (e.down ? " down" : " up") : "";
    case K::Button: return word(e.name, n) ? "button " + n + (e.down ? " down" : " up") : "";
    case K::Axis: return word(e.name, n) ? "axis " + n + " " + num(e.value) : "";
    case K::PadAxis: return word(e.name, n) ? "pad " + n + " " + num(e.value) : "";
    case K::PadButton: return word(e.name, n) ? "padbutton " + n + (e.down ? " down" : " up") : "";
    }
    return "";
}

bool InputRecorder::open(const std::string& path, const Header& h, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording " + path;
        return false;
    }
    std::string scene;
    // The empty quoted word reads back as an empty header value.
    if (!word(h.scene, scene))
        scene = "\"\"";
    out_
        << "# topbins input recording: replay it with  topbins --input FILE  (add --headless for no window)\n"
        << "# the seed, scene, screen and platform file below are used unless the command line names them\n"
        << "#! seed " << h.seed << "\n"
        << "#! scene " << scene << "\n"
        << "#! screen " << h.screenWidth << " " << h.screenHeight << "\n"
        << "#! platform " << h.platform << "\n";
    if (std::string file; !h.platformFile.empty() && word(h.platformFile, file))
        out_ << "#! platform-file " << file << "\n";
    out_.flush();
    clock_ = 0.0;
    pending_.clear();
    return static_cast<bool>(out_);
}

void InputRecorder::event(const InputEvent& e) {
    if (out_.is_open())
        pending_.push_back(e);
}

void InputRecorder::frame(float dt) {
    if (!out_.is_open())
        return;
    // All lines of a frame share its end time: two frames of 0.5 s are stamped 0.5 and 1.
    clock_ += dt;
    const std::string t = num(clock_);
    out_ << t << " frame " << num(dt) << "\n";
    for (const InputEvent& e : pending_)
        if (std::string a = action(e); !a.empty())
            out_ << t << " " << a << "\n";
    pending_.clear();
    // a session that crashes keeps every frame up to the crash
    out_.flush();
}

// Events collected since the last frame call are not written.
void InputRecorder::close() {
    if (out_.is_open())
        out_.close();
}

} // namespace engine
