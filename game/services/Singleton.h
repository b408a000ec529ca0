#pragma once
#include "engine/core/Component.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace game {

/// Base of the services that live for the whole run. The first `T` created claims `Instance`
/// and survives scene loads; a later copy destroys its whole scene object when it is created.
/// Derived classes put their own creation work in `singletonAwake`, which runs on the winner only.
template <class T> class Singleton : public engine::Component {
public:
    /// The one live instance, or empty before it was created (and after it was destroyed).
    static T* Instance() { return instance_.get(); }

    void awake() override {
        if (!engine::claimSingleInstance(static_cast<T*>(this), instance_))
            return;
        singletonAwake();
    }

protected:
    virtual void singletonAwake() {}

private:
    static inline engine::PerEngine<engine::Ref<T>> instance_;
};

} // namespace game
