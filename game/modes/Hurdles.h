#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "engine/renderdata/Material.h"
#include "game/menus/StaticValues.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AudioClip;
class Collider;
class Rigidbody;
struct Collision;
class GameObject;
class Text;
class Transform;
} // namespace engine

namespace game {

/// Sends a game-mode event ("LevelSelected3", "LevelCompleted3", ...) to every analytics
/// destination the game has: today the engine's own analytics. The one place to add the backend
/// handler's `SendEvents`.
void sendModeEvent(const std::string& name);

/// The hurdle level number in play and the layout drawn for it: chooses which of the scene's
/// layouts is shown (`levels[levelNum]`, layout 0 when no level was chosen; a random layout 1 to 10
/// for numbers past 10, drawn once per level at its first shot), and serves the level buttons of
/// the level menu.
class Level_manager : public engine::Component {
public:
    /// Current level (cross-scene).
    static inline auto& levelNum = StaticValues::Level_manager::levelNum;
    /// The layout drawn for a level past the last one (kept over the reloads of the level).
    static inline engine::PerEngine<int> i{1};
    /// Highest level that has a layout of its own.
    static constexpr int kLastLevel = 10;

    /// One layout per level number, 0 to 10.
    std::vector<engine::Ref<engine::GameObject>> levels;
    engine::Ref<engine::GameObject> loading;

    void start() override;
    /// A level button: chooses level `n`, shows the loading overlay and reports "LevelSelected" + n.
    /// Loading "soccer hurdles" is the button's second action.
    void setlevel(int n);
    /// The layout index for the current level and shot count (draws `i` past the last level).
    static int layoutIndex();
    /// The same level again from its first shot with no points.
    static void RetryLevel();
    /// Starts level `n` from the level menu: a fresh level (points, shots, kick cleared).
    static void beginLevel(int n);
};

/// Level menu locks: hides `locks[n]` for every n from 1 up to "unlockstatus" (the lock that opens
/// once level n is completed); the others stay shown.
class Lockmanager : public engine::Component {
public:
    /// Locks by level number (0 unused).
    std::vector<engine::Ref<engine::GameObject>> locks;
    engine::Ref<engine::GameObject> lock1;
    bool add = false;
    int U1 = 0;

    void start() override;
    void onEnable() override { refresh(); }
    /// Shows or hides the locks for the stored "unlockstatus".
    void refresh();
};

/// A target of a hurdle level: the ball touching it adds `Reward` points to the level's score;
/// once the score reaches `requiredScores` the level is complete ("Congratulation", the next
/// buttons, 50 coins per completing hit, "unlockstatus" raised the first time).
class LevelTarget : public engine::Component {
public:
    /// Points scored in the current level (cross-scene: kept over the reloads of the level).
    static inline auto& PerfectShot = StaticValues::LevelTarget::PerfectShot;
    static constexpr int kCoinsPerCompletingHit = 50;

    int requiredScores = 0;
    int Reward = 1;
    float goalkeeperRate = 0.1f;
    engine::Ref<engine::GameObject> goalkeeper;
    engine::Ref<engine::GameObject> NextButtons;
    engine::Ref<engine::Text> StatusText;
    engine::Ref<engine::Text> requireshots;
    engine::Ref<engine::Text> totalshots;
    /// Textures of the target before and after a hit, and the colours that go with them.
    std::string normal, Success;
    engine::Color normalColor{1.0f, 0.85f, 0.1f, 1.0f};
    engine::Color successColor{0.1f, 0.9f, 0.2f, 1.0f};
    engine::MaterialPtr targetMaterial;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& c) override;
    /// Something touched the target.
    void touched(engine::GameObject* other);
    bool hit() const { return hit_; }

private:
    void showComplete();
    bool hit_ = false;
};

/// The visible ball: sits on the physical ball and, once the kick happened, spins by `V`, eases
/// onto the physical ball and asks the shot camera to follow the shot.
class My_ballkick : public engine::Component {
public:
    static inline auto& kick = StaticValues::My_ballkick::kick;
    static inline auto& factor = StaticValues::My_ballkick::factor;
    static inline engine::PerEngine<engine::Ref<My_ballkick>> _instance;

    engine::Ref<engine::Transform> football;
    engine::Ref<engine::Transform> Position;
    glm::vec3 oldPos{0.0f};
    glm::vec3 playerStart_position{0.0f};
    engine::Ref<engine::GameObject> player;
    /// Spin while following, degrees per frame.
    glm::vec3 V{8.0f, 0.0f, 0.0f};

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    /// Puts the visible ball on the physical ball again.
    void resetBall();
    /// Reloads the active scene with the kick cleared.
    void Myreset();
    /// The scene's instance; a bare one is made when none exists.
    static My_ballkick* Instance();

private:
    engine::Routine placeLater();
    engine::Subscription shootSub_;
};

/// Reads the ball's way ahead: the detection planes in front of the goal trigger the keeper's
/// scripted jump ("Jumpup", "jumpmiddle", "jumplow" and a dive 0.1 s later), an obstacle just ahead
/// retags the ball "cubewall", and a plane or player touching the ball ends the keeper's glide.
class Ball_RAycast : public engine::Component {
public:
    float distance = 6.0f;
    engine::Ref<engine::GameObject> playerkeeper;
    bool once = false;
    /// Layers the rays look at (the ball's own layer left out by the scene).
    int layerMask = ~0;

    void update() override;
    /// The keeper computes its dive.
    void Dojump();
    /// Whether the scripted jump has been set off in this shot.
    bool jumped() const { return jumped_; }

private:
    engine::Routine jumpLater();
    bool jumped_ = false;
};

/// A net as a mesh: a grid of vertices in the net's local space with their normals, drawn as
/// cords between neighbours. `Goal_Script` moves the vertices; the cords follow.
class NetMesh : public engine::Component {
public:
    int columns = 13;
    int rows = 7;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    float cordWidth = 0.025f;
    engine::MaterialPtr material;

    /// Lays out a flat net of `width` x `height` in the local x-y plane, normals along -z (towards
    /// the pitch), and builds its cords.
    void build(float width, float height);
    void lateUpdate() override;
    void markDirty() { dirty_ = true; }

private:
    std::vector<std::pair<int, int>> edges_;
    std::vector<engine::Ref<engine::Transform>> cords_;
    bool dirty_ = true;
};

/// The goal's trigger volume: while the ball is inside, the net bulges where the ball presses it
/// and the ball is slowed.
class Goal_Script : public engine::Component {
public:
    engine::Ref<engine::GameObject> goalKeeper;
    engine::Ref<NetMesh> red;
    std::vector<glm::vec3> arrayOriginalVertices;
    static constexpr float kReach = 3.0f;
    static constexpr float kBallDrag = 3.0f;

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    /// One bulge step for a ball at world `ballPos` (what a physics step does while it is inside);
    /// returns whether any vertex was pushed.
    bool bulge(const glm::vec3& ballPos);

private:
    engine::Ref<engine::Rigidbody> ball_;
    bool bulging_ = false;
};

/// A flash of the net: the capsule shows when the ball enters and hides a second later.
class net_Effect : public engine::Component {
public:
    engine::Ref<engine::GameObject> myCapsule;
    void onTriggerEnter(engine::Collider& other) override;
    void disableCapsule();

private:
    engine::Routine hideLater();
};

/// Puts an obstacle at a random x on one side or the other, between the bounds and the posts.
class Wall_random_position : public engine::Component {
public:
    engine::Ref<engine::Transform> xMax, xMin;
    int i = 0;
    void start() override;
};

/// The instruction panel: hidden once its button has been pressed ("instrruction" = 1).
class instruction : public engine::Component {
public:
    void start() override;
    void INs();
};

/// The flick hint: hidden while the store's int under the active scene's name is 1.
class FlickTutorial : public engine::Component {
public:
    void start() override;
    void update() override;
};

/// Turns to look at `target` every frame.
class Goal_point_Arrow : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    void update() override;
};

/// Plays the kick sound (called from the kicker's strike).
class PLaySoundkick : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> kick;
    void playAudio();
};

/// Labels a level button after its parent in the editing tool; nothing at run time.
class Level_name : public engine::Component {
public:
    char name[32] = {};
};

/// The ball's spot of a level layout: when the layout is shown, the flick controller puts the
/// ball there for every shot of the level.
class HurdleSpot : public engine::Component {
public:
    float x = 0.0f;
    float z = -20.0f;
    void onEnable() override;
};

} // namespace game
