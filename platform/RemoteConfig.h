#pragma once
// The backend's remote configuration, standing in for the server: the values the game ships
// with (`setServerTemplate`), overlaid by the `remoteConfig` section's JSON file or HTTP address.
// Fetch, activate and read as the game's initialiser expects; update notices come when the file
// changes or a periodic re-fetch of the address finds changed values.
//
// A malformed file or answer, or a value of another kind than the shipped one, keeps the shipped
// (or last active) value with one warning. Remote values are plain data: nothing here turns one
// into a path, a command or an address.
#include "engine/core/Event.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

enum class FetchStatus { Success, Failure, Pending };
/// "Success", "Failure", "Pending".
const char* fetchStatusName(FetchStatus s);

struct FetchInfo {
    FetchStatus lastFetchStatus = FetchStatus::Pending;
    std::string fetchTime; ///< local date and time of the last successful fetch, as text
};

/// A real-time update notice: an error name, or the keys whose values changed.
struct ConfigUpdate {
    std::string error;
    std::vector<std::string> updatedKeys;
};

class RemoteConfig {
public:
    /// The values the server has when no file or address says otherwise (an object of bools and strings).
    static void setServerTemplate(nlohmann::json values);
    /// Starts a fetch; `done(finished)` runs on the main thread when it ends (at the earliest
    /// after `remoteConfig.latencyMs`). `cacheAgeS` 0 always asks the server.
    static void fetchAsync(double cacheAgeS, std::function<void(bool finished)> done);
    static const FetchInfo& info();
    /// Makes the fetched values the active ones; `done` runs on the main thread next frame.
    static void activate(std::function<void()> done);
    /// The active value as a bool; false for a key the server does not know.
    static bool getBool(const std::string& key);
    /// The active value as a string; "" for a key the server does not know.
    static std::string getString(const std::string& key);
    /// Real-time update notices; the watcher runs while someone listens.
    [[nodiscard]] static engine::Subscription
    onConfigUpdate(std::function<void(const ConfigUpdate&)> handler);

    /// Checks a source's text as a fetch does: the server's values overlaid with the text's values
    /// of the right kind (one warning names the others), or null when the text is not a JSON
    /// object (with its warning). Changes nothing in the running configuration.
    static nlohmann::json checkValues(const std::string& text, const std::string& origin);

    /// Stops the watcher and any fetch in flight (exit, full reset).
    static void shutdown();
};

} // namespace platform
