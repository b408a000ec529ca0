#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// A stored preference value.
using PrefValue = std::variant<int, float, std::string>;

/// A key-value store behind the preference API. Every write is durable when it returns true.
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    virtual std::optional<PrefValue> get(std::string_view key) = 0;
    [[nodiscard]] virtual bool set(std::string_view key, const PrefValue& v) = 0;
    [[nodiscard]] virtual bool remove(std::string_view key) = 0;
    [[nodiscard]] virtual bool removeAll() = 0;
};

/// In-memory store for tests and for a data folder that cannot be written.
std::unique_ptr<PrefsBackend> makeMemoryPrefs();

/// SQLite store in one file (table prefs(key, kind, value); WAL; one commit per write).
/// A file that cannot be opened or is corrupt is moved aside (renamed with ".corrupt-N") with an
/// error line and a fresh store starts; if even that fails, nullptr is returned.
std::unique_ptr<PrefsBackend> makeSqlitePrefs(const std::string& path);

/// The game's preference API (int, float, string by key). Reading a key that is absent, or that
/// holds another kind, returns the given default (0, 0.0, "" unless stated).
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
    /// Writes are already durable; kept for callers that ask for an explicit save.
    static void save() {}
    /// Read-modify-write of an int in one step: returns the new value.
    static int addInt(std::string_view key, int delta);

    static void setBackend(std::unique_ptr<PrefsBackend> b);
    static PrefsBackend& backend();
};

} // namespace engine
