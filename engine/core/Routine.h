#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;

/// What a suspended routine waits for.
struct WaitCondition {
    enum class Kind { None, GameSeconds, RealSeconds, Frames, EndOfFrame, FixedStep, Until };
    Kind kind = Kind::None;
    double until = 0.0;     // game or real clock value to reach
    std::int64_t frame = 0; // frame count to reach
    std::function<bool()> predicate;
};

/// A timed routine: a C++20 coroutine returning Routine, started with Component::startRoutine
/// or Routines::start. Write member functions (not capturing lambdas) as routines: the
/// coroutine keeps `this` and its parameters, not a lambda's captures.
class Routine {
public:
    struct promise_type {
        WaitCondition wait;
        bool done = false;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_)
                h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_)
            h_.destroy();
    }
    Handle release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }

private:
    Handle h_;
};

/// Identifies a running routine so that it can be stopped; empty once the routine ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitAwaiter {
    WaitCondition cond;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(cond); }
    void await_resume() const noexcept {}
};
} // namespace detail

/// The waits a routine can `co_await`.
namespace wait {
/// Seconds of scaled game time; does not advance while the time scale is 0.
detail::WaitAwaiter seconds(double s);
/// Seconds of real (unscaled) time.
detail::WaitAwaiter realSeconds(double s);
/// A number of frames (1: resume next frame). 0 behaves like 1.
detail::WaitAwaiter frames(int n);
/// Resumes after rendering, at the end of this frame.
detail::WaitAwaiter endOfFrame();
/// Resumes after the next physics step.
detail::WaitAwaiter nextFixedStep();
/// Resumes in the routine pass of the first frame on which `pred` returns true.
detail::WaitAwaiter until(std::function<bool()> pred);
} // namespace wait

/// The scheduler of timed routines (owned by the engine). Routines with no owner component run
/// until they end or are stopped; owned ones also stop with their owner.
class Routines {
public:
    /// Starts a routine; it runs at once up to its first wait.
    static RoutineHandle start(Routine r, Component* owner = nullptr);
    static void stop(RoutineHandle h);
    static void stopAll(const Component* owner);
    static bool running(RoutineHandle h);
    static std::size_t count();
};

} // namespace engine
