#pragma once
#include <cstdint>

namespace engine {

/// The engine's clocks. Game code reads them through the static accessors.
struct TimeState {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;               // scaled, clamped frame time
    float unscaledDeltaTime = 0.0f;       // real frame time
    float fixedDeltaTime = 0.02f;         // physics step length, independent of the time scale
    float maximumDeltaTime = 1.0f / 3.0f; // longest (scaled) frame time fed to one update
    double time = 0.0;                    // scaled game clock
    double unscaledTime = 0.0;            // real clock
    double fixedTime = 0.0;               // game clock at the current physics step
    double fixedAccumulator = 0.0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Static accessors of the current engine's clocks.
class Time {
public:
    /// Frame time in seconds of game time; inside a physics step, the fixed step length.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float s);
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float s);
    static float timeScale();
    /// Sets the global time scale (negative values are taken as 0).
    static void setTimeScale(float s);
    /// Game clock in seconds (inside a physics step: the step's time).
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static std::int64_t frameCount();
    static bool inFixedStep();
};

} // namespace engine
