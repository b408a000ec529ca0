/*
 * Turns raw input events into per-frame state that can be queried, and plays back text scripts as
 * such events. Pushed events sit in queue_ until beginFrame hands them to apply, which updates
 * touches, mouse, keys, buttons and axes; an event whose channel has had its change for the frame
 * moves to waiting_ and is retried first on later frames. ScriptedInput::parse turns a script into
 * entries sorted by time, and feed pushes those that are due into the same queue. What feed pushes
 * therefore shows up in the queries only after the next beginFrame.
 */
#include "engine/core/Input.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace engine {

// Edges are raised only on a real change of state, so a repeated down for a held key changes
// nothing. The down and up flags stay set until endFrameStates clears them.
void InputState::applyKey(std::map<std::string, Held, std::less<>>& m, const std::string& n, bool down) {
    Held& h = m[n];
    // Both maps share this code, but keysDown_ counts keys only, so the map's address decides
    // whether a change is counted. Because the count moves only together with h.now, it equals the
    // number of held keys.
    const int counted = &m == &keys_ ? 1 : 0;
    if (down && !h.now) {
        h.now = true;
        h.down = true;
        keysDown_ += counted;
    } else if (!down && h.now) {
        h.now = false;
        h.up = true;
        keysDown_ -= counted;
    }
}

void InputState::endFrameStates(std::map<std::string, Held, std::less<>>& m) {
    for (auto& [n, h] : m)
        h.down = h.up = false;
}

// Bypasses the queue and its limit of one change a frame: a press and a release written between
// two calls of beginFrame leave both edges set and the button not held.
void InputState::setButton(const std::string& name, bool down) { applyKey(buttons_, name, down); }

// keysDown_ has to be reset together with keys_, or key() would trust a count that no longer
// matches the map. The tap stays installed.
void InputState::clear() {
    queue_.clear();
    waiting_.clear();
    padAxes_.clear();
    padButtons_.clear();
    touches_.clear();
    keys_.clear();
    keysDown_ = 0;
    buttons_.clear();
    axes_.clear();
    for (auto& m : mouse_)
        m = Held{};
}

namespace {
// Events of one finger, one key or one button form a channel: each channel changes phase at most
// once a frame, and what it cannot take yet waits in order behind it.
std::string channelOf(const InputEvent& e) {
    using K = InputEvent::Kind;
    // The leading letter keeps channels apart that would otherwise share a name, such as key "1"
    // ("k1") and finger 1 ("f1"). Axes return an empty string: they have no phase to preserve, so
    // the last value of a frame simply wins.
    switch (e.kind) {
    case K::Key: return "k" + e.name;
    case K::Button: return "b" + e.name;
    case K::PadButton: return "p" + e.name;
    case K::Axis:
    case K::PadAxis: return {};
    default: return "f" + std::to_string(e.finger);
    }
}
} // namespace

// Returns true when the event is used up, even if it had no effect, and false when the caller must
// keep it for a later frame. `changed` is both input and output: it says whether the channel has
// already changed this frame, and is set here when this event takes that turn.
bool InputState::apply(InputEvent& e, bool& changed) {
    ++work_;
    using K = InputEvent::Kind;
    switch (e.kind) {
    case K::PointerDown:
    case K::PointerUp:
    case K::PointerCancel: {
        if (changed)
            return false;
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.finger; });
        if (e.kind == K::PointerDown) {
            // A second press of a finger that is already down is dropped without using up the
            // channel's turn, so touches_ holds at most one entry per finger.
            if (it != touches_.end())
                return true;
            touches_.push_back(Touch{e.finger, e.pos, glm::vec2(0.0f), TouchPhase::Began});
            if (e.finger == 0) {
                mousePos_ = e.pos;
                mouse_[0].now = mouse_[0].down = true;
            }
        } else {
            // The release of an unknown finger is dropped as well, for instance one whose press
            // came before clear().
            if (it == touches_.end())
                return true;
            // The touch stays in the list with its final phase so that this frame can see it; the
            // next beginFrame removes it.
            it->phase = e.kind == K::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            if (e.finger == 0 && mouse_[0].now) {
                mouse_[0].now = false;
                mouse_[0].up = true;
            }
        }
        changed = true;
        return true;
    }
    case K::PointerMove: {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.finger; });
        // The mouse position follows finger 0 even when it is not pressed, so a hovering pointer
        // works too.
        if (e.finger == 0)
            mousePos_ = e.pos;
        if (it != touches_.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled) {
            // Several moves in one frame add up: from x = 10, moves to 13 and 18 give a delta of
            // 8. Moves are not held to one a frame, and a touch that began in this frame keeps the
            // phase Began while its position and delta still follow.
            it->deltaPosition += e.pos - it->position;
            it->position = e.pos;
            if (it->phase != TouchPhase::Began)
                it->phase = TouchPhase::Moved;
        }
        return true;
    }
    case K::Key:
    case K::Button:
        if (changed)
            return false;
        // The turn is taken even if applyKey then ignores the event as a repeat.
        changed = true;
        applyKey(e.kind == K::Key ? keys_ : buttons_, e.name, e.down);
        return true;
    case K::Axis: axes_[e.name] = e.value; return true;
    case K::PadAxis: padAxes_[e.name] = e.value; return true;
    case K::PadButton:
        if (changed)
            return false;
        changed = true;
        // Only the current level is kept for pad buttons; there are no edge flags to clear at the
        // start of a frame.
        padButtons_[e.name] = e.down;
        return true;
    }
    return true;
}

// The order matters: last frame's edges and ended touches are cleared before any event is applied.
// A new press of a finger whose ended touch was still listed would be dropped by apply as a
// duplicate. Example: down, up, down of finger 0 arriving together are applied on three successive
// frames, the last two waiting in channel "f0".
void InputState::beginFrame() {
    // Ended and canceled fingers leave; the rest become stationary until they move.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    for (auto& m : mouse_)
        m.down = m.up = false;
    endFrameStates(keys_);
    endFrameStates(buttons_);
    pointerOverUI = false;

    // What waited from earlier frames goes first, channel by channel; a frame's work is the
    // events it applies plus one look at each waiting channel, however many wait.
    work_ = 0;
    // Channels that changed while their backlog was served. A backlog may empty in this frame,
    // after which only this set stops a newly queued event from changing the same channel again.
    std::set<std::string, std::less<>> changed;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        bool ch = false;
        auto& q = it->second;
        // Stops at the first refused event, so the ones behind it keep their order. Moves are
        // never refused, so a press and the moves after it can go in one frame, up to the release.
        while (!q.empty() && apply(q.front(), ch))
            q.pop_front();
        if (ch)
            changed.insert(it->first);
        it = q.empty() ? waiting_.erase(it) : std::next(it);
    }
    while (!queue_.empty()) {
        InputEvent e = std::move(queue_.front());
        queue_.pop_front();
        std::string c = channelOf(e);
        if (c.empty()) {
            bool unused = false;
            apply(e, unused);
            continue;
        }
        if (auto w = waiting_.find(c); w != waiting_.end()) {
            w->second.push_back(std::move(e)); // keep order behind what already waits
            continue;
        }
        // Starts out true if the channel has had its change this frame; apply then refuses a
        // further press or release but still takes a move.
        bool ch = changed.count(c) > 0;
        if (!apply(e, ch)) {
            // Opens the channel's backlog; from here on later events of this channel in the queue
            // line up behind it through the look-up above.
            waiting_[c].push_back(std::move(e));
            continue;
        }
        if (ch)
            changed.insert(std::move(c));
    }
}

// Indexes outside 0 to 2 read as not pressed instead of reaching past the array. Pointer events
// drive index 0 only.
bool InputState::mouseButton(int b) const { return b >= 0 && b < 3 && mouse_[b].now; }
bool InputState::mouseButtonDown(int b) const { return b >= 0 && b < 3 && mouse_[b].down; }
bool InputState::mouseButtonUp(int b) const { return b >= 0 && b < 3 && mouse_[b].up; }

// Expands to the whole rest of a function body and expects a parameter called `name`. It uses find
// rather than operator[], so asking for an unknown name gives false and adds no entry.
#define TB_HELD(map, field)                                                                                  \
    auto it = (map).find(name);                                                                              \
    return it != (map).end() && it->second.field;

// Only this query can take the shortcut of the count: on the frame the last key is released the
// count is already 0, yet keyUp must still report true.
bool InputState::key(std::string_view name) const {
    if (keysDown_ == 0)
        return false;
    TB_HELD(keys_, now)
}
bool InputState::keyDown(std::string_view name) const { TB_HELD(keys_, down) }
bool InputState::keyUp(std::string_view name) const { TB_HELD(keys_, up) }
bool InputState::button(std::string_view name) const { TB_HELD(buttons_, now) }
bool InputState::buttonDown(std::string_view name) const { TB_HELD(buttons_, down) }
bool InputState::buttonUp(std::string_view name) const { TB_HELD(buttons_, up) }
#undef TB_HELD

// An axis that has not been set yet reads as 0, the same as one at rest.
float InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

// ---- scripted input ----

namespace {
// Splits a line into words; "double quoted" words may contain blanks.
bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& err) {
    // A carriage return counts as a blank, so files with Windows line ends parse alike. '#' ends
    // the line even right after a word (`up#x` gives `up`), but inside quotes it is an ordinary
    // character. A pair of quotes with nothing between them yields an empty word, which parse has
    // to check for.
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size() || line[i] == '#')
            break;
        if (line[i] == '"') {
            auto end = line.find('"', i + 1);
            if (end == std::string_view::npos) {
                err = "unterminated quote";
                return false;
            }
            out.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            auto start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                ++i;
            out.emplace_back(line.substr(start, i - start));
        }
    }
    return true;
}

bool toNumber(const std::string& s, double& v) {
    if (s.empty())
        return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto r = std::from_chars(b, e, v);
    // The whole word must be a number, so "1.5s" is refused. from_chars also accepts "inf" and
    // "nan", hence the check for a finite value.
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}
} // namespace

// Stops at the first bad line and returns nothing of the script; `error` is written only in that
// case.
std::optional<ScriptedInput> ScriptedInput::parse(std::string_view text, std::string_view fileName,
                                                  std::string& error) {
    ScriptedInput s;
    if (text.starts_with("\xEF\xBB\xBF")) // the byte-order mark some editors write first
        text.remove_prefix(3);
    bool recording = false; // seen a `frame` line: later events belong to the last frame
    std::size_t lineNo = 0, pos = 0;
    // The `<=` goes with setting pos to size + 1 after the last line: the text after the final
    // newline is read once, even when empty, and then the loop ends.
    while (pos <= text.size()) {
        auto nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::vector<std::string> w;
        std::string err;
        // Returns nullopt so that each check can report and leave parse in one statement.
        auto fail = [&](const std::string& why) {
            // names in a script may hold any byte; the message must not drive the terminal
            error = printable(std::string(fileName) + ":" + std::to_string(lineNo) + ": " + why);
            return std::nullopt;
        };
        // Has to come before the general tokenizing, which would take the whole line for a
        // comment. "#! scene Main Menu" stores "Main Menu" under "scene"; a later line with the
        // same key replaces it, and one that does not tokenize is passed over.
        if (line.starts_with("#!")) {
            std::vector<std::string> hw;
            if (tokenize(line.substr(2), hw, err) && !hw.empty()) {
                std::string rest;
                for (std::size_t i = 1; i < hw.size(); ++i)
                    rest += (i > 1 ? " " : "") + hw[i];
                s.header_.insert_or_assign(hw[0], rest);
            }
            continue;
        }
        if (!tokenize(line, w, err))
            return fail(err);
        if (w.empty())
            continue;
        Entry en;
        if (!toNumber(w[0], en.time) || en.time < 0)
            return fail("expected a time in seconds, got '" + w[0] + "'");
        if (en.time > kMaxSeconds)
            return fail("time " + w[0] + " s is beyond a day (" +
                        std::to_string(static_cast<int>(kMaxSeconds)) + " s), the longest run there is");
        if (w.size() < 2)
            return fail("missing action after the time");
        const std::string& act = w[1];
        using K = InputEvent::Kind;
        // Counts the arguments after the time and the action: "1.5 down 100 200" has four words,
        // so needArgs(2) holds.
        auto needArgs = [&](std::size_t n) { return w.size() == n + 2; };
        en.line = static_cast<int>(lineNo);
        const bool named = act == "key" || act == "button" || act == "axis" || act == "click" ||
                           act == "wait" || act == "pad" || act == "padbutton";
        // feed recognises click and wait entries by a target that is not empty, so an empty name
        // must not get through.
        if (named && w.size() > 2 && w[2].empty())
            return fail("'" + act + "' needs a name, got \"\"");
        if (act == "down" || act == "move") {
            double x, y;
            if (!needArgs(2) || !toNumber(w[2], x) || !toNumber(w[3], y))
                return fail("'" + act + "' takes two numbers: x y");
            if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
                return fail("'" + act + "' point " + w[2] + " " + w[3] + " is far off any screen");
            en.event.kind = act == "down" ? K::PointerDown : K::PointerMove;
            en.event.pos = glm::vec2(static_cast<float>(x), static_cast<float>(y));
        } else if (act == "up" || act == "cancel") {
            if (!needArgs(0))
                return fail("'" + act + "' takes no arguments");
            en.event.kind = act == "up" ? K::PointerUp : K::PointerCancel;
        } else if (act == "frame") {
            double dt;
            if (!needArgs(1) || !toNumber(w[2], dt) || dt < 0 || dt > 1.0)
                return fail("'frame' takes the frame's length in seconds, from 0 to 1");
            // Bounds the memory a script can claim: at most 86,400,000 frame lengths.
            if (s.frameTimes_.size() >= static_cast<std::size_t>(kMaxSeconds) * 1000)
                return fail("more frames than a day at 1000 frames a second");
            s.frameTimes_.push_back(static_cast<float>(dt));
            recording = true;
            // A frame line adds a length but no entry; its own time is checked and then not kept.
            continue;
        } else if (act == "pad") {
            double v;
            if (!needArgs(2) || !toNumber(w[3], v) || std::fabs(v) > 1.0)
                return fail("'pad' takes a pad axis name and a value from -1 to 1");
            en.event.kind = K::PadAxis;
            en.event.name = w[2];
            en.event.value = static_cast<float>(v);
        } else if (act == "padbutton") {
            if (!needArgs(2) || (w[3] != "down" && w[3] != "up"))
                return fail("'padbutton' takes a pad button name and down|up");
            en.event.kind = K::PadButton;
            en.event.name = w[2];
            en.event.down = w[3] == "down";
        } else if (act == "key" || act == "button") {
            if (!needArgs(2) || (w[3] != "down" && w[3] != "up"))
                return fail("'" + act + "' takes a name and down|up");
            en.event.kind = act == "key" ? K::Key : K::Button;
            en.event.name = w[2];
            if (act == "key") // keys go by their lower-case names; buttons and axes keep theirs
                std::transform(en.event.name.begin(), en.event.name.end(), en.event.name.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            en.event.down = w[3] == "down";
        } else if (act == "axis") {
            double v;
            if (!needArgs(2) || !toNumber(w[3], v))
                return fail("'axis' takes a name and a number");
            if (std::fabs(v) > kMaxCoordinate)
                return fail("'axis' value " + w[3] + " is out of range");
            en.event.kind = K::Axis;
            en.event.name = w[2];
            en.event.value = static_cast<float>(v);
        } else if (act == "click") {
            if (!needArgs(1))
                return fail("'click' takes one object name (quote names with blanks)");
            // The position stays unset here, since feed looks the object up only when the click is
            // due.
            en.event.kind = K::PointerDown;
            en.clickTarget = w[2];
        } else if (act == "wait") {
            double t = kDefaultWaitSeconds;
            // With three words the default timeout stands; a fourth must be a number above zero.
            if (w.size() < 3 || w.size() > 4 || (w.size() == 4 && (!toNumber(w[3], t) || t <= 0)))
                return fail("'wait' takes an object name and an optional timeout in seconds");
            en.waitTarget = w[2];
            en.waitTimeout = t;
        } else {
            return fail("unknown action '" + act + "'");
        }
        // After the n-th frame line, events belong to frame n. Events before the first frame line
        // keep -1 and go by time.
        if (recording)
            en.frame = static_cast<long long>(s.frameTimes_.size());
        s.entries_.push_back(std::move(en));
    }
    // The stable sort keeps lines with equal times in file order, so a down and an up at the same
    // second are not swapped. feed relies on the sorting, as it only looks at the next entry.
    std::stable_sort(s.entries_.begin(), s.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
    s.file_ = std::string(fileName);
    return s;
}

std::string ScriptedInput::header(std::string_view key) const {
    auto it = header_.find(key);
    return it == header_.end() ? std::string() : it->second;
}

// Meant to be called once a frame with a real time that does not run backwards. next_ marks the
// first entry not yet handled, and offset_ is the real time spent in waits, which carries over
// between calls.
void ScriptedInput::feed(double realNow, long long frame, InputState& input, const ClickResolver& resolve,
                         const ReadyResolver& ready) {
    if (failed_)
        return;
    // The script's own clock: real time less what the waits have held it.
    const double now = realNow - offset_;
    // With 3.0 s held so far, a click written at 2.0 s goes down at real 5.0 s and up at 5.1 s.
    constexpr double kClickSeconds = 0.1;
    {
        // Releases go out ahead of the entries, so they are sent even when a wait line ends this
        // call early. Those not yet due are moved to the front of the list in their old order.
        const double realSlack = 1e-9 + realNow * 1e-7;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < releases_.size(); ++i) {
            if (releases_[i].first <= realNow + realSlack) {
                InputEvent up;
                up.kind = InputEvent::Kind::PointerUp;
                up.pos = releases_[i].second;
                input.pushScripted(up);
            } else {
                releases_[kept++] = releases_[i];
            }
        }
        releases_.resize(kept);
    }
    // A click is a touch that begins at its time and ends 0.1 s later.
    // The real clock is a sum of single-precision frame times, each off by up to 2^-24 of itself:
    // without this slack an event at 1.0 s would wait for frame 26 at 25 frames a second.
    const double slack = 1e-9 + now * 1e-7;
    // a recorded event is due on its frame; a written one at its time
    auto due = [&](const Entry& e) {
        // Without a frame number from the caller (-1), recorded events fall back to their times.
        return e.frame >= 0 && frame >= 0 ? e.frame <= frame : e.time <= now + slack;
    };
    // Stops at the first entry that is not due, so no entry can overtake an earlier one, above all
    // not a wait.
    while (next_ < entries_.size() && due(entries_[next_])) {
        if (!entries_[next_].waitTarget.empty()) {
            const Entry& w = entries_[next_];
            if (ready && ready(w.waitTarget)) {
                // A wait whose object is ready at the first look costs no time and leaves offset_
                // alone. One at 2.0 s that becomes ready at real 5.0 s sets it to 3.0, so a line
                // at 2.5 s is due at real 5.5 s.
                if (waiting()) // the clock restarts where the wait line stands
                    offset_ = realNow - w.time;
                waitStart_ = -1.0;
                ++next_;
                continue;
            }
            // The timeout runs in real time from the first look that found the object not ready.
            // With no resolver installed the object never counts as ready, so the wait ends by
            // timing out.
            if (!waiting())
                waitStart_ = realNow;
            if (realNow - waitStart_ > w.waitTimeout) {
                failed_ = true;
                error_ = str(file_, ":", w.line, ": wait ", w.waitTarget, ": not shown and clickable after ",
                             w.waitTimeout, " s");
                Log::error("input script: " + printable(error_) + "; the rest of the script is dropped");
                waitStart_ = -1.0;
                next_ = entries_.size();
                return;
            }
            // Moved up on each held call so that the script's clock stays at the wait line and
            // does not run past the entries behind it.
            offset_ = realNow - w.time;
            return;
        }
        // A copy, because a click's position is filled in below while the stored entry stays as
        // parsed.
        Entry e = entries_[next_++];
        if (!e.clickTarget.empty()) {
            std::optional<glm::vec2> p = resolve ? resolve(e.clickTarget) : std::nullopt;
            if (!p) { // a finger would tap nothing; the script's author should hear of it
                const char* why = resolve ? "' is on screen" : "' can be found (no UI system installed)";
                Log::warning(str("input script: click at ", e.time, " s: no UI object named '", e.clickTarget,
                                 why, "; nothing was tapped"));
                // A click that finds nothing is skipped and the script goes on, unlike a wait that
                // times out.
                continue;
            }
            e.event.pos = *p;
            input.pushScripted(e.event);
            // The release goes by the real clock: a wait line after the click must not hold the
            // finger down (the wait may be for what the click opens).
            releases_.push_back({e.time + offset_ + kClickSeconds, *p});
            continue;
        }
        input.pushScripted(e.event);
    }
}

} // namespace engine
