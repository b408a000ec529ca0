#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

/// For services that live across scenes: the first instance claims `slot`, marks its object to
/// survive scene loads and returns true; a later copy destroys its own object and returns false
/// (the caller's awake should then return at once).
template <class T> bool claimSingleInstance(T* self, Ref<T>& slot) {
    if (slot && slot.get() != self) {
        GameObject::destroy(self->gameObject());
        return false;
    }
    slot = self;
    GameObject::dontDestroyOnLoad(self->gameObject()->transform()->root()->gameObject());
    return true;
}

} // namespace engine
