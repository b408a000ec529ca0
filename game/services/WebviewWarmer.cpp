#include "game/services/WebviewWarmer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Trace.h"
#include "game/services/RoutineRunner.h"
#include "platform/Platform.h"

#include <algorithm>

namespace game {

struct WebviewWarmerRoutines {
    static void fail(const std::string& why) {
        engine::Log::error("Exception occurred while creating webview " + why);
        WebviewWarmer::isExceptionOccurred_ = true;
    }

    // The creation step, which a phone runs on its UI thread; here the platform's answer arrives
    // after its delay of real time, so that headless runs stay repeatable.
    static engine::Routine create(WebviewWarmer::Platform p) {
        if (p.delaySeconds > 0.0)
            co_await engine::wait::realSeconds(p.delaySeconds);
        engine::Log::info("Create web view");
        if (p.kind == WebviewWarmer::Platform::Kind::Succeed)
            WebviewWarmer::isWebViewWarmedUp_ = true;
        else
            fail(p.failure);
    }

    static engine::Routine warmup() {
        if (WebviewWarmer::IsOpertaionCompleted())
            co_return;
        const WebviewWarmer::Platform p = WebviewWarmer::platform_;
        if (p.kind == WebviewWarmer::Platform::Kind::None) {
            fail("(no activity: this platform has no web view to create)");
        } else if (!WebviewWarmer::creationStarted_) {
            WebviewWarmer::creationStarted_ = true;
            engine::Routines::start(create(p));
        }
        while (!WebviewWarmer::isWebViewWarmedUp_ && !WebviewWarmer::isExceptionOccurred_)
            co_await engine::wait::frames(1);
        const bool ok = WebviewWarmer::isWebViewWarmedUp_.load();
        const bool failed = WebviewWarmer::isExceptionOccurred_.load();
        engine::Log::info(
            engine::str("Warmed Up Success ", ok ? "True" : "False", " and ", failed ? "True" : "False"));
        WebviewWarmer::isWarmedUP_ = ok;
        TB_TRACE("WebviewWarmup", {"warmedUp", engine::Trace::v(ok)},
                 {"exception", engine::Trace::v(failed)});
    }
};

void WebviewWarmer::setPlatform(Platform p) { platform_ = std::move(p); }

void WebviewWarmer::PreWarming() {
    if (!platformRead_) {
        // the platform file's "webview" section: {"available": bool, "delayS": s, "failure": text}
        platformRead_ = true;
        const auto sec = platform::Platform::section("webview", {"available", "delayS", "failure"});
        if (sec.is_object() && sec.contains("available")) {
            Platform p;
            const bool ok = platform::readBool(sec, "webview", "available", false);
            p.kind = ok ? Platform::Kind::Succeed : Platform::Kind::Fail;
            p.delaySeconds = platform::readDelaySeconds(sec, "webview", "delayS", 0.0);
            p.failure = platform::readString(sec, "webview", "failure", p.failure);
            platform_ = p;
        }
    }
    if (RoutineRunner* runner = RoutineRunner::Instance()) {
        runner->startRoutine(WebviewWarmerRoutines::warmup());
        return;
    }
    // Without the runner the warm-up would never run and the splash would wait for ever: it runs
    // on its own instead, outliving the splash's scene as the runner's tasks do.
    engine::Log::warning("WebviewWarmer: no RoutineRunner in this run; the warm-up runs without it");
    engine::Routines::start(WebviewWarmerRoutines::warmup());
}

void WebviewWarmer::reset() {
    isWarmedUP_ = false;
    isWebViewWarmedUp_ = false;
    isWebViewRegistered_ = false;
    isExceptionOccurred_ = false;
    creationStarted_ = false;
    platform_ = Platform{};
    platformRead_ = false;
}

} // namespace game
