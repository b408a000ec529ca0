/*
 * Restores the shared fog, ambient and sky values, and turns a distance into a fog amount using
 * whatever those values currently are.
 */
#include "engine/renderdata/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace engine {

// These repeat the header's initialisers, so a changed default must be changed in both places.
void RenderSettings::reset() {
    fog = false;
    fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    ambientLight = Color(0.2f, 0.2f, 0.2f, 1.0f);
    ambientIntensity = 1.0f;
    skyboxColor = Color(0.45f, 0.62f, 0.85f, 1.0f);
}

float RenderSettings::fogFactor(float distance) {
    if (!fog)
        return 0.0f;
    const float d = std::max(0.0f, distance);
    switch (fogMode) {
    case FogMode::Linear: {
        const float span = fogEndDistance - fogStartDistance;
        // An empty or reversed span cannot be divided by, so fog becomes a hard step at the end
        // distance.
        if (span <= 0.0f)
            return d >= fogEndDistance ? 1.0f : 0.0f;
        return std::clamp((d - fogStartDistance) / span, 0.0f, 1.0f);
    }
    case FogMode::Exponential: return 1.0f - std::exp(-fogDensity * d);
    case FogMode::ExponentialSquared: {
        const float k = fogDensity * d;
        return 1.0f - std::exp(-k * k);
    }
    }
    return 0.0f;
}

} // namespace engine
