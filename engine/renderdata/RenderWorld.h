#pragma once
#include "engine/core/Engine.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Figure.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/renderdata/ParticleSystem.h"
#include "engine/renderdata/RenderRegistry.h"
#include "engine/renderdata/Trails.h"

#include <vector>

namespace engine {

/// What the renderer walks each frame. "Live" means: the component is enabled, its object is
/// active in the hierarchy and neither is destroyed; drawables also need their `visible` flag.
/// The `each` forms allocate nothing; the list forms return a new vector.
class RenderWorld {
public:
    /// Live cameras sorted by depth (creation order among equal depths).
    static std::vector<Camera *> cameras() { return Camera::allCameras(); }
    static std::vector<MeshRenderer *> meshRenderers() { return list<MeshRenderer>(); }
    static std::vector<Figure *> figures() { return list<Figure>(); }
    static std::vector<TrailRenderer *> trails() { return list<TrailRenderer>(); }
    static std::vector<LineRenderer *> lines() { return list<LineRenderer>(); }
    static std::vector<ParticleSystem *> particleSystems() { return list<ParticleSystem>(); }
    static std::vector<Light *> lights() { return list<Light>(); }

    /// Whether a component should be drawn this frame.
    template <class T> static bool isLive(const T *t) {
        if (!t || t->destroyed() || !t->isActiveAndEnabled())
            return false;
        if constexpr (requires { t->visible; })
            return t->visible;
        return true;
    }
    /// Calls fn(T&) for each live component of type T, in creation order.
    template <class T, class Fn> static void each(Fn &&fn) {
        RenderRegistry<T>::forAll([&](T &t) {
            if (isLive(&t))
                fn(t);
        });
    }
    template <class T> static std::vector<T *> list() {
        std::vector<T *> out;
        each<T>([&](T &t) { out.push_back(&t); });
        return out;
    }
};

/// The render-data system: puts RenderSettings back to defaults when a scene unloads. Trails and
/// particles advance in their own component hooks; drawing is the desktop renderer's.
class RenderDataSystem : public System {
public:
    void sceneUnloading() override;
};

} // namespace engine
