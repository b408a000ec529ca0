#pragma once
#include <cstdint>

namespace engine {

/// The one seeded random source of the game. Deterministic for a seed on every platform.
/// Float ranges include both ends; integer ranges include the lower and exclude the upper end.
class Random {
public:
    /// Reseeds the global source.
    static void seed(std::uint64_t s);
    /// Uniform float in [lo, hi] (both ends included). lo > hi is swapped.
    static float range(float lo, float hi);
    /// Uniform integer in [lo, hi); returns lo when hi <= lo.
    static int range(int lo, int hi);
    /// Uniform float in [0, 1].
    static float value();
    /// Raw 64 random bits.
    static std::uint64_t next();
};

} // namespace engine
