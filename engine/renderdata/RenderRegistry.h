#pragma once
#include "engine/core/PerEngine.h"

#include <algorithm>
#include <vector>

namespace engine {

template <class T> class RenderRegistered;

/// Registry of every live render component of one kind, in creation order (copies included).
/// Components join when constructed and leave when destroyed; disabled ones stay listed.
template <class T> class RenderRegistry {
public:
    /// Calls fn(T&) for each registered component. Components of this type created inside `fn`
    /// are visited too; one destroyed inside it may make the walk skip the next one.
    template <class Fn> static void forAll(Fn &&fn) {
        auto &l = entries();
        for (std::size_t i = 0; i < l.size(); ++i)
            fn(static_cast<T &>(*l[i]));
    }
    static std::size_t size() { return entries().size(); }

private:
    friend class RenderRegistered<T>;
    static std::vector<RenderRegistered<T> *> &entries() {
        static const PerEngine<std::vector<RenderRegistered<T> *>> list;
        return list.local();
    }
};

/// Base of a render component that appears in RenderRegistry<T> for as long as it lives.
template <class T> class RenderRegistered {
protected:
    RenderRegistered() { RenderRegistry<T>::entries().push_back(this); }
    RenderRegistered(const RenderRegistered &) { RenderRegistry<T>::entries().push_back(this); }
    RenderRegistered &operator=(const RenderRegistered &) { return *this; }
    ~RenderRegistered() {
        auto &l = RenderRegistry<T>::entries();
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
};

} // namespace engine
