#pragma once
#include "engine/core/EngineState.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
/// A new slot number of EngineState::slots (numbers are handed out once per process).
std::size_t newStateSlot();

/// The current engine's object in slot `index`, made by `make` on its first use in this engine.
template <class T, class Make> T& stateSlot(std::size_t index, Make&& make) {
    auto& slots = EngineState::current().slots;
    if (index >= slots.size())
        slots.resize(index + 1);
    std::shared_ptr<void>& p = slots[index];
    if (!p)
        p = std::forward<Make>(make)();
    return *static_cast<T*>(p.get());
}

struct NoInitialValue {};

/// Whether a PerEngine<T> keeps an initial value (a plain value it can copy at constant
/// initialisation) or value-initialises each engine's T.
template <class T>
inline constexpr bool kHasInitialValue = std::is_trivially_copyable_v<T>&& std::is_copy_constructible_v<T>;
} // namespace detail

/// The current engine's one `T` (with no engine: the process default's), value-initialised on
/// its first use in that engine and destroyed with it. For state a file would otherwise keep in a
/// static: two engines in one process each get their own, and a new engine starts fresh.
template <class T> T& state() {
    static const std::size_t index = detail::newStateSlot();
    return detail::stateSlot<T>(index, [] { return std::make_shared<T>(); });
}

/// A named value that reads like a static (a class's `share`, an event, a cross-scene flag) but
/// lives in the current engine's state: each engine starts from the initial value and keeps its
/// own. Declare it where the static was (`static inline PerEngine<int> myIndex{1};`); reads,
/// writes and member calls of the old static keep their spelling (a template that deduces from
/// its argument needs `x.local()`). Constant-initialised (the slot number is claimed on first
/// use), so it is safe to use while the process starts.
template <class T> class PerEngine {
public:
    constexpr PerEngine() = default;
    /// Each engine's first read sees `initial` (only for plain copyable values; other types start
    /// value-initialised).
    constexpr explicit PerEngine(const T& initial) requires detail::kHasInitialValue<T> : initial_(initial) {}
    PerEngine(const PerEngine&) = delete;
    PerEngine& operator=(const PerEngine&) = delete;
    ~PerEngine() = default;

    /// The current engine's value.
    T& local() const {
        if constexpr (detail::kHasInitialValue<T>)
            return detail::stateSlot<T>(slot(), [this] { return std::make_shared<T>(initial_); });
        else
            return detail::stateSlot<T>(slot(), [] { return std::make_shared<T>(); });
    }
    operator T&() const { return local(); }

    PerEngine& operator=(const T& v) {
        local() = v;
        return *this;
    }
    template <class U>
    requires std::is_assignable_v<T&, U&&> PerEngine& operator=(U&& v) {
        local() = std::forward<U>(v);
        return *this;
    }
    template <class U> PerEngine& operator+=(const U& v) {
        local() += v;
        return *this;
    }
    template <class U> PerEngine& operator-=(const U& v) {
        local() -= v;
        return *this;
    }
    T& operator++() requires std::is_arithmetic_v<T> { return ++local(); }
    T operator++(int) requires std::is_arithmetic_v<T> { return local()++; }
    T& operator--() requires std::is_arithmetic_v<T> { return --local(); }
    T operator--(int) requires std::is_arithmetic_v<T> { return local()--; }
    template <class U>
    requires requires(const T& t, const U& u) { t == u; }
    bool operator==(const U& u) const { return local() == u; }
    explicit operator bool() const requires(!std::is_arithmetic_v<T>) &&
        std::is_constructible_v<bool, const T&> {
        return static_cast<bool>(local());
    }

    // Handles (Ref, optional): the target as the handle itself gives it.
    decltype(auto) operator->() const {
        if constexpr (requires(T & t) { t.operator->(); })
            return local().operator->();
        else
            return &local();
    }
    decltype(auto) operator*() const requires requires(T& t) { *t; }
    { return *local(); }
    decltype(auto) get() const requires requires(T& t) { t.get(); }
    { return local().get(); }
    template <class... A>
    requires requires(T& t, A&&... a) { t.reset(std::forward<A>(a)...); }
    void reset(A&&... a) const { local().reset(std::forward<A>(a)...); }

    // Events: subscribe, raise and count as on the event itself.
    template <class H>
    requires requires(T& t, H&& h) { t.subscribe(std::forward<H>(h)); }
    [[nodiscard]] auto subscribe(H&& h) const { return local().subscribe(std::forward<H>(h)); }
    template <class... A>
    requires requires(T& t, A&&... a) { t.raise(std::forward<A>(a)...); }
    void raise(A&&... a) const { local().raise(std::forward<A>(a)...); }
    template <class... A>
    requires requires(T& t, A&&... a) { t(std::forward<A>(a)...); }
    decltype(auto) operator()(A&&... a) const { return local()(std::forward<A>(a)...); }
    std::size_t handlerCount() const requires requires(T& t) { t.handlerCount(); }
    { return local().handlerCount(); }
    void clear() const requires requires(T& t) { t.clear(); }
    { local().clear(); }

    // Containers and optionals.
    std::size_t size() const requires requires(T& t) { t.size(); }
    { return local().size(); }
    bool empty() const requires requires(T& t) { t.empty(); }
    { return local().empty(); }
    auto begin() const requires requires(T& t) { t.begin(); }
    { return local().begin(); }
    auto end() const requires requires(T& t) { t.end(); }
    { return local().end(); }
    template <class V>
    requires requires(T& t, V&& v) { t.push_back(std::forward<V>(v)); }
    void push_back(V&& v) const { local().push_back(std::forward<V>(v)); }
    template <class... A>
    requires requires(T& t, A&&... a) { t.emplace_back(std::forward<A>(a)...); }
    decltype(auto) emplace_back(A&&... a) const { return local().emplace_back(std::forward<A>(a)...); }
    decltype(auto) load() const requires requires(T& t) { t.load(); }
    { return local().load(); }
    bool has_value() const requires requires(T& t) { t.has_value(); }
    { return local().has_value(); }
    decltype(auto) value() const requires requires(T& t) { t.value(); }
    { return local().value(); }

private:
    std::size_t slot() const {
        std::size_t s = slot_.load(std::memory_order_acquire);
        if (s != 0)
            return s - 1;
        std::size_t expected = 0;
        const std::size_t claimed = detail::newStateSlot() + 1;
        // Two threads racing for the first use agree on one number; the loser's stays unused.
        if (!slot_.compare_exchange_strong(expected, claimed, std::memory_order_acq_rel))
            return expected - 1;
        return claimed - 1;
    }

    // Slot number + 1, 0 until first use (so the value can be constant-initialised).
    mutable std::atomic<std::size_t> slot_{0};
    [[no_unique_address]] std::conditional_t<detail::kHasInitialValue<T>, T, detail::NoInitialValue>
        initial_{};
};

} // namespace engine
