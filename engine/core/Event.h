#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Unsubscribes when destroyed (or on `reset()`); move-only. Keep one per subscription as a member
/// of the subscriber so that destroying the subscriber removes its handler.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> undo) : undo_(std::move(undo)) {}
    Subscription(Subscription&& o) noexcept : undo_(std::move(o.undo_)) { o.undo_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            undo_ = std::move(o.undo_);
            o.undo_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (undo_) {
            auto u = std::move(undo_);
            undo_ = nullptr;
            u();
        }
    }
    bool active() const { return static_cast<bool>(undo_); }

private:
    std::function<void()> undo_;
};

/// Keeps several subscriptions together; all are removed when the bag is destroyed.
class SubscriptionBag {
public:
    SubscriptionBag() = default;
    SubscriptionBag(SubscriptionBag&&) = default;
    SubscriptionBag& operator=(SubscriptionBag&&) = default;
    SubscriptionBag(const SubscriptionBag&) = delete;
    SubscriptionBag& operator=(const SubscriptionBag&) = delete;

    void add(Subscription s) { subs_.push_back(std::move(s)); }
    SubscriptionBag& operator+=(Subscription s) {
        add(std::move(s));
        return *this;
    }
    void clear() { subs_.clear(); }

private:
    std::vector<Subscription> subs_;
};

/// A multicast callback list. `raise` calls the handlers in subscription order over a snapshot
/// taken when the raise starts: handlers may subscribe, unsubscribe or raise again meanwhile.
/// A handler removed during a raise is not called after its removal.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler; the returned subscription removes it.
    [[nodiscard]] Subscription subscribe(Handler h) {
        auto slot = std::make_shared<Slot>(Slot{std::move(h), true});
        state_->slots.push_back(slot);
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Slot> weakSlot = slot;
        return Subscription([weakState, weakSlot] {
            auto st = weakState.lock();
            auto sl = weakSlot.lock();
            if (!st || !sl)
                return;
            sl->alive = false;
            std::erase(st->slots, sl);
        });
    }

    void raise(Args... args) const {
        if (state_->slots.empty())
            return;
        auto snapshot = state_->slots;
        for (auto& s : snapshot)
            if (s->alive)
                s->fn(args...);
    }
    void operator()(Args... args) const { raise(args...); }

    std::size_t handlerCount() const { return state_->slots.size(); }
    /// Drops every handler (a full game reset uses this).
    void clear() {
        for (auto& s : state_->slots)
            s->alive = false;
        state_->slots.clear();
    }

private:
    struct Slot {
        Handler fn;
        bool alive;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
    };
    std::shared_ptr<State> state_;
};

} // namespace engine
