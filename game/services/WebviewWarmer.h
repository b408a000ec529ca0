#pragma once
#include "engine/core/PerEngine.h"

#include <atomic>
#include <string>

namespace game {

/// What the platform does when asked for a web view.
struct WebviewPlatform {
    enum class Kind {
        /// No activity to ask (not a phone): fails at once.
        None,
        /// The web view is created after `delaySeconds` of real time.
        Succeed,
        /// The creation fails after `delaySeconds` with `failure` as its text.
        Fail,
    };
    Kind kind = Kind::None;
    double delaySeconds = 0.0;
    std::string failure = "web view creation failed";
};

/// Warms up the platform's web view once per run, before any service starts; the splash waits
/// for it. On a platform without a web view (the desktop unless the platform file says
/// otherwise) the warm-up ends at once as failed, and the game goes on without one.
class WebviewWarmer {
public:
    using Platform = WebviewPlatform;
    /// Sets what the platform answers (the platform file's "webview" section); before PreWarming.
    static void setPlatform(Platform p);
    /// (A platform set here is replaced by the platform file's section when that has one.)

    /// Starts the warm-up routine (once; a later call while it runs waits for the same flags).
    static void PreWarming();
    /// The warm-up has finished, with success or failure.
    static bool IsOpertaionCompleted() { return isWarmedUP_ || isExceptionOccurred_.load(); }

    static bool isWarmedUP() { return isWarmedUP_; }
    static void setIsWarmedUP(bool v) { isWarmedUP_ = v; }
    static bool isWebViewWarmedUp() { return isWebViewWarmedUp_.load(); }
    static void setIsWebViewWarmedUp(bool v) { isWebViewWarmedUp_ = v; }
    static bool isWebViewRegistered() { return isWebViewRegistered_; }
    static void setIsWebViewRegistered(bool v) { isWebViewRegistered_ = v; }
    static bool isExceptionOccurred() { return isExceptionOccurred_.load(); }

    /// Everything of the current engine back to "not started".
    static void reset();

private:
    // Each engine warms its own web view.
    static inline engine::PerEngine<bool> isWarmedUP_{false};
    static inline engine::PerEngine<std::atomic<bool>> isWebViewWarmedUp_;
    static inline engine::PerEngine<bool> isWebViewRegistered_{false};
    static inline engine::PerEngine<std::atomic<bool>> isExceptionOccurred_;
    static inline engine::PerEngine<bool> creationStarted_{false};
    static inline engine::PerEngine<bool> platformRead_{false};
    static inline engine::PerEngine<Platform> platform_;
    friend struct WebviewWarmerRoutines;
};

} // namespace game
