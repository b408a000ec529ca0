/*
 * Turns a JSON description of a device into per-engine state that the rest of the game queries,
 * and carries out a few phone services on the desktop. load reads the file and hands its text to
 * loadText, which resets the state, checks the top-level keys, runs the four section readers and
 * last of all stores the parsed root for section(). The read helpers fall back to a default and
 * complain through warnOnce, so a bad key is reported a single time until the next reset. openURL,
 * share and toast log and trace first, then call the front end's hook if one is set.
 */
#include "platform/Platform.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using nlohmann::json;

// A device description is a few kilobytes.
constexpr std::size_t kMaxPlatformFileBytes = 1u << 20;

// Each engine is one device: its own description, warnings, switches and front-end hooks.
struct State {
    DeviceInfo device;
    NetworkInfo network;
    BackendInfo backend;
    RemoteConfigInfo remote;
    // The whole parsed object, kept so that section() can hand out the sections that are not read
    // here. It is an empty object until loadText succeeds.
    json root = json::object();
    std::string origin;
    std::set<std::string> warned; // "section.key" already warned about this run
    bool traced = false;
    bool verbose = false;
    Hooks hooks;
};

State& st() { return engine::state<State>(); }

// The sections other parts of the game read are named once, at static initialisation (before any
// engine), and hold for every engine: a registry of the program, kept process-wide on purpose.
std::vector<std::string>& extraSections() {
    // A local static is built on the first call, so registerSection works from static initialisers
    // in other files whatever order they run in.
    static std::vector<std::string> names;
    return names;
}

void warnOnce(const std::string& what, const std::string& msg) {
    // insert gives false in `second` when the key is already in the set. The first message for a
    // key is the one logged; a later one is dropped even if its text differs.
    if (!st().warned.insert(what).second)
        return;
    engine::Log::warning(msg);
}

const char* kindName(const json& v) {
    switch (v.type()) {
    case json::value_t::boolean: return "a bool";
    case json::value_t::string: return "a string";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::null: return "null";
    // The JSON library keeps signed, unsigned and floating numbers as separate types; they all
    // land here.
    default: return "a number";
    }
}

// Builds the name used both in the messages and as the warnOnce key: section "device" with key
// "ramMB" gives device.ramMB, and an empty section leaves the bare key of a top-level entry.
std::string where(std::string_view section, const char* key) {
    return section.empty() ? std::string(key) : std::string(section) + "." + key;
}

// `def` is only the text shown in the warning; the caller returns the real default itself.
void wrongKind(std::string_view section, const char* key, const json& v, const char* want,
               const std::string& def) {
    const std::string k = where(section, key);
    warnOnce(k,
             engine::str("platform: '", k, "' should be ", want, " but is ", kindName(v), "; using ", def));
}

void unknownKeys(const json& obj, std::string_view section, std::initializer_list<const char*> known) {
    // section() passes on whatever value the file holds, and only an object has keys to check.
    if (!obj.is_object())
        return;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
        if (!ok) {
            const std::string k = section.empty() ? it.key() : std::string(section) + "." + it.key();
            warnOnce(k, engine::str("platform: unknown key '", k, "' in ", st().origin, "; it is ignored"));
        }
    }
}

// Returns an empty object when the section is absent or of the wrong kind, so callers run their
// readers without a check: each lookup misses and yields its default.
json objectSection(const json& root, const char* name) {
    auto it = root.find(name);
    if (it == root.end())
        return json::object();
    if (!it->is_object()) {
        wrongKind("", name, *it, "an object", "the defaults");
        return json::object();
    }
    return *it;
}

void readDevice(const json& root) {
    const json d = objectSection(root, "device");
    unknownKeys(d, "device", {"model", "ramMB", "freeMB", "apiLevel", "memoryQueryFails"});
    // loadText has just reset the state, so these fields hold the struct's defaults. Passing a
    // field as its own default therefore leaves it unchanged when the key is absent.
    DeviceInfo& out = st().device;
    out.model = readString(d, "device", "model", out.model);
    // A negative amount is held at 0, so ramMB -5 is stored as 0; apiLevel below is taken as
    // written.
    out.ramMB = std::max(0, readInt(d, "device", "ramMB", out.ramMB));
    out.freeMB = std::max(0, readInt(d, "device", "freeMB", out.freeMB));
    out.apiLevel = readInt(d, "device", "apiLevel", out.apiLevel);
    out.memoryQueryFails = readBool(d, "device", "memoryQueryFails", out.memoryQueryFails);
}

void readNetwork(const json& root) {
    auto it = root.find("network");
    if (it == root.end())
        return;
    NetworkInfo& out = st().network;
    // objectSection does not fit here because a plain bool is accepted too: a network value of
    // false sets `up` to false and leaves dropAfterS at -1.
    if (it->is_boolean()) {
        out.up = it->get<bool>();
        return;
    }
    if (!it->is_object()) {
        wrongKind("", "network", *it, "a bool or an object", "the network up");
        return;
    }
    unknownKeys(*it, "network", {"up", "dropAfterS"});
    out.up = readBool(*it, "network", "up", out.up);
    out.dropAfterS = readNumber(*it, "network", "dropAfterS", out.dropAfterS);
}

void readBackend(const json& root) {
    const json b = objectSection(root, "backend");
    unknownKeys(b, "backend", {"dependency", "latencyMs", "url"});
    BackendInfo& out = st().backend;
    // The default "available" sends an absent or wrong-kind key into the first branch. An unknown
    // word assigns nothing, which leaves the Available set by the reset.
    const std::string dep = readString(b, "backend", "dependency", "available");
    if (dep == "available")
        out.dependency = DependencyStatus::Available;
    else if (dep == "missing")
        out.dependency = DependencyStatus::Missing;
    else if (dep == "updateRequired")
        out.dependency = DependencyStatus::UpdateRequired;
    else if (dep == "error")
        out.dependency = DependencyStatus::Error;
    else
        warnOnce("backend.dependency",
                 engine::str("platform: 'backend.dependency' is '", dep,
                             "'; expected available, missing, updateRequired or error; using available"));
    out.latencyMs = readDelayMs(b, "backend", "latencyMs", out.latencyMs);
    std::string url = readString(b, "backend", "url", "");
    // rfind with position 0 can match only at the very start, so this is a prefix test. An address
    // that fails it is cleared, and an empty url means no collector.
    if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        warnOnce("backend.url", engine::str("platform: 'backend.url' (", redactUrl(url, true),
                                            ") is not an http(s) address; no collector is used"));
        url.clear();
    }
    out.url = url;
}

void readRemote(const json& root) {
    const json r = objectSection(root, "remoteConfig");
    unknownKeys(r, "remoteConfig", {"file", "url", "latencyMs", "fail", "refreshS"});
    RemoteConfigInfo& out = st().remote;
    out.file = readString(r, "remoteConfig", "file", "");
    std::string url = readString(r, "remoteConfig", "url", "");
    if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        warnOnce("remoteConfig.url", engine::str("platform: 'remoteConfig.url' (", redactUrl(url, true),
                                                 ") is not an http(s) address; it is not fetched"));
        url.clear();
    }
    out.url = url;
    out.latencyMs = readDelayMs(r, "remoteConfig", "latencyMs", out.latencyMs);
    out.fail = readBool(r, "remoteConfig", "fail", out.fail);
    // A period under 1 s is not raised to 1 but ignored: 0.5 leaves the 60 from the reset in
    // place. For a value of the wrong kind readNumber has already warned and returned 60, which
    // passes the test.
    const double refresh = readNumber(r, "remoteConfig", "refreshS", out.refreshS);
    if (refresh >= 1.0)
        out.refreshS = refresh;
    else
        warnOnce("remoteConfig.refreshS", "platform: 'remoteConfig.refreshS' must be at least 1 s; using 60");
}

// ads, consent and webview are listed although no reader here handles them: their owners fetch
// them through section(). Names from registerSection count as well, but only if they were added
// before loadText makes this check.
bool knownTopLevel(const std::string& k) {
    static const char* const kBuiltIn[] = {"device", "network", "backend", "remoteConfig",
                                           "ads",    "consent", "webview"};
    for (const char* b : kBuiltIn)
        if (k == b)
            return true;
    const auto& extra = extraSections();
    return std::find(extra.begin(), extra.end(), k) != extra.end();
}

// `verbose` and `hooks` are left alone, since they come from setVerbose and setHooks and not from
// the description, so they outlast a reload. Clearing `warned` and `traced` lets the next
// description warn and be traced afresh.
void resetState() {
    State& s = st();
    s.device = {};
    s.network = {};
    s.backend = {};
    s.remote = {};
    s.root = json::object();
    s.origin.clear();
    s.warned.clear();
    s.traced = false;
}

// Plain ASCII ranges keep the answer independent of the locale, unlike isalnum. Bytes from 128 up
// match none of them.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

} // namespace

const char* dependencyStatusName(DependencyStatus s) {
    switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Missing: return "Missing";
    case DependencyStatus::UpdateRequired: return "UpdateRequired";
    case DependencyStatus::Error: return "Error";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Error";
}

void Platform::useDefaults() { resetState(); }

// The file is opened first and checked through its descriptor, so the file that passes the checks
// is the one that is read, even if the path is replaced in between. On failure `out` is empty and
// `why` is set; on success `why` is left as it was.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why,
                     bool followLinks) {
    out.clear();
    // Non-blocking open: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = true;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "not a regular file";
        ok = false;
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        // Spares reading a file that is already too large; one of exactly maxBytes is accepted.
        why = engine::str("larger than ", maxBytes, " bytes");
        ok = false;
    }
    char buf[8192];
    while (ok) {
        // read may return less than a full buffer, so the loop runs until 0 marks the end of the
        // file. A call interrupted by a signal (EINTR) is simply repeated.
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::strerror(errno);
            ok = false;
        }
        if (n <= 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
        // Tested after each block, so `out` passes the limit by at most one buffer of 8192 bytes
        // before reading stops.
        if (out.size() > maxBytes) { // grew while being read
            why = engine::str("larger than ", maxBytes, " bytes");
            ok = false;
        }
    }
    ::close(fd);
    // Bytes read before the failure are dropped, so a caller cannot take a part for the whole
    // file.
    if (!ok)
        out.clear();
    return ok;
}

std::string fileMark(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    // Device and inode differ when another file takes over the path, as a save through a rename
    // does. Size and the two times, down to the nanosecond field, show changes made in place.
    return engine::str(info.st_dev, ":", info.st_ino, ":", info.st_size, ":", info.st_mtim.tv_sec, ".",
                       info.st_mtim.tv_nsec, ":", info.st_ctim.tv_sec, ".", info.st_ctim.tv_nsec);
}

void Platform::load(const std::string& path) {
    resetState();
    if (path.empty())
        return;
    std::string text, why;
    if (!readRegularFile(path, kMaxPlatformFileBytes, text, why)) {
        // Set although nothing was loaded, so origin() and the trace still name the file that was
        // asked for.
        st().origin = path;
        engine::Log::warning(
            engine::str("platform: cannot read ", path, " (", why, "); running as a sound desktop"));
        return;
    }
    loadText(text, path);
}

void Platform::loadText(std::string_view text, std::string_view origin) {
    // Callers may come here without load, so the reset is done here too; after load it finds the
    // state already clear.
    resetState();
    // Must be set before the readers run, because unknownKeys names it in its warnings.
    st().origin = std::string(origin);
    // The null stands for no parser callback and false turns exceptions off: malformed text comes
    // back as a discarded value instead of a throw.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Log::warning(
            engine::str("platform: ", origin, " is not a JSON object; running as a sound desktop"));
        return;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!knownTopLevel(it.key()))
            warnOnce(it.key(),
                     engine::str("platform: unknown key '", it.key(), "' in ", origin, "; it is ignored"));
    readDevice(root);
    readNetwork(root);
    readBackend(root);
    readRemote(root);
    // Moved last, because the readers above still use the local object. A text refused earlier
    // leaves the stored root empty, and section() then answers as if every section were absent.
    st().root = std::move(root);
}

const DeviceInfo& Platform::device() { return st().device; }
const NetworkInfo& Platform::network() { return st().network; }
const BackendInfo& Platform::backend() { return st().backend; }
const RemoteConfigInfo& Platform::remoteConfig() { return st().remote; }
const std::string& Platform::origin() { return st().origin; }

nlohmann::json Platform::section(std::string_view name, std::initializer_list<const char*> knownKeys) {
    auto it = st().root.find(std::string(name));
    if (it == st().root.end())
        return json::object();
    // With an empty list nothing is checked, so an owner that names no keys gets no warnings about
    // them.
    if (knownKeys.size() > 0)
        unknownKeys(*it, name, knownKeys);
    return *it;
}

void Platform::registerSection(std::string name) {
    auto& extra = extraSections();
    // Keeps each name once, however often it is registered.
    if (std::find(extra.begin(), extra.end(), name) == extra.end())
        extra.push_back(std::move(name));
}

bool Platform::networkUp() {
    const NetworkInfo& n = st().network;
    if (!n.up)
        return false;
    if (n.dropAfterS < 0.0)
        return true;
    engine::Engine* e = engine::Engine::tryCurrent();
    // With dropAfterS 5 the network is up at 4.9 s and down from 5.0 s on; 0 means down from the
    // start. Without a current engine the time counts as 0, so a positive drop time still lies
    // ahead.
    const double now = e ? e->time().unscaledTime : 0.0;
    return now < n.dropAfterS;
}

bool Platform::verbose() { return st().verbose; }
void Platform::setVerbose(bool on) { st().verbose = on; }

void Platform::traceOnce() {
    // `traced` is set only once tracing is on, so a call made before that does not use up the one
    // event.
    if (st().traced || !engine::Trace::on())
        return;
    st().traced = true;
    const State& s = st();
    engine::Trace::emit("Platform",
                        {{"file", engine::Trace::v(s.origin)},
                         {"model", engine::Trace::v(s.device.model)},
                         {"ramMB", engine::Trace::v(s.device.ramMB)},
                         {"freeMB", engine::Trace::v(s.device.freeMB)},
                         {"apiLevel", engine::Trace::v(s.device.apiLevel)},
                         {"memoryQueryFails", engine::Trace::v(s.device.memoryQueryFails)},
                         {"network", engine::Trace::v(s.network.up)},
                         {"dropAfterS", engine::Trace::v(s.network.dropAfterS)},
                         {"dependency", engine::Trace::v(dependencyStatusName(s.backend.dependency))},
                         {"latencyMs", engine::Trace::v(s.backend.latencyMs)},
                         {"collector", engine::Trace::v(redactUrl(s.backend.url, true))},
                         {"remoteFile", engine::Trace::v(s.remote.file)},
                         {"remoteUrl", engine::Trace::v(redactUrl(s.remote.url, true))},
                         {"remoteFail", engine::Trace::v(s.remote.fail)}});
}

bool readBool(const json& obj, std::string_view section, const char* key, bool def) {
    // On a value that is not an object, find returns end(), so the readers give their defaults
    // without a warning when section() handed back some other kind.
    auto it = obj.find(key);
    if (it == obj.end())
        return def;
    if (it->is_boolean())
        return it->get<bool>();
    wrongKind(section, key, *it, "a bool", def ? "true" : "false");
    return def;
}

int readInt(const json& obj, std::string_view section, const char* key, int def) {
    auto it = obj.find(key);
    if (it == obj.end())
        return def;
    if (it->is_number()) {
        const double d = it->get<double>();
        // The range test comes first because converting a double that does not fit an integer type
        // is undefined. Comparing with the truncated value then rejects fractions: 2048.0 is
        // accepted as 2048, while 2.5 and 3000000000 warn and give the default.
        if (d >= -2147483648.0 && d <= 2147483647.0 && d == static_cast<double>(static_cast<long long>(d)))
            return static_cast<int>(d);
    }
    wrongKind(section, key, *it, "a whole number", std::to_string(def));
    return def;
}

double readNumber(const json& obj, std::string_view section, const char* key, double def) {
    auto it = obj.find(key);
    if (it == obj.end())
        return def;
    // Whole numbers pass too: 3 is read as 3.0.
    if (it->is_number()) {
        const double d = it->get<double>();
        if (std::isfinite(d))
            return d;
    }
    wrongKind(section, key, *it, "a number", engine::str(def));
    return def;
}

double readDelaySeconds(const json& obj, std::string_view section, const char* key, double def) {
    const double d = readNumber(obj, section, key, def);
    // 90 becomes 60 and -1 becomes 0, each with a warning. The default goes through the same
    // clamp. A wrong kind has already used this warnOnce key in readNumber, so there is no second
    // message.
    const double held = std::clamp(d, 0.0, kMaxFileDelaySeconds);
    if (held != d)
        warnOnce(where(section, key),
                 engine::str("platform: '", where(section, key), "' is ", d, " s; a wait is held within 0..",
                             kMaxFileDelaySeconds, " s, so ", held, " s is used"));
    return held;
}

int readDelayMs(const json& obj, std::string_view section, const char* key, int def) {
    auto it = obj.find(key);
    // Numbers are handled here and not by readInt, which would refuse a fraction: 12.6 is rounded
    // to 13 without a warning, and 90000 is held at 60000 with one.
    if (it != obj.end() && it->is_number()) {
        const double ms = it->get<double>();
        const double held = std::clamp(std::isfinite(ms) ? ms : 0.0, 0.0, kMaxFileDelaySeconds * 1000.0);
        if (held != ms)
            warnOnce(where(section, key),
                     engine::str("platform: '", where(section, key), "' is ", ms,
                                 " ms; a wait is held within 0..", kMaxFileDelaySeconds * 1000.0, " ms, so ",
                                 held, " ms is used"));
        return static_cast<int>(std::lround(held));
    }
    // Left for an absent key or a value that is not a number; readInt gives the warning for the
    // latter, and a negative default is raised to 0.
    return std::max(0, readInt(obj, section, key, def));
}

std::string readString(const json& obj, std::string_view section, const char* key, std::string def) {
    auto it = obj.find(key);
    if (it == obj.end())
        return def;
    // Nothing is converted: the number 12 where a string is wanted gives the warning and the
    // default.
    if (it->is_string())
        return it->get<std::string>();
    wrongKind(section, key, *it, "a string", "'" + def + "'");
    return def;
}

// ---- phone services ----

void setHooks(Hooks hooks) { st().hooks = std::move(hooks); }

bool openURL(std::string_view url) {
    const std::string safe = redactUrl(url);
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        engine::Log::warning(
            engine::str("openURL: refused '", safe, "': only http and https addresses are opened"));
        return false;
    }
    engine::Log::info(engine::str("openURL: ", safe));
    TB_TRACE("OpenURL", {"url", engine::Trace::v(safe)});
    // Without a hook the call is skipped and the result is true, so a headless run counts the
    // address as handed on. The hook receives the full address; the log and the trace get the
    // masked one.
    if (st().hooks.openUrl && !st().hooks.openUrl(std::string(url))) {
        engine::Log::warning(engine::str("openURL: the system could not open ", safe));
        return false;
    }
    return true;
}

std::string storePageUrl(std::string_view identifier) {
    // Encoding stops a character in the identifier from starting another query parameter: a&b
    // becomes a%26b.
    return "https://play.google.com/store/apps/details?id=" + percentEncode(identifier);
}

bool openStorePage(std::string_view identifier) { return openURL(storePageUrl(identifier)); }

void share(std::string_view text) {
    engine::Log::info(engine::str("share: ", text));
    TB_TRACE("Share", {"text", engine::Trace::v(text)});
    // The test is needed because calling an empty std::function throws.
    if (st().hooks.setClipboard)
        st().hooks.setClipboard(std::string(text));
}

void toast(std::string_view text) {
    engine::Log::info(engine::str("toast: ", text));
    TB_TRACE("Toast", {"text", engine::Trace::v(text)});
    if (st().hooks.showToast)
        st().hooks.showToast(std::string(text));
}

int totalRamMB() { return st().device.ramMB; }

bool freeMemoryMB(int& outMB) {
    // On failure outMB is not written, so the caller must not read it unless it set it beforehand.
    if (st().device.memoryQueryFails)
        return false;
    outMB = st().device.freeMB;
    return true;
}

int apiLevel() { return st().device.apiLevel; }
const std::string& deviceModel() { return st().device.model; }

std::string percentEncode(std::string_view s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        // char may be signed; without the cast a byte above 127 could be negative and c >> 4 would
        // index before the start of kHex. As unsigned, a space (0x20) gives digits 2 and 0, hence
        // %20.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string redactUrl(std::string_view url, bool dropQuery) {
    if (dropQuery) {
        // Cuts at the first ? or #, masks the credentials in what is left and appends the marker,
        // so a fragment is hidden as well as a query. Without either character the address goes on
        // to the steps below.
        const auto q = url.find_first_of("?#");
        if (q != std::string_view::npos)
            return redactUrl(url.substr(0, q), false) + "?***";
    }
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return std::string(url);
    const auto hostStart = scheme + 3;
    // The authority ends at the first of / ? #, so an @ later in the path or query is not taken
    // for the end of credentials.
    const auto hostEnd = url.find_first_of("/?#", hostStart);
    const std::string_view authority = url.substr(
        hostStart, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - hostStart);
    // The last @ is the divider, so a password that itself holds an @ is masked whole. For the
    // authority a:b@h, `at` is 3 and ***@h is written.
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos)
        return std::string(url);
    std::string out(url.substr(0, hostStart));
    out += "***@";
    out += authority.substr(at + 1);
    if (hostEnd != std::string_view::npos)
        out += url.substr(hostEnd);
    return out;
}

} // namespace platform
