#pragma once
// The machine the game believes it runs on, and the phone services mapped to the desktop.
//
// One description is read at start from `--platform FILE` (JSON; every key optional). Without
// it the game runs on a sound desktop: every service available, the network up. The sections
// `device`, `network`, `backend` and `remoteConfig` are read here; other parts of the game read
// their own section (`ads`, `consent`, `webview`, ...) with `Platform::section(name, knownKeys)`
// and the `read*` helpers below, which warn once about an unknown key or a value of the wrong
// kind and hand back the default.
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

/// Outcome of the backend's dependency check.
enum class DependencyStatus { Available, Missing, UpdateRequired, Error };
/// "Available", "Missing", "UpdateRequired", "Error".
const char* dependencyStatusName(DependencyStatus s);

struct DeviceInfo {
    std::string model = "Desktop";
    int ramMB = 8192;  ///< total memory
    int freeMB = 4096; ///< free memory the game can query
    int apiLevel = 33; ///< the phone's SDK level
    bool memoryQueryFails = false;
};

struct NetworkInfo {
    bool up = true;
    double dropAfterS = -1.0; ///< real seconds after start at which the network goes; < 0: never
};

struct BackendInfo {
    DependencyStatus dependency = DependencyStatus::Available;
    int latencyMs = 0; ///< time the dependency check takes
    std::string url;   ///< HTTP collector for analytics and crash reports; empty: none
};

struct RemoteConfigInfo {
    std::string file;       ///< JSON object of remote values (watched for changes)
    std::string url;        ///< fetched over HTTP (GET), re-fetched every `refreshS`
    int latencyMs = 0;      ///< time a fetch takes at the least
    bool fail = false;      ///< every fetch fails
    double refreshS = 60.0; ///< re-fetch / re-read period, real seconds
};

/// The description of the platform for this run. Each engine is one device with its own
/// description (a new engine starts as the sound desktop); without an engine the process default
/// is used. Main thread only.
class Platform {
public:
    /// Reads `--platform FILE`. An empty path means the sound desktop. An unreadable or malformed
    /// file gives one warning and the sound desktop; a bad key gives one warning and its default.
    static void load(const std::string& path);
    /// Same from JSON text (`origin` names it in warnings).
    static void loadText(std::string_view json, std::string_view origin);
    /// Back to the sound desktop.
    static void useDefaults();

    static const DeviceInfo& device();
    static const NetworkInfo& network();
    static const BackendInfo& backend();
    static const RemoteConfigInfo& remoteConfig();
    /// Where the description came from ("" for the default desktop).
    static const std::string& origin();

    /// The raw JSON of a section owned by another part of the game: the object (or other value)
    /// as written, or an empty object when absent. Unknown keys inside an object section are
    /// warned about once per run, naming the key; `knownKeys` lists the keys its owner reads.
    static nlohmann::json section(std::string_view name, std::initializer_list<const char*> knownKeys = {});
    /// Declares a further top-level section name so that it is not warned about as unknown
    /// (ads, consent and webview are known already). Call before `load`.
    static void registerSection(std::string name);

    /// The network is up now (the `network` section, with its drop after `dropAfterS` real seconds).
    static bool networkUp();

    /// --verbose: log output stays on whatever the logs manager says.
    static bool verbose();
    static void setVerbose(bool on);

    /// Writes the "Platform" trace event (once per `load`/`useDefaults`).
    static void traceOnce();
};

/// Readers for a section's values: the value at `key` of `obj` when it has the right kind, else
/// `def` (a wrong kind is warned about once, naming `section.key`).
bool readBool(const nlohmann::json& obj, std::string_view section, const char* key, bool def);
int readInt(const nlohmann::json& obj, std::string_view section, const char* key, int def);
double readNumber(const nlohmann::json& obj, std::string_view section, const char* key, double def);
/// Reads a whole file that must be a regular file of at most `maxBytes` (a FIFO, a device such as
/// /dev/zero or a folder is refused at once, never waited on or read without end). False with
/// `why` set when it cannot be read or is refused. With `followLinks` false a link is refused too.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why,
                     bool followLinks = true);
/// A cheap mark of a file's state (size, change time, inode): reading again is needed only when it
/// differs. Empty when the file cannot be looked at.
std::string fileMark(const std::string& path);
/// The longest wait a platform file may set (a latency, a warm-up, an ad's length): a test file
/// holds a step for a while, never for ever.
inline constexpr double kMaxFileDelaySeconds = 60.0;
/// A wait in seconds: a number held within 0..kMaxFileDelaySeconds, with one warning when it was
/// outside; `def` when absent or not a number.
double readDelaySeconds(const nlohmann::json& obj, std::string_view section, const char* key, double def);
/// The same for a wait in whole milliseconds.
int readDelayMs(const nlohmann::json& obj, std::string_view section, const char* key, int def);
std::string readString(const nlohmann::json& obj, std::string_view section, const char* key, std::string def);

// ---- phone services on the desktop ----

/// What the desktop front end plugs in (SDL's URL opener and clipboard, a toast view), for the
/// current engine. Headless runs leave them empty: the services then only log and trace.
struct Hooks {
    std::function<bool(const std::string& url)> openUrl;
    std::function<void(const std::string& text)> setClipboard;
    std::function<void(const std::string& text)> showToast;
};
void setHooks(Hooks hooks);

/// Opens an http(s) address in the browser: never through a shell. Other schemes are refused
/// with a warning. Logged and traced ("OpenURL") without any credentials the address holds.
/// Returns whether the address was handed on.
bool openURL(std::string_view url);
/// The store's details page for an application identifier, the identifier percent-encoded
/// into the `id` query.
std::string storePageUrl(std::string_view identifier);
/// Opens `storePageUrl(identifier)`.
bool openStorePage(std::string_view identifier);
/// The share sheet: on the desktop the text goes to the clipboard. Traced ("Share").
void share(std::string_view text);
/// A short notice over the game (Android toast). Traced ("Toast").
void toast(std::string_view text);

/// Total memory in MB.
int totalRamMB();
/// Free memory in MB; false when the device's memory query fails (`memoryQueryFails`).
[[nodiscard]] bool freeMemoryMB(int& outMB);
int apiLevel();
const std::string& deviceModel();

/// Percent-encodes everything outside the unreserved set (A-Z a-z 0-9 - _ . ~).
std::string percentEncode(std::string_view s);
/// An address with its user name and password (if any) replaced by "***", for logs and traces;
/// with `dropQuery` the query (where a token may sit) is replaced by "?***" too.
std::string redactUrl(std::string_view url, bool dropQuery = false);

} // namespace platform
