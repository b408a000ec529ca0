#pragma once
#include "engine/core/Geometry.h"

namespace engine {

/// How fog thickens with distance d: Linear blends from fogStartDistance to fogEndDistance;
/// Exponential is 1 - exp(-density * d); ExponentialSquared is 1 - exp(-(density * d)^2).
enum class FogMode { Linear, Exponential, ExponentialSquared };

/// The scene's lighting and fog, read by the renderer each frame. Like the rest of a scene's
/// look these go back to their defaults when a scene is unloaded (RenderDataSystem) and on
/// Engine::resetStatics; scene builders set them.
struct RenderSettings {
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    static inline float ambientIntensity = 1.0f;
    /// Flat sky colour for cameras that clear with the skybox.
    static inline Color skyboxColor{0.45f, 0.62f, 0.85f, 1.0f};

    /// Puts every value back to its default.
    static void reset();
    /// Fog amount in [0, 1] at a distance in metres for the current settings (0 when fog is off).
    static float fogFactor(float distance);
};

} // namespace engine
