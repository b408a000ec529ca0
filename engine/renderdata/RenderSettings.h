#pragma once
#include "engine/core/Geometry.h"
#include "engine/core/PerEngine.h"

namespace engine {

/// How fog thickens with distance d: Linear blends from fogStartDistance to fogEndDistance;
/// Exponential is 1 - exp(-density * d); ExponentialSquared is 1 - exp(-(density * d)^2).
enum class FogMode { Linear, Exponential, ExponentialSquared };

/// The scene's lighting and fog, read by the renderer each frame: the current engine's, so a new
/// engine starts from the defaults. Like the rest of a scene's look these go back to their
/// defaults when a scene is unloaded (RenderDataSystem); scene builders set them. A colour's
/// channels are reached through `->` (`RenderSettings::fogColor->r`).
struct RenderSettings {
    static inline PerEngine<bool> fog{false};
    static inline PerEngine<Color> fogColor{Color{0.5f, 0.5f, 0.5f, 1.0f}};
    static inline PerEngine<FogMode> fogMode{FogMode::ExponentialSquared};
    static inline PerEngine<float> fogDensity{0.01f};
    static inline PerEngine<float> fogStartDistance{0.0f};
    static inline PerEngine<float> fogEndDistance{300.0f};
    static inline PerEngine<Color> ambientLight{Color{0.2f, 0.2f, 0.2f, 1.0f}};
    static inline PerEngine<float> ambientIntensity{1.0f};
    /// Flat sky colour for cameras that clear with the skybox.
    static inline PerEngine<Color> skyboxColor{Color{0.45f, 0.62f, 0.85f, 1.0f}};

    /// Puts every value back to its default.
    static void reset();
    /// Fog amount in [0, 1] at a distance in metres for the current settings (0 when fog is off).
    static float fogFactor(float distance);
};

} // namespace engine
