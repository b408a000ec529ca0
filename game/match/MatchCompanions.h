#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
class Material;
} // namespace engine

namespace game {

/// A side's name on a scene object; no behaviour.
class Team : public engine::Component {
public:
    std::string nameTeam;
};

/// The referee's whistle, set in the scene; no behaviour.
class Referee : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> whistle;
};

/// Lays a shadow sprite flat on the pitch (-90 degrees about x) after every frame, whatever its
/// parent does.
class Shadow : public engine::Component {
public:
    void lateUpdate() override;
};

/// Scrolls a material's main texture: offset (`scroll`, 0), with `scroll` lowered by frame time x
/// `speed` every frame.
class Scroll : public engine::Component {
public:
    std::shared_ptr<engine::Material> _mat;
    float speed = 0.0f;
    float scroll = 0.0f;
    void update() override;
};

/// A springy board: the ball that touches it gets an impulse of the board's forward x -25.
class SpringCollider : public engine::Component {
public:
    void onCollisionEnter(const engine::Collision& c) override;
};

/// A surface that sounds `clip` on `source` when the ball hits it faster than 2 m/s.
class MaterialSound : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> clip;
    engine::Ref<engine::AudioSource> source;
    void onCollisionEnter(const engine::Collision& c) override;
};

/// A possession trigger: a local outfield player who enters it while somebody other than a local
/// outfield player has the ball takes it.
class mypas : public engine::Component {
public:
    engine::Ref<engine::GameObject> ball;
    void onTriggerEnter(engine::Collider& other) override;
};

/// A figure that runs after `target`: once a second it decides to run (farther than 11) or rest;
/// it moves at most `rate` a frame (4 beyond 40, 0.2 beyond 15), facing the target.
class SmoothFollow : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float distance = 0.0f;
    bool run = false;
    float rate = 0.1f;
    void start() override;
    void update() override;

private:
    engine::Routine decide();
};

/// A multi-purpose trigger of the match: "boundry" sends an outfield player home, "rit" sends
/// `keeper` back to his line when the ball enters, "center" does nothing. Its first frame clears
/// the side camera's corner flag.
class campositionsetting : public engine::Component {
public:
    engine::Ref<engine::GameObject> keeper;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
