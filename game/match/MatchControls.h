#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/scenery/Scenery.h"

#include <glm/glm.hpp>

namespace game {

class Ball;
class CoreGame;

/// The on-screen pass button's handler: its first frame freezes the match (time scale 0.000001)
/// until the first touch; a fresh touch of the button latches the ball's `pressiPhonePassButton`.
class Pass : public engine::Component {
public:
    engine::Ref<class Ball> Ball;
    void start() override;
    void lateUpdate() override;
    /// Bound to the press of the on-screen pass button.
    void pressb() { _press = true; }

private:
    bool _press = false;
    int finger_ = -1;
};

/// The on-screen shoot button's handler: latches the ball's shoot press and its release.
class Shoott : public engine::Component {
public:
    engine::Ref<class Ball> Ball;
    void lateUpdate() override;
    /// Bound to the touch events of the on-screen shoot button.
    void OnShootHit() { _shoot = true; }
    void OnShootReleased() { released_ = true; }

private:
    bool _shoot = false;
    bool released_ = false;
    bool held_ = false;
};

/// The match camera on the controller's object: follows the ball or its owner with smoothing,
/// only in open play (and before a kick-off with a ball); holds still in every other state.
class MyCamera : public FollowCamera {
public:
    engine::Ref<class Ball> Ball;
    glm::vec3 targetOffsetPos{-14.0f, 11.0f, 0.0f};
    engine::Ref<CoreGame> coreGame;
    void start() override;
    void lateUpdate() override;

private:
    engine::Ref<engine::Transform> target;
    glm::vec3 oldPos{0.0f};
    glm::vec3 oldTarget{0.0f};
    bool hasOwner = false;
};

} // namespace game
