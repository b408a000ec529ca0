#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {

class GameObject;

/// Ease curves: f(0) = 0 and f(1) = 1 (OutBack overshoots on the way; Punch is a decaying shake
/// that starts and ends at 0, so a punch tween ends back where it started).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
    OutBounce,
    Punch,
};

/// The eased value of progress `t` (clamped to [0, 1]).
float evaluateEase(Ease e, float t);

/// How a looping tween starts its next cycle: from the start again, or back the other way.
enum class LoopType { Restart, PingPong };

/// How a path tween goes through its points.
enum class PathType { Linear, CatmullRom };

/// A handle on a running tween; the setters chain and may be called in the frame the tween was
/// created (before it first advances). Every call on a finished, cancelled or empty handle does
/// nothing. Handles are cheap to copy.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : id_(id) {}

    TweenHandle& ease(Ease e);
    /// Waits `seconds` (on the tween's clock) before starting; start values of moveTo, scaleTo,
    /// rotateTo, path and lookAt are taken when the wait ends.
    TweenHandle& delay(float seconds);
    /// Plays `cycles` times in all (1 = once, the default; -1 = forever). With PingPong every
    /// other cycle runs backwards, so loops(2, PingPong) goes there and back.
    TweenHandle& loops(int cycles, LoopType type = LoopType::Restart);
    /// Called once when the last cycle ends (never for endless loops, cancelled tweens or tweens
    /// whose object died). It may start or cancel tweens.
    TweenHandle& onComplete(std::function<void()> fn);
    /// Runs on real time (unaffected by the time scale) instead of game time.
    TweenHandle& realTime(bool on = true);

    /// Still running or waiting.
    bool isActive() const;
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return isActive(); }
    /// Stops the tween where it is; no completion call.
    void cancel();

private:
    std::uint64_t id_ = 0;
};

/// Tweens: values and object properties moved smoothly over time by the TweenSystem in the frame's
/// update stage (after the components' update), on game time unless set to real time. A tween with
/// an owner object stops silently (no callback) when the owner is destroyed and pauses while it is
/// inactive. On its last frame a tween sets exactly its end value. Tweens without an owner are
/// cancelled when a scene is unloaded. Without an installed TweenSystem these calls log one warning
/// and return an empty handle. `seconds` <= 0 finishes on the first update.
class Tween {
public:
    /// Calls `fn` with values from `from` to `to`.
    static TweenHandle value(GameObject* owner, float from, float to, float seconds,
                             std::function<void(float)> fn);
    static TweenHandle value(GameObject* owner, const glm::vec3& from, const glm::vec3& to, float seconds,
                             std::function<void(const glm::vec3&)> fn);
    static TweenHandle color(GameObject* owner, const Color& from, const Color& to, float seconds,
                             std::function<void(const Color&)> fn);
    /// Moves the object's world position (or local position) to `target`.
    static TweenHandle moveTo(GameObject* go, const glm::vec3& target, float seconds);
    static TweenHandle moveLocalTo(GameObject* go, const glm::vec3& target, float seconds);
    /// Local scale to `target`.
    static TweenHandle scaleTo(GameObject* go, const glm::vec3& target, float seconds);
    /// World rotation to `target` (shortest-path slerp), or to Euler degrees.
    static TweenHandle rotateTo(GameObject* go, const glm::quat& target, float seconds);
    static TweenHandle rotateTo(GameObject* go, const glm::vec3& eulerDegrees, float seconds);
    /// Moves the world position from where the object is through `points` in order, evenly in
    /// arc length; Catmull-Rom passes through every point smoothly. With `orientToPath` the object
    /// faces along the path.
    static TweenHandle path(GameObject* go, std::vector<glm::vec3> points, float seconds,
                            PathType type = PathType::CatmullRom, bool orientToPath = false);
    /// Turns the object (about every axis, keeping world up) to face a world point, or a target
    /// object that may keep moving (a destroyed target leaves the last known point).
    static TweenHandle lookAt(GameObject* go, const glm::vec3& point, float seconds);
    static TweenHandle lookAt(GameObject* go, GameObject* target, float seconds);
    /// Shakes the local position / scale by `amount` and settles back (Ease::Punch).
    static TweenHandle punchPosition(GameObject* go, const glm::vec3& amount, float seconds);
    static TweenHandle punchScale(GameObject* go, const glm::vec3& amount, float seconds);

    static void cancel(TweenHandle& h);
    /// Cancels every tween owned by `go` (no callbacks).
    static void cancelAll(GameObject* go);
    /// Cancels every tween.
    static void cancelEverything();
    /// Whether `go` owns a running or waiting tween.
    static bool isTweening(GameObject* go);
    /// Running or waiting tweens.
    static int count();
};

/// Runs the tweens. Install one per engine (`engine.addSystem(std::make_unique<TweenSystem>())`).
class TweenSystem : public System {
public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void update(float dt) override;
    void sceneUnloading() override;

    struct Data;
    /// Engine side of the facade.
    Data* find(std::uint64_t id);
    std::uint64_t add(std::unique_ptr<Data> d);
    std::vector<std::unique_ptr<Data>>& all() { return tweens_; }

private:
    std::vector<std::unique_ptr<Data>> tweens_;
    std::uint64_t nextId_ = 0;
};

} // namespace engine
