#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/renderdata/Material.h"
#include "engine/renderdata/RenderRegistry.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

/// One live particle (world space unless the system simulates in local space).
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    Color color{1.0f};
    float size = 1.0f;
    /// Seconds lived so far and the total lifetime.
    float age = 0.0f;
    float lifetime = 1.0f;
    /// 0 at birth, 1 at death.
    float normalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

/// Where new particles start and which way they fly.
enum class ParticleShape {
    Point,  ///< at the origin, in random directions
    Sphere, ///< inside a sphere of `shapeRadius`, flying outwards
    Cone,   ///< from a disc of `shapeRadius`, within `shapeAngle` degrees of forward (+z)
};

/// A small headless particle effect (goal confetti, ball hits, sparks). Simulated in the
/// component's update with the scaled frame time: particles are born by `emissionRate` while
/// playing (and by `emit(n)` at any time), move with their velocity plus gravity, and die at the
/// end of their lifetime. Random start values come from the system's own generator, seeded from
/// engine::Random when the component is created (or from `randomSeed` when non-zero), so runs
/// repeat for a seed.
class ParticleSystem : public Component, public RenderRegistered<ParticleSystem> {
public:
    /// Seconds of one emission cycle; a non-looping system stops emitting after it.
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    /// Lifetime range of a new particle, seconds (min, max; equal for a constant).
    float startLifetimeMin = 5.0f;
    float startLifetimeMax = 5.0f;
    /// Speed range of a new particle, metres per second.
    float startSpeedMin = 5.0f;
    float startSpeedMax = 5.0f;
    float startSize = 1.0f;
    Color startColor{1.0f};
    /// Colour multiplied in at the end of life (linear over the lifetime); white keeps the start.
    Color endColor{1.0f};
    /// Multiple of 9.81 m/s^2 pulling particles down (-y).
    float gravityModifier = 0.0f;
    /// Particles born per second while playing.
    float emissionRate = 10.0f;
    /// Particles born at the start of each cycle.
    int burstCount = 0;
    /// Live particles are capped at this; extra births are dropped.
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;
    /// Particles stay at world positions (true) or move with the object (false).
    bool worldSpace = true;
    /// Seed of the system's generator; 0 takes one from engine::Random at creation.
    std::uint64_t randomSeed = 0;
    MaterialPtr sharedMaterial;

    /// Starts (or restarts after stop) emitting; resumes when paused.
    void play();
    /// Stops emitting; live particles live out their lifetime. With `clearParticles` they vanish.
    void stop(bool clearParticles = false);
    /// Freezes emission and particles until play().
    void pause();
    /// Removes every live particle (emission state unchanged).
    void clear();
    /// Emits `count` particles now, whether playing or not.
    void emit(int count);

    /// Playing: emitting, or a non-looping cycle ended while particles still live.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    /// Playing or having live particles.
    bool isAlive() const { return isPlaying() || !particles_.empty(); }
    /// Whether new particles are still being born by the rate (playing within the cycle).
    bool isEmitting() const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle> &particles() const { return particles_; }
    /// Seconds into the current cycle.
    float time() const { return time_; }

    /// Advances by `dt` seconds (the update hook calls it with the frame time).
    void simulate(float dt);

    void awake() override;
    void update() override;

private:
    enum class State { Stopped, Playing, Paused };
    void seedRandom();
    float random01();
    float randomRange(float lo, float hi);
    void spawn(int count);

    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    State beforePause_ = State::Stopped;
    float time_ = 0.0f;
    float emitAccumulator_ = 0.0f;
    bool burstDone_ = false;
    std::uint64_t rng_ = 0;
    bool seeded_ = false;
};

} // namespace engine
