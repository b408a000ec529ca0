#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"

namespace engine {

/// For services that live across scenes: the first instance claims `slot`, marks its object to
/// survive scene loads and returns true; a later copy deactivates and destroys its own object and
/// returns false (the caller's awake should then return at once; nothing on the copy's object
/// gets another start, update or routine).
template <class T> bool claimSingleInstance(T* self, Ref<T>& slot) {
    if (slot && slot.get() != self) {
        // Destruction waits for the end of the frame; until then the copy must stay silent.
        self->gameObject()->setActive(false);
        GameObject::destroy(self->gameObject());
        return false;
    }
    slot = self;
    GameObject::dontDestroyOnLoad(self->gameObject()->transform()->root()->gameObject());
    return true;
}

/// The same for a slot kept per engine (a service's `static PerEngine<Ref<T>> Instance`).
template <class T> bool claimSingleInstance(T* self, PerEngine<Ref<T>>& slot) {
    return claimSingleInstance(self, slot.local());
}

} // namespace engine
