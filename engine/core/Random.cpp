/*
 * Draws random numbers from four 64-bit words held in the current EngineState, so the sequence
 * belongs to that state. Seeding fills the words and next() advances them; the float and integer
 * helpers build on next(), so an added or dropped draw shifts the results that follow.
 */
#include "engine/core/Random.h"

#include "engine/core/EngineState.h"

#include <utility>

namespace engine {
namespace {
// splitmix64 seeding into xoshiro256**: small, fast and identical everywhere.

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::seed(std::uint64_t s) {
    // splitmix advances s by reference, so the words differ from one another even for seed 0.
    for (auto& v : EngineState::current().random)
        v = splitmix(s);
}

std::uint64_t Random::next() {
    auto& s = EngineState::current().random;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that 1.0 itself can come out.
    const auto bits = static_cast<std::uint32_t>(next() >> 40);
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::range(float lo, float hi) {
    if (lo > hi)
        std::swap(lo, hi);
    return lo + (hi - lo) * value();
}

int Random::range(int lo, int hi) {
    // An empty range returns before next() and leaves the sequence where it was.
    if (hi <= lo)
        return lo;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // For range(3, 8) the span is 5, so a draw of 12 gives 3 + 12 % 5 = 5.
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

} // namespace engine
