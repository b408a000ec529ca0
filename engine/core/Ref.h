#pragma once
#include <memory>

namespace engine {

class Object;

/// Shared liveness record of an engine object; `ptr` is cleared when the object is destroyed.
struct ControlBlock {
    Object* ptr = nullptr;
};

/// Base of everything a checked handle can point at (game objects, transforms, components).
class Object {
public:
    Object() : cb_(std::make_shared<ControlBlock>(ControlBlock{this})) {}
    // A copy is a new object with its own identity.
    Object(const Object&) : cb_(std::make_shared<ControlBlock>(ControlBlock{this})) {}
    // Assignment keeps each side's identity, so assigning to itself is already harmless.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { cb_->ptr = nullptr; }

    const std::shared_ptr<ControlBlock>& controlBlock() const { return cb_; }

    /// Makes every handle to this object read as empty (the engine calls it on destruction).
    void invalidateHandlesNow() { cb_->ptr = nullptr; }

private:
    std::shared_ptr<ControlBlock> cb_;
};

/// A checked reference to an engine object: reads as empty once the target is destroyed and
/// never dangles. Cheap to copy; comparing with nullptr tells whether the target still lives.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U> Ref(const Ref<U>& other) { reset(other.get()); }

    void reset(T* p = nullptr) {
        ptr_ = p;
        if (!p) {
            cb_.reset();
            return;
        }
        // Re-pointing at the same live target happens every frame in game code: skip the
        // reference-count traffic then.
        const auto& cb = static_cast<const Object*>(p)->controlBlock();
        if (cb_ != cb)
            cb_ = cb;
    }
    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    /// The target, or nullptr when it was never set or has been destroyed.
    T* get() const { return (cb_ && cb_->ptr) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ControlBlock> cb_;
};

} // namespace engine
