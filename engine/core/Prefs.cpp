/*
 * Keeps the game's saved values as typed rows in a replaceable store, and keeps the game running
 * on its own changes while that store refuses writes. Each write first replays what is queued,
 * then tries the store; when either is refused, the step runs on what the game currently sees, its
 * outcome goes into an overlay and the step itself is queued. Reads look through the overlay
 * before the store, and rows that fail their check read as the caller's default. The queue and
 * overlay are process-wide and belong to the current backend, so replacing the backend drops them.
 * A later write, the per-frame retry or a save drains the queue in order, and the overlay is
 * cleared only once the queue is empty.
 */
#include "engine/core/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace engine {

// ---- stored rows ----

StoredPref StoredPref::of(const PrefValue& v) {
    // The variant's index picks the kind: 0 is int, 1 is float, anything else is string. Kind and
    // storage type are set together because checkStoredPref accepts a row only when the two agree.
    StoredPref r;
    switch (v.index()) {
    case 0:
        r.kind = "int";
        r.type = Type::Integer;
        r.integer = std::get<int>(v);
        break;
    case 1:
        r.kind = "float";
        r.type = Type::Real;
        r.real = static_cast<double>(std::get<float>(v));
        break;
    default:
        r.kind = "string";
        r.type = Type::Text;
        r.text = std::get<std::string>(v);
        break;
    }
    return r;
}

// Holds the full 64 bits under the kind "int", so a value outside int's range makes a row that
// checkStoredPref rejects; callers that need a readable int clamp first, as addWhole does.
StoredPref StoredPref::wholeNumber(std::int64_t v) {
    StoredPref r;
    r.kind = "int";
    r.type = Type::Integer;
    r.integer = v;
    return r;
}

// Turns a raw row into a typed value, or returns nothing and puts the reason in `why`. The kind
// decides what is expected and the storage type must fit it: an int needs Integer, a float takes
// Real or Integer, a string takes Text or Blob. `why` is left untouched on success.
std::optional<PrefValue> checkStoredPref(const StoredPref& row, std::string& why) {
    using T = StoredPref::Type;
    if (!row.kind) {
        why = "no kind";
        return std::nullopt;
    }
    const std::string& k = *row.kind;
    if (k == "int") {
        if (row.type != T::Integer) {
            why = "an int that is not stored as a whole number";
            return std::nullopt;
        }
        if (row.integer < INT_MIN || row.integer > INT_MAX) {
            why = "an int out of range";
            return std::nullopt;
        }
        return PrefValue(static_cast<int>(row.integer));
    }
    if (k == "float") {
        double d = 0.0;
        if (row.type == T::Real)
            d = row.real;
        else if (row.type == T::Integer)
            d = static_cast<double>(row.integer);
        else {
            why = "a float that is not stored as a number";
            return std::nullopt;
        }
        // Checked before the narrowing below: 1e300 is a finite double but has no float to become,
        // and converting it would be undefined.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) {
            why = "a float out of range";
            return std::nullopt;
        }
        return PrefValue(static_cast<float>(d));
    }
    if (k == "string") {
        if (row.type != T::Text && row.type != T::Blob) {
            why = "a string that is not stored as text";
            return std::nullopt;
        }
        return PrefValue(row.text);
    }
    why = "the unknown kind '" + printable(k) + "'";
    return std::nullopt;
}

// Reads a whole number out of a row whatever its kind says, so that a number saved under another
// type can still be counted on. Text "42", " 42 " and "42.0" all give 42; "42.5", "42 coins" and
// blank text give nothing.
std::optional<std::int64_t> storedWholeNumber(const StoredPref& row) {
    using T = StoredPref::Type;
    // Beyond 2^62 a balance is not a game's number any more; it is damage.
    constexpr double kLimit = 4611686018427387904.0;
    auto fromReal = [&](double d) -> std::optional<std::int64_t> {
        // The range test has to come before the cast, since converting a double that does not fit
        // in 64 bits is undefined.
        if (!std::isfinite(d) || std::fabs(d) >= kLimit || std::trunc(d) != d)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    };
    switch (row.type) {
    case T::Integer: return row.integer;
    case T::Real: return fromReal(row.real);
    case T::Text: {
        const char* b = row.text.data();
        const char* e = b + row.text.size();
        // std::from_chars does not skip leading blanks, and blanks at the end would fail the test
        // that the whole text was used.
        while (b < e && (*b == ' ' || *b == '\t'))
            ++b;
        while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
            --e;
        if (b == e)
            return std::nullopt;
        std::int64_t i = 0;
        // The integer parse goes first because a double cannot hold every whole number above 2^53.
        // For "42.0" it stops at the dot, so r.ptr is not e and the real parse below takes over.
        if (auto r = std::from_chars(b, e, i); r.ec == std::errc() && r.ptr == e)
            return i;
        double d = 0.0;
        if (auto r = std::from_chars(b, e, d); r.ec == std::errc() && r.ptr == e)
            return fromReal(d);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::string describeStoredPref(const StoredPref& row) {
    using T = StoredPref::Type;
    std::string out = row.kind ? printable(*row.kind) : std::string("(no kind)");
    out += " ";
    switch (row.type) {
    case T::Null: out += "NULL"; break;
    case T::Integer: out += std::to_string(row.integer); break;
    case T::Real: out += str(row.real); break;
    // The cut is by bytes, so it may split a UTF-8 character; printable then writes the leftover
    // bytes as escapes.
    case T::Text: out += "'" + printable(row.text.substr(0, 64)) + "'"; break;
    case T::Blob: out += str("(", row.text.size(), " bytes)"); break;
    }
    return out;
}

// A row that fails its check looks the same as a missing one here, and the reason is dropped.
// Prefs reads through checkedRead instead, which logs it.
std::optional<PrefValue> PrefsBackend::get(std::string_view key) {
    auto r = row(key);
    if (!r)
        return std::nullopt;
    std::string why;
    return checkStoredPref(*r, why);
}

namespace {
// Replaces a row; one that fails its check is kept aside first.
PrefUpdate replaceWith(StoredPref next) {
    // The closure owns `next` and returns a copy on each call, because a postponed step is run
    // again when it is replayed.
    return [next = std::move(next)](const std::optional<StoredPref>& cur, std::string& aside) {
        std::string why;
        if (cur && !checkStoredPref(*cur, why))
            aside = why;
        return std::optional<StoredPref>(next);
    };
}
} // namespace

// Writes straight to the store, past the queue and the overlay; false covers a locked store as
// well as a failed write.
bool PrefsBackend::set(std::string_view key, const PrefValue& v) {
    std::optional<StoredPref> result;
    return update(key, replaceWith(StoredPref::of(v)), result) == PrefWrite::Done;
}

// ---- memory store ----

namespace {

// A store that lives in a map and takes every write at once. The transparent comparator lets a
// string_view key be looked up without building a string.
class MemoryPrefs final : public PrefsBackend {
public:
    std::optional<StoredPref> row(std::string_view key) override {
        auto it = values_.find(key);
        if (it == values_.end())
            return std::nullopt;
        return it->second;
    }
    PrefWrite update(std::string_view key, const PrefUpdate& fn, std::optional<StoredPref>& result) override {
        auto cur = row(key);
        std::string aside;
        auto next = fn(cur, aside);
        if (!aside.empty() && cur)
            aside_.push_back({std::string(key), *cur});
        // An empty `next` means the function wants no change: the row stays and `result` reports
        // the current one.
        if (next)
            values_.insert_or_assign(std::string(key), *next);
        result = next ? next : cur;
        return PrefWrite::Done;
    }
    PrefWrite updateKeys(const std::vector<std::string>& keys, const PrefMultiUpdate& fn) override {
        std::vector<std::optional<StoredPref>> cur;
        cur.reserve(keys.size());
        for (const auto& k : keys)
            cur.push_back(row(k));
        // All rows are read before any is written, so the function sees one consistent set. A slot
        // without a value leaves its key alone, and an answer shorter than `keys` leaves the rest
        // alone.
        const auto next = fn(cur);
        for (std::size_t i = 0; i < next.size() && i < keys.size(); ++i)
            if (next[i])
                values_.insert_or_assign(keys[i], *next[i]);
        return PrefWrite::Done;
    }
    PrefWrite remove(std::string_view key) override {
        if (auto it = values_.find(key); it != values_.end())
            values_.erase(it);
        return PrefWrite::Done;
    }
    PrefWrite removeAll() override {
        // The rows set aside are kept; only the live values go.
        values_.clear();
        return PrefWrite::Done;
    }

private:
    std::map<std::string, StoredPref, std::less<>> values_;
    std::vector<std::pair<std::string, StoredPref>> aside_;
};

// The store in use, a memory one until setBackend installs another. It is created on first use, so
// preferences work before any backend is set.
std::unique_ptr<PrefsBackend>& current() {
    static std::unique_ptr<PrefsBackend> b = makeMemoryPrefs();
    return b;
}

// Writes the store could not take yet (locked by another copy of the game, read-only file, full
// disk). The game reads its own writes back from `overlay` for the rest of the run; `ops` are
// replayed on the store in order once it takes writes again, each step on the store's value of
// that time, so that another copy's wins and ours both count.
struct Pending {
    // Update uses `key` and `fn`, Remove only `key`, UpdateKeys `keys` and `multi`, and RemoveAll
    // none of them.
    enum class Op { Update, Remove, RemoveAll, UpdateKeys };
    Op op = Op::Update;
    std::string key;
    PrefUpdate fn;
    bool replace = false;          // a plain write of a value: a later one of the same key supersedes it
    std::vector<std::string> keys; // UpdateKeys: replayed as one step
    PrefMultiUpdate multi;
};
struct Unsaved {
    std::vector<Pending> ops;
    std::map<std::string, std::optional<StoredPref>, std::less<>> overlay; // nullopt: deleted
    bool allDeleted = false; // a postponed deleteAll: what the file still holds reads as absent
    bool told = false;       // "progress is not being saved" was said
    int lockedTries = 0;     // retries that found the store still locked
    // Counts retryPending calls, which act on every eighth.
    int calls = 0;
    std::set<std::string, std::less<>> reported; // keys whose bad value was logged
    std::function<void()> writtenHook;           // tests: a write reached the store
    PrefWrite lastRefusal = PrefWrite::Done;     // why the last replay stopped
};
Unsaved& unsaved() {
    static Unsaved u;
    return u;
}

// Short enough never to hold a frame: a copy that is busy committing is passed over and the
// write is retried on a later frame.
constexpr int kFrameLockWaitMs = 0;
// A save may try for up to five seconds in all, in lock waits of 100 ms each, whereas the
// per-frame paths do not wait for the lock.
constexpr int kSaveLockWaitMs = 5000;
constexpr int kSaveStepWaitMs = 100;
// About two seconds of frames before a lock held by someone else counts as "not saving".
constexpr int kLockedTriesBeforeTelling = 15;

// What the game should see for a key. The overlay is asked first because a key written after a
// postponed deleteAll must show its new value even though `allDeleted` hides the rest of the
// store. An overlay entry holding nullopt is a deletion and must not fall through to the store.
std::optional<StoredPref> visible(std::string_view key) {
    const Unsaved& u = unsaved();
    if (auto it = u.overlay.find(key); it != u.overlay.end())
        return it->second;
    if (u.allDeleted)
        return std::nullopt;
    return current()->row(key);
}

// Speaks once per outage: `told` stays set until flush empties the queue or the backend is
// replaced.
void tellNotSaving(PrefWrite why) {
    Unsaved& u = unsaved();
    if (u.told)
        return;
    u.told = true;
    const std::string where = current()->where();
    if (why == PrefWrite::Locked)
        Log::error(str(
            "Prefs: progress is not being saved: the saved data (", where,
            ") is locked by another program; the game keeps its changes and writes them once it is free"));
    else
        Log::error(str("Prefs: progress is not being saved: the saved data (", where,
                       ") cannot be written (read-only or full); changes hold for this run only"));
}

// The memory is per key, not per message, so after one problem with a key later and different ones
// stay silent until the backend is replaced.
void reportOnce(std::string_view key, const std::string& line) {
    Unsaved& u = unsaved();
    if (u.reported.count(key))
        return;
    u.reported.emplace(key);
    Log::error(line);
}
void reportBad(std::string_view key, const std::string& what) {
    reportOnce(key, str("Prefs: '", printable(key), "' holds ", what));
}

void written() {
    if (unsaved().writtenHook)
        unsaved().writtenHook();
}

// Applies one postponed step; false when the store still refuses it.
PrefWrite replay(const Pending& p) {
    std::optional<StoredPref> ignored;
    switch (p.op) {
    case Pending::Op::Update: {
        // Wraps the step only to log it: the store's value at replay time may differ from the one
        // the game saw, so whether a row is set aside is known only here. It holds `p` by
        // reference and must not outlive this call.
        PrefUpdate logged = [&p](const std::optional<StoredPref>& cur, std::string& aside) {
            auto next = p.fn(cur, aside);
            if (!aside.empty() && cur)
                reportBad(p.key, describeStoredPref(*cur) + " (" + aside +
                                     "); it was kept aside before being replaced");
            return next;
        };
        return current()->update(p.key, logged, ignored);
    }
    case Pending::Op::Remove: return current()->remove(p.key);
    case Pending::Op::RemoveAll: return current()->removeAll();
    case Pending::Op::UpdateKeys: return current()->updateKeys(p.keys, p.multi);
    }
    return PrefWrite::Failed;
}

// Writes postponed steps in order; true when none is left.
bool flush() {
    // Stops at the first refusal, because a later step may build on an earlier one. Callers check
    // that the queue is not empty before calling: with an empty queue this would go on to clear
    // the overlay, which is the only place an unwritable store's changes live.
    Unsaved& u = unsaved();
    std::size_t done = 0;
    PrefWrite last = PrefWrite::Done;
    while (done < u.ops.size() && (last = replay(u.ops[done])) == PrefWrite::Done) {
        ++done;
        written();
    }
    // Steps that reached the store leave the queue even if a later one was refused; replaying an
    // addInt twice would count it twice.
    u.ops.erase(u.ops.begin(), u.ops.begin() + static_cast<std::ptrdiff_t>(done));
    u.lastRefusal = last;
    if (!u.ops.empty()) {
        // A failed write is announced at once, a lock only after fifteen refused flushes without a
        // full success in between.
        if (last == PrefWrite::Failed || ++u.lockedTries >= kLockedTriesBeforeTelling)
            tellNotSaving(last);
        return false;
    }
    // The store now holds every step, so reads go back to it. A value may change at this point if
    // another copy wrote to the same key meanwhile.
    u.overlay.clear();
    u.allDeleted = false;
    u.lockedTries = 0;
    if (u.told) {
        u.told = false;
        Log::info(str("Prefs: the saved data (", current()->where(),
                      ") takes writes again; progress is being saved"));
    }
    return true;
}

// Queues a step the store refused. The caller has already put the outcome in the overlay, so
// returning early for an unwritable store loses nothing the game can see.
void postpone(Pending p, PrefWrite why) {
    Unsaved& u = unsaved();
    if (why == PrefWrite::Failed)
        tellNotSaving(why);
    // A store that can never be written keeps nothing to replay: the overlay holds the run.
    if (!current()->writable())
        return;
    // A key written every frame while the lock is held must not pile up: a plain write replaces
    // the previous plain write of that key when nothing else touched the key since.
    if (p.replace)
        for (auto it = u.ops.rbegin(); it != u.ops.rend(); ++it) {
            // A write must not move in front of a deleteAll. With a=1, deleteAll, a=2 queued in
            // that order, overwriting the first step would let the deletion wipe the 2.
            if (it->op == Pending::Op::RemoveAll)
                break;
            if (it->op == Pending::Op::UpdateKeys) {
                // A multi-key step that names this key may read or write it, so the new write has
                // to stay behind it; one that does not name it can be passed over.
                if (std::find(it->keys.begin(), it->keys.end(), p.key) != it->keys.end())
                    break;
                continue;
            }
            if (it->key != p.key)
                continue;
            if (it->replace) {
                *it = std::move(p);
                return;
            }
            // The last step on this key is an update or a removal that depends on its place in the
            // order. For set 5, add 3, set 9 the search ends at the add and the 9 is appended.
            break;
        }
    u.ops.push_back(std::move(p));
}

void traceSet(std::string_view key, const StoredPref& r) {
    if (!Trace::on())
        return;
    std::string why;
    auto v = checkStoredPref(r, why);
    if (!v) {
        // Whole numbers too large for an int fail the check, and are traced here with their raw
        // 64-bit value.
        Trace::emit("PrefSet",
                    {{"key", Trace::v(key)}, {"kind", Trace::v("int")}, {"value", Trace::v(r.integer)}});
        return;
    }
    switch (v->index()) {
    case 0:
        Trace::emit(
            "PrefSet",
            {{"key", Trace::v(key)}, {"kind", Trace::v("int")}, {"value", Trace::v(std::get<int>(*v))}});
        break;
    case 1:
        Trace::emit(
            "PrefSet",
            {{"key", Trace::v(key)}, {"kind", Trace::v("float")}, {"value", Trace::v(std::get<float>(*v))}});
        break;
    default:
        Trace::emit("PrefSet", {{"key", Trace::v(key)},
                                {"kind", Trace::v("string")},
                                {"value", Trace::v(std::get<std::string>(*v))}});
        break;
    }
}

// The common path of the typed getters. A damaged row is logged once per key and reads as absent,
// but it is not deleted, so its content is still there until something replaces it.
std::optional<PrefValue> checkedRead(std::string_view key) {
    auto r = visible(key);
    if (!r)
        return std::nullopt;
    std::string why;
    auto v = checkStoredPref(*r, why);
    if (!v)
        reportBad(key, describeStoredPref(*r) + " (" + why +
                           "); it reads as the default and is kept until replaced");
    return v;
}

} // namespace

std::unique_ptr<PrefsBackend> makeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

void Prefs::setBackend(std::unique_ptr<PrefsBackend> b) {
    current() = b ? std::move(b) : makeMemoryPrefs();
    current()->setLockWait(kFrameLockWaitMs);
    // Steps still queued for the previous store are dropped here, along with the reported keys and
    // the test hook, so a hook has to be set after the backend. The reset comes before the call
    // below because that call sets `told` in the fresh state.
    unsaved() = Unsaved{};
    if (!current()->writable())
        tellNotSaving(PrefWrite::Failed);
}
// Direct access to the store: reads made through it miss changes that are still waiting in the
// overlay.
PrefsBackend& Prefs::backend() { return *current(); }

int Prefs::getInt(std::string_view key, int def) {
    auto v = checkedRead(key);
    // Kinds are not converted: a key that holds a float gives `def` here, and nothing is logged
    // for the mismatch.
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
}
float Prefs::getFloat(std::string_view key, float def) {
    auto v = checkedRead(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
}
std::string Prefs::getString(std::string_view key, std::string_view def) {
    auto v = checkedRead(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(def);
}
namespace {
std::optional<StoredPref> updateImpl(std::string_view key, const PrefUpdate& fn, bool replace);
// Passes `replace` as true because the stored result does not depend on the old value, which lets
// postpone fold repeated writes of one key into a single step.
void writeValue(std::string_view key, const PrefValue& v) {
    (void)updateImpl(key, replaceWith(StoredPref::of(v)), true);
}
} // namespace

void Prefs::setInt(std::string_view key, int v) { writeValue(key, v); }
void Prefs::setFloat(std::string_view key, float v) {
    if (!std::isfinite(v)) {
        // no reader can use it, and the key's last good value is worth more
        reportOnce(key, str("Prefs: refused to store the float ", v, " under '", printable(key),
                            "'; the key keeps its value"));
        return;
    }
    writeValue(key, v);
}
void Prefs::setString(std::string_view key, std::string_view v) { writeValue(key, std::string(v)); }
// True for a damaged row as well, although the getters return their default for it.
bool Prefs::hasKey(std::string_view key) { return visible(key).has_value(); }

std::optional<StoredPref> Prefs::row(std::string_view key) { return visible(key); }

// `fn` may depend on the current value, so the step is never folded into another one.
std::optional<StoredPref> Prefs::update(std::string_view key, const PrefUpdate& fn) {
    return updateImpl(key, fn, false);
}

namespace {
// Tries the store first and falls back to the overlay and queue. `fn` can run several times for
// one call: on the store's row, on the visible row when that write is refused, and again at
// replay. It must therefore be repeatable and must own what it captures, since a copy of it is
// kept in the queue.
std::optional<StoredPref> updateImpl(std::string_view key, const PrefUpdate& fn, bool replace) {
    Unsaved& u = unsaved();
    std::optional<StoredPref> result;
    std::string asideLine;
    PrefUpdate logged = [&](const std::optional<StoredPref>& cur, std::string& aside) {
        auto next = fn(cur, aside);
        if (!aside.empty() && cur)
            asideLine =
                describeStoredPref(*cur) + " (" + aside + "); it was kept aside before being replaced";
        return next;
    };
    // Stays Locked when flush refuses and the store is never asked for this step. postpone then
    // says nothing more, as flush has already judged whether to tell.
    PrefWrite w = PrefWrite::Locked;
    if (u.ops.empty() || flush()) {
        asideLine.clear();
        w = current()->update(key, logged, result);
        if (w == PrefWrite::Done) {
            written();
            if (!asideLine.empty())
                reportBad(key, asideLine);
            if (result)
                traceSet(key, *result);
            return result;
        }
    }
    // Not written now: the step runs on what the game sees and is replayed later.
    asideLine.clear();
    auto cur = visible(key);
    std::string aside;
    // With 10 visible, an addInt of 5 puts 15 in the overlay. If another copy has stored 20 by the
    // time of the replay, the same step makes it 25, and the game reads 25 from then on.
    auto next = fn(cur, aside);
    // Nothing to write means nothing to queue; the caller gets the value the game already sees.
    if (!next)
        return cur;
    if (!aside.empty() && cur)
        reportBad(key,
                  describeStoredPref(*cur) + " (" + aside + "); it will be kept aside before being replaced");
    u.overlay.insert_or_assign(std::string(key), next);
    Pending p;
    p.key = std::string(key);
    p.fn = fn;
    p.replace = replace;
    postpone(std::move(p), w);
    traceSet(key, *next);
    return next;
}
} // namespace

// Changes several keys as one step and returns their rows afterwards, in the order of `keys`. As
// with a single update, `fn` may run on the store's rows, on the visible ones and again at replay,
// so it must be repeatable.
std::vector<std::optional<StoredPref>> Prefs::updateKeys(const std::vector<std::string>& keys,
                                                         const PrefMultiUpdate& fn) {
    Unsaved& u = unsaved();
    PrefWrite w = PrefWrite::Locked;
    if (u.ops.empty() || flush()) {
        w = current()->updateKeys(keys, fn);
        if (w == PrefWrite::Done) {
            written();
            std::vector<std::optional<StoredPref>> after;
            after.reserve(keys.size());
            for (const auto& k : keys) {
                // Reads back what the step left behind; each key that has a row is traced, whether
                // or not `fn` changed it.
                after.push_back(visible(k));
                if (after.back())
                    traceSet(k, *after.back());
            }
            return after;
        }
    }
    // Not written now: the game sees the step on what it sees, and the store gets it later as one
    // step on the store's own values (which may then write nothing at all).
    std::vector<std::optional<StoredPref>> cur;
    cur.reserve(keys.size());
    for (const auto& k : keys)
        cur.push_back(visible(k));
    const auto next = fn(cur);
    // An empty answer cancels the step. An answer whose slots are all empty changes nothing now
    // but is still queued, since on the store's own rows `fn` may decide otherwise.
    if (next.empty())
        return cur;
    for (std::size_t i = 0; i < keys.size() && i < next.size(); ++i)
        if (next[i]) {
            u.overlay.insert_or_assign(keys[i], next[i]);
            cur[i] = next[i];
            traceSet(keys[i], *next[i]);
        }
    Pending p;
    p.op = Pending::Op::UpdateKeys;
    p.keys = keys;
    p.multi = fn;
    postpone(std::move(p), w);
    return cur;
}

namespace {
// One slot for the whole process: a newer notice replaces one that was not taken yet.
std::string& playerNotice() {
    static std::string text;
    return text;
}
} // namespace

void Prefs::tellPlayer(std::string text) { playerNotice() = std::move(text); }

// Empties the slot as it hands the text over, so a notice is taken once.
std::string Prefs::takePlayerNotice() { return std::exchange(playerNotice(), std::string()); }

void Prefs::setWrittenHookForTest(std::function<void()> hook) { unsaved().writtenHook = std::move(hook); }

void Prefs::deleteKey(std::string_view key) {
    Unsaved& u = unsaved();
    PrefWrite w = PrefWrite::Locked;
    if ((u.ops.empty() || flush()) && (w = current()->remove(key)) == PrefWrite::Done)
        return;
    // The nullopt entry hides the row the store still holds until the removal is replayed.
    u.overlay.insert_or_assign(std::string(key), std::nullopt);
    Pending p;
    p.op = Pending::Op::Remove;
    p.key = std::string(key);
    postpone(std::move(p), w);
}

void Prefs::deleteAll() {
    Unsaved& u = unsaved();
    PrefWrite w = PrefWrite::Locked;
    if ((u.ops.empty() || flush()) && (w = current()->removeAll()) == PrefWrite::Done)
        return;
    // Values waiting in the overlay are gone for the game too. Steps queued earlier stay in the
    // queue and run before the RemoveAll, which leaves the same end state; writes made after this
    // enter the overlay again.
    u.overlay.clear();
    u.allDeleted = true;
    Pending p;
    p.op = Pending::Op::RemoveAll;
    postpone(std::move(p), w);
}

bool Prefs::save() {
    // An unwritable store cannot be flushed, so success here means only that the run has changed
    // nothing.
    if (!current()->writable())
        return !hasUnsaved();
    if (unsaved().ops.empty())
        return true;
    // Other copies busy writing take the lock in turns with this one: try in short waits until
    // everything is written or the lock has stayed taken for the whole time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSaveLockWaitMs);
    // Raises the lock wait for this call only. It is put back to the frame value after the loop,
    // or later writes during play could hold a frame for 100 ms.
    current()->setLockWait(kSaveStepWaitMs);
    bool ok = flush();
    // Only a lock passes with time; a write that failed (full disk, a constraint of the file)
    // fails the same way again, and exit does not wait on it.
    while (!ok && unsaved().lastRefusal == PrefWrite::Locked && std::chrono::steady_clock::now() < until &&
           current()->writable())
        ok = flush();
    current()->setLockWait(kFrameLockWaitMs);
    if (!ok)
        Log::error(
            str("Prefs: ", unsaved().ops.size(), " change(s) could not be saved to ", current()->where()));
    return ok;
}

// Meant to be called regularly, since a lone queued step is otherwise retried only by the next
// write or save. Every eighth call flushes, so fifteen refusals take 120 calls, the two seconds
// named above at 60 calls a second.
void Prefs::retryPending() {
    Unsaved& u = unsaved();
    if (u.ops.empty() || !current()->writable())
        return;
    // a try costs a system call or two; every few frames is soon enough
    if (++u.calls % 8 != 0)
        return;
    (void)flush();
}

// Zero does not prove that everything is stored: changes to an unwritable store are never queued.
// hasUnsaved looks at the overlay as well.
std::size_t Prefs::pendingWrites() { return unsaved().ops.size(); }

bool Prefs::hasUnsaved() {
    const Unsaved& u = unsaved();
    return !u.ops.empty() || !u.overlay.empty() || u.allDeleted;
}

namespace {
// Builds the step behind addInt. It captures only the delta and takes the base from the row it is
// given, so a replay adds to the store's value of that time.
PrefUpdate addWhole(int delta) {
    return [delta](const std::optional<StoredPref>& cur, std::string& aside) {
        std::int64_t base = 0;
        if (cur) {
            std::string why;
            // A readable int is used as it is. Otherwise any row that holds a whole number still
            // counts: the string "12" plus 3 becomes the int 15. Only a row with no whole number
            // in it is set aside, and counting then starts from 0.
            auto v = checkStoredPref(*cur, why);
            if (v && std::holds_alternative<int>(*v))
                base = std::get<int>(*v);
            else if (auto w = storedWholeNumber(*cur))
                base = std::clamp<std::int64_t>(*w, INT_MIN, INT_MAX);
            else
                aside = v ? "not a whole number" : why;
        }
        // The sum is made in 64 bits, so it cannot overflow before the clamp: INT_MAX plus 1 stays
        // INT_MAX.
        const std::int64_t sum = std::clamp<std::int64_t>(base + delta, INT_MIN, INT_MAX);
        return std::optional<StoredPref>(StoredPref::wholeNumber(sum));
    };
}
// The float counterpart of addWhole. A whole number stored under another kind serves as the base,
// so the int 3 plus 0.5 becomes the float 3.5.
PrefUpdate addReal(float delta) {
    return [delta](const std::optional<StoredPref>& cur, std::string& aside) {
        double base = 0.0;
        if (cur) {
            std::string why;
            auto v = checkStoredPref(*cur, why);
            if (v && std::holds_alternative<float>(*v))
                base = static_cast<double>(std::get<float>(*v));
            else if (auto w = storedWholeNumber(*cur))
                base = static_cast<double>(*w);
            else
                aside = v ? "not a number" : why;
        }
        // Adding in double and clamping keeps two large finite floats from summing to infinity,
        // which checkStoredPref would reject on the next read.
        const double sum = std::clamp(base + static_cast<double>(delta), -static_cast<double>(FLT_MAX),
                                      static_cast<double>(FLT_MAX));
        return std::optional<StoredPref>(StoredPref::of(static_cast<float>(sum)));
    };
}
} // namespace

int Prefs::addInt(std::string_view key, int delta) {
    auto r = update(key, addWhole(delta));
    // Reading `integer` without checking the type relies on addWhole, which returns a whole-number
    // row on every path.
    return r ? static_cast<int>(std::clamp<std::int64_t>(r->integer, INT_MIN, INT_MAX)) : 0;
}

float Prefs::addFloat(std::string_view key, float delta) {
    auto r = update(key, addReal(delta));
    // addReal builds its row from a float, so `real` is the field that was filled.
    return r ? static_cast<float>(r->real) : 0.0f;
}

} // namespace engine
