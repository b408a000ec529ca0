/*
 * Advances a pool of particles through time: update() passes the scaled frame time to simulate(),
 * which ages, moves and removes particles before adding new ones through spawn(). The play state
 * gates rate and burst births, while emit() reaches spawn() directly in whatever state the system
 * is in. A stopped system still ages its particles; a paused one freezes them. Random start values
 * are drawn from one per-system generator, so the order of the draws inside spawn() is part of
 * what makes a seed repeat.
 */
#include "engine/renderdata/ParticleSystem.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {
constexpr float kGravity = 9.81f;

std::uint64_t splitmix(std::uint64_t &state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
} // namespace

void ParticleSystem::awake() {
    // Seeded here rather than at construction so that a scene author's `randomSeed` counts and a
    // prefab copy gets its own sequence.
    seedRandom();
    if (playOnAwake)
        play();
}

void ParticleSystem::seedRandom() {
    rng_ = randomSeed != 0 ? randomSeed : Random::next();
    seeded_ = true;
}

float ParticleSystem::random01() {
    // Covers a draw made before awake(), for example through emit(); awake() seeds again
    // afterwards.
    if (!seeded_)
        seedRandom();
    // The shift keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1)
    // and never rounds up to 1.
    return static_cast<float>(splitmix(rng_) >> 40) / static_cast<float>(1ull << 24);
}

float ParticleSystem::randomRange(float lo, float hi) { return lo + (hi - lo) * random01(); }

void ParticleSystem::play() {
    // Only a pause taken while playing resumes in mid-cycle; one taken while stopped falls through
    // and starts a new cycle from time 0.
    if (state_ == State::Paused && beforePause_ == State::Playing) {
        state_ = State::Playing;
        return;
    }
    if (state_ == State::Playing)
        return;
    state_ = State::Playing;
    time_ = 0.0f;
    emitAccumulator_ = 0.0f;
    burstDone_ = false;
}

void ParticleSystem::stop(bool clearParticles) {
    state_ = State::Stopped;
    emitAccumulator_ = 0.0f;
    if (clearParticles)
        particles_.clear();
}

void ParticleSystem::pause() {
    // A second pause would otherwise store Paused in beforePause_, and play() would then restart
    // the cycle instead of resuming it.
    if (state_ == State::Paused)
        return;
    beforePause_ = state_;
    state_ = State::Paused;
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) { spawn(count); }

bool ParticleSystem::isEmitting() const { return state_ == State::Playing && (loop || time_ < duration); }

void ParticleSystem::spawn(int count) {
    // The clamp to 0 matters when maxParticles is lowered below the live count. With a cap of 1000
    // and 995 alive, a request for 10 yields 5.
    const int room = std::max(0, maxParticles - particleCount());
    count = std::min(count, room);
    if (count <= 0)
        return;
    const Transform *t = transform();
    const glm::quat rot = t ? t->rotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 origin = t ? t->position() : glm::vec3(0.0f);
    for (int i = 0; i < count; ++i) {
        glm::vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
        switch (shape) {
        case ParticleShape::Point:
        case ParticleShape::Sphere: {
            // A uniform z with a uniform angle spreads directions evenly over the sphere, without
            // bunching at the poles.
            const float z = randomRange(-1.0f, 1.0f);
            const float phi = randomRange(0.0f, glm::two_pi<float>());
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = glm::vec3(r * std::cos(phi), r * std::sin(phi), z);
            if (shape == ParticleShape::Sphere)
                pos = dir * (shapeRadius * std::cbrt(random01()));
            break;
        }
        case ParticleShape::Cone: {
            const float phi = randomRange(0.0f, glm::two_pi<float>());
            // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at
            // half the radius. The cube root above does the same for volume.
            const float rr = shapeRadius * std::sqrt(random01());
            pos = glm::vec3(rr * std::cos(phi), rr * std::sin(phi), 0.0f);
            const float tilt = glm::radians(shapeAngle) * random01();
            const float phi2 = randomRange(0.0f, glm::two_pi<float>());
            dir = glm::vec3(std::sin(tilt) * std::cos(phi2), std::sin(tilt) * std::sin(phi2), std::cos(tilt));
            break;
        }
        }
        Particle p;
        const float speed = randomRange(startSpeedMin, startSpeedMax);
        if (worldSpace) {
            p.position = origin + rot * pos;
            p.velocity = rot * dir * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        p.color = startColor;
        p.size = startSize;
        // The floor keeps lifetimes positive even if the range is zero or negative.
        p.lifetime = std::max(1e-3f, randomRange(startLifetimeMin, startLifetimeMax));
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (state_ == State::Paused || dt <= 0.0f)
        return;

    glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    // Local-space velocities are in the object's axes, so world down is rotated into them to keep
    // particles falling downwards when the object is tilted.
    if (!worldSpace && transform())
        gravity = glm::inverse(transform()->rotation()) * gravity;
    // Where a particle is and its colour are only for the eye: a headless run keeps the ages
    // (they decide when the system stops, which game code reads) and skips the rest.
    if (Application::isHeadless()) {
        for (auto &p : particles_)
            p.age += dt;
    } else {
        for (auto &p : particles_) {
            p.age += dt;
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            p.color = startColor * glm::mix(Color(1.0f), endColor, std::min(1.0f, p.normalizedAge()));
        }
    }
    // Expired particles go before any births, so the room they free under maxParticles is
    // available in the same step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle &p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (state_ != State::Playing)
        return;
    if (!burstDone_) {
        burstDone_ = true;
        spawn(burstCount);
    }
    float remaining = dt;
    while (remaining > 0.0f) {
        if (!loop && time_ >= duration)
            break;
        const float cycleLeft = std::max(0.0f, duration - time_);
        // Steps are cut at the cycle's end so each wrap fires its burst. With duration 5, time_
        // 4.9 and dt 0.3, a 0.1 step ends the cycle and 0.2 runs in the next.
        const float step = (duration > 0.0f) ? std::min(remaining, cycleLeft) : remaining;
        emitAccumulator_ += emissionRate * step;
        const int born = static_cast<int>(emitAccumulator_);
        // The fraction carries over: at 10 per second and steps of 0.25, the first gives 2 births
        // and keeps 0.5, the next gives 3.
        emitAccumulator_ -= static_cast<float>(born);
        spawn(born);
        time_ += step;
        remaining -= step;
        if (loop && duration > 0.0f && time_ >= duration) {
            time_ -= duration;
            spawn(burstCount);
        } else if (duration <= 0.0f || step <= 0.0f) {
            break;
        }
    }
    if (!loop && time_ >= duration && particles_.empty())
        state_ = State::Stopped;
}

void ParticleSystem::update() { simulate(Time::deltaTime()); }

} // namespace engine
