/*
 * Loads shared libraries from the program's folder when they are first needed and hides them
 * behind ordinary HTTP and sound interfaces. moduleSymbol opens a library, keeps its handle and
 * finds an entry point in it. The two wrapper classes fetch their real object on first use and
 * pass calls on to it. If that fails, requests return an error and sound stays silent, so the game
 * runs on without the module.
 */
#include "app/Modules.h"

#include "engine/core/Log.h"

#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <mutex>

namespace app {

std::string moduleFolder() {
    std::error_code ec;
    // A failed read is reported through ec instead of thrown, and moduleSymbol takes the empty
    // result as an unknown folder.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

void* moduleSymbol(const std::string& folder, const char* file, const char* name, std::string& why) {
    if (folder.empty()) {
        why = "the program's folder is unknown";
        return nullptr;
    }
    const std::string path = (std::filesystem::path(folder) / file).string();
    // opened handles stay for the process: what the modules hand out lives on after a look-up
    static std::mutex mutex;
    static std::map<std::string, void*> opened;
    // Held through dlopen and dlsym too, so two threads asking for the same module cannot both
    // open it.
    std::lock_guard lock(mutex);
    // A new path gets a null entry, and a failed open leaves it null, so the next call for that
    // path tries again.
    void*& handle = opened[path];
    if (!handle) {
        // RTLD_LOCAL keeps this module's symbols from resolving references in libraries opened
        // later.
        handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            const char* e = ::dlerror();
            why = e ? e : "cannot open " + path;
            return nullptr;
        }
    }
    ::dlerror();
    // The dlerror call before this drops any older message, so one read afterwards belongs to this
    // look-up.
    void* entry = ::dlsym(handle, name);
    if (!entry) {
        const char* e = ::dlerror();
        why = e ? e : std::string(name) + " is missing from " + path;
    }
    return entry;
}

namespace {

class ModuleHttpClient : public platform::HttpClient {
public:
    explicit ModuleHttpClient(std::string folder) : folder_(std::move(folder)) {}

    platform::HttpResult request(const std::string& url, const std::string* postBody, const char* contentType,
                                 long timeoutMs, const std::atomic<bool>* abort) override {
        // the first request (from any worker thread) opens the module; the rest reuse it
        std::call_once(once_, [this] {
            std::string why;
            if (auto* make = moduleEntry<decltype(topbinsHttpClient)>(folder_, kHttpModule,
                                                                      "topbinsHttpClient", why)) {
                client_ = make();
                // A null client is final: call_once does not run again, and later requests fail
                // with the same text.
                if (!client_)
                    missing_ = "libcurl could not start";
            } else {
                missing_ = "no HTTP module: " + why;
                engine::Log::warning("HTTP: " + missing_ + "; requests fail as refused ones do");
            }
        });
        // client_ and missing_ are written inside call_once alone, which returns to a caller after
        // that write is complete, so threads can read them here without a lock.
        if (!client_) {
            platform::HttpResult r;
            r.error = "this program speaks no HTTP (" + missing_ + ")";
            return r;
        }
        return client_->request(url, postBody, contentType, timeoutMs, abort);
    }

private:
    std::string folder_;
    std::once_flag once_;
    platform::HttpClient* client_ = nullptr; // the module's, alive for the process
    std::string missing_;
};

class ModuleSoundOutput : public engine::AudioOutput {
public:
    explicit ModuleSoundOutput(std::string folder) : folder_(std::move(folder)) {}

    void play(engine::VoiceId id, const engine::AudioClipPtr& clip, float volume, float pitch, bool loop,
              float startSeconds) override {
        // Tested on tried_ and not on out_, so a missing module is looked for and logged once, not
        // at each sound.
        if (!tried_)
            open();
        if (out_)
            out_->play(id, clip, volume, pitch, loop, startSeconds);
    }
    void stop(engine::VoiceId id) override {
        // Before the first play there is no voice to stop, so this does not open the module.
        if (out_)
            out_->stop(id);
    }
    void setPaused(engine::VoiceId id, bool paused) override {
        if (out_)
            out_->setPaused(id, paused);
    }
    void setVolume(engine::VoiceId id, float volume) override {
        if (out_)
            out_->setVolume(id, volume);
    }
    void setPitch(engine::VoiceId id, float pitch) override {
        if (out_)
            out_->setPitch(id, pitch);
    }
    void setAllPaused(bool paused) override {
        allPaused_ = paused; // a pause before the first sound holds once the card opens
        if (out_)
            out_->setAllPaused(paused);
    }

private:
    void open() {
        tried_ = true;
        std::string why;
        if (auto* make =
                moduleEntry<decltype(topbinsSoundOutput)>(folder_, kSoundModule, "topbinsSoundOutput", why)) {
            out_.reset(make()); // null: the module has said why
            // An earlier setAllPaused had no output to reach, so a pause still in force is applied
            // here, before play starts the first sound.
            if (out_ && allPaused_)
                out_->setAllPaused(true);
        } else {
            engine::Log::info("Sound: no sound module (" + why + "); playing silent");
        }
    }

    std::string folder_;
    bool tried_ = false;
    bool allPaused_ = false;
    std::unique_ptr<engine::AudioOutput> out_;
};

} // namespace

std::shared_ptr<platform::HttpClient> moduleHttpClient(const std::string& folder) {
    return std::make_shared<ModuleHttpClient>(folder);
}

std::unique_ptr<engine::AudioOutput> moduleSoundOutput(const std::string& folder) {
    return std::make_unique<ModuleSoundOutput>(folder);
}

} // namespace app
