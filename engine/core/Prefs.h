#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// A stored preference value.
using PrefValue = std::variant<int, float, std::string>;

/// One stored row as the file holds it, before it is checked: a store written by another build,
/// by hand or damaged on disk may hold any kind label and any type of value.
struct StoredPref {
    enum class Type { Null, Integer, Real, Text, Blob };
    std::optional<std::string> kind; ///< "int", "float", "string"; nullopt when the label is not text
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text; ///< text or blob bytes

    static StoredPref of(const PrefValue& v);
    /// A whole number of any size under the kind "int" (the coin balance may outgrow an int).
    static StoredPref wholeNumber(std::int64_t v);
    bool operator==(const StoredPref&) const = default;
};

/// Checks a row against its kind label: the value, or nullopt with `why` set when the kind is
/// missing or unknown, the type does not match it or the number is out of the kind's range.
std::optional<PrefValue> checkStoredPref(const StoredPref& row, std::string& why);
/// A row read as a whole number whatever its label (integer, whole real, or text of digits).
std::optional<std::int64_t> storedWholeNumber(const StoredPref& row);
/// A short readable form of a row for log lines (control bytes escaped).
std::string describeStoredPref(const StoredPref& row);

/// One read-modify-write step: given the current row (nullopt when absent), returns the row to
/// write, or nullopt to leave it as it is. Setting `asideWhy` keeps a copy of the current row
/// aside (with that reason) before it is replaced. It may run more than once (a write postponed
/// by a lock is replayed on the store's value of that time), so it must not keep state.
using PrefUpdate =
    std::function<std::optional<StoredPref>(const std::optional<StoredPref>& current, std::string& asideWhy)>;

/// One read-modify-write step over several keys at once: given their current rows (in the order of
/// the keys; nullopt when absent), returns the rows to write in the same order (a nullopt entry
/// leaves that key as it is), or an empty vector to write nothing. Like `PrefUpdate` it may run
/// more than once, each time on the store's values of that time, and must not keep state.
using PrefMultiUpdate = std::function<std::vector<std::optional<StoredPref>>(
    const std::vector<std::optional<StoredPref>>& current)>;

/// Outcome of a write: done, postponed because another program holds the lock, or impossible
/// (read-only file, full disk).
enum class PrefWrite { Done, Locked, Failed };

/// A key-value store behind the preference API. Every write is durable when it returns Done.
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    /// The row at `key` as stored, unchecked; nullopt when absent or unreadable right now.
    virtual std::optional<StoredPref> row(std::string_view key) = 0;
    /// Reads the row, calls `fn` and writes its result in one step that no other copy of the game
    /// can interleave. `result` receives what the key holds afterwards.
    virtual PrefWrite update(std::string_view key, const PrefUpdate& fn,
                             std::optional<StoredPref>& result) = 0;
    /// Reads every key, calls `fn` and writes what it returns in one transaction: all of it is
    /// stored or none of it, whatever happens to the process in between.
    virtual PrefWrite updateKeys(const std::vector<std::string>& keys, const PrefMultiUpdate& fn) = 0;
    virtual PrefWrite remove(std::string_view key) = 0;
    virtual PrefWrite removeAll() = 0;
    /// How long a write may wait for another program's lock, in milliseconds (0: not at all).
    virtual void setLockWait(int /*ms*/) {}
    /// False when nothing can ever be written this run (a read-only file).
    virtual bool writable() const { return true; }
    /// Where the data lives, for messages.
    virtual std::string where() const { return "memory"; }

    /// The checked value at `key`: nullopt when absent or failing its check.
    std::optional<PrefValue> get(std::string_view key);
    /// Writes one value (the row it replaces is kept aside if it failed its check).
    [[nodiscard]] bool set(std::string_view key, const PrefValue& v);
};

/// In-memory store for tests and for a data folder that cannot be written.
std::unique_ptr<PrefsBackend> makeMemoryPrefs();

/// SQLite store in one file (table prefs(key, kind, value); WAL; one commit per write; rows that
/// fail their check are copied to prefs_aside before they are replaced; the file is 0600).
/// Triggers, views, tables and indexes the game did not make are removed before use, and a prefs
/// table of another shape is rebuilt with its rows. A damaged index is rebuilt; any other file the
/// game cannot use (damaged, a header it cannot read, tables without its columns) is moved aside
/// (renamed with ".corrupt-N") with an error line and a notice for the player
/// (`Prefs::takePlayerNotice`), and a fresh store starts. A read-only or locked file is opened for
/// reading only. nullptr when nothing can be opened.
std::unique_ptr<PrefsBackend> makeSqlitePrefs(const std::string& path);

/// The game's preference API (int, float, string by key). Reading a key that is absent, or that
/// holds another kind, returns the given default (0, 0.0, "" unless stated); a stored value that
/// fails its check (no kind, wrong type, out of range) reads as the default with one log line.
/// A write that the store cannot take right now (locked by another copy of the game, read-only,
/// full disk) holds for the rest of the run and is retried; one message says that progress is
/// not being saved.
class Prefs {
public:
    static int getInt(std::string_view key, int def = 0);
    static float getFloat(std::string_view key, float def = 0.0f);
    static std::string getString(std::string_view key, std::string_view def = "");
    static void setInt(std::string_view key, int v);
    static void setFloat(std::string_view key, float v);
    static void setString(std::string_view key, std::string_view v);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    /// Writes what is still waiting for the store, waiting for a lock up to about five seconds
    /// (the game calls it when it ends); a write that fails for good (full disk, a constraint of
    /// the file) is tried once, not waited on. True when nothing is left unsaved.
    static bool save();
    /// Read-modify-write of an int in one step: returns the new value. A stored whole number of
    /// another kind is kept and counted on; the sum is held within the int range.
    static int addInt(std::string_view key, int delta);
    /// Adds to a float counter in one step (a whole number stored under another kind is kept).
    static float addFloat(std::string_view key, float delta);

    /// The row at `key` as the game sees it (its own unsaved writes included), unchecked.
    static std::optional<StoredPref> row(std::string_view key);
    /// One read-modify-write step on `key` (see `PrefUpdate`); returns what the key holds after it.
    static std::optional<StoredPref> update(std::string_view key, const PrefUpdate& fn);
    /// One step over several keys (see `PrefMultiUpdate`): everything it writes reaches the store
    /// together or not at all. While the store is locked the step holds for the game and is
    /// replayed as one on the store's values of that time. Returns the keys' rows afterwards.
    static std::vector<std::optional<StoredPref>> updateKeys(const std::vector<std::string>& keys,
                                                             const PrefMultiUpdate& fn);
    /// A message the player must see once (the saved data was damaged and replaced); the store
    /// sets it, the front end shows it.
    static void tellPlayer(std::string text);
    /// The message for the player, once: empty when there is none or it was taken already.
    static std::string takePlayerNotice();
    /// Tests only: called each time a write has reached the store (nullptr: none).
    static void setWrittenHookForTest(std::function<void()> hook);
    /// Cheap; the frame loops call it. Tries, without waiting, to write what a lock held back.
    static void retryPending();
    /// True while some write has not reached the store.
    static bool hasUnsaved();
    /// Writes waiting to be replayed on the store (a key written every frame counts once).
    static std::size_t pendingWrites();

    static void setBackend(std::unique_ptr<PrefsBackend> b);
    static PrefsBackend& backend();
};

/// Whether an SQLite result code (its primary part) says a file the game keeps cannot be used as it
/// is (damaged, a header or tables that are not ours), as against the machine keeping the game out
/// of a file that may be fine (a lock, missing rights, a full or failing disk). Only a damaged file
/// is moved aside; the preference store and the analytics outbox judge their failures alike.
bool sqliteCodeMeansDamage(int code);

} // namespace engine
