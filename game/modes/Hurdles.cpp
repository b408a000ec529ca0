/*
 * Runs the hurdle levels: it picks a level's layout, scores ball touches on targets, moves the
 * visible ball after the physical one, and drives the keeper, wall and net around the shot. Level
 * number, points and shot count are static, so they outlast the scene reloads between shots and
 * have to be cleared by hand for a fresh try. The ball's tag is shared state: it changes from
 * "Ball" to "cubewall" once the shot may no longer score, which is why the goal triggers accept
 * both. The net works in two steps: the goal code moves vertices during physics, and the cords
 * follow in the late update.
 */
#include "game/modes/Hurdles.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/renderdata/MeshRenderer.h"
#include "engine/ui/Widgets.h"
#include "game/menus/GameData.h"
#include "game/menus/SoundManager.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/services/PushAnalytics.h"
#include "game/shot/CameraManager.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace game {

namespace {

bool isBall(const engine::GameObject* go) { return go && go->compareTag("Ball"); }

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* label = t.get())
        label->text = s;
}

void playSfx(SOUND_NAME s) {
    if (SoundManager* sm = SoundManager::share.get())
        sm->playSoundSFX(s);
}

} // namespace

void sendModeEvent(const std::string& name) {
    sendAnalyticsEvent(name); // the engine's analytics and the backend
}

// ---- Level_manager ----

int Level_manager::layoutIndex() {
    if (levelNum > kLastLevel) {
        // A level past the last layout plays a random one, the same for all its shots: the draw
        // happens at the first shot and the reloads after it keep it.
        if (SimpleMatchLogic::_count == 0)
            i = engine::Random::range(1, kLastLevel + 1);
        return i;
    }
    // Levels with a layout of their own use their number as the index: level 3 gives 3, and a
    // negative number gives 0.
    return std::max<int>(levelNum, 0);
}

void Level_manager::start() {
    // In the main menu, and on a level menu without layouts, it only serves the level buttons.
    if (engine::SceneManager::activeSceneName() == "MainMenu" || levels.empty())
        return;
    // Asked once and kept, because at the first shot of a level past the last layout every call
    // would draw a new random one.
    const int index = layoutIndex();
    for (std::size_t n = 0; n < levels.size(); ++n)
        if (engine::GameObject* go = levels[n].get())
            go->setActive(static_cast<int>(n) == index);
    // With an index outside the list or an empty slot the loop above has switched every existing
    // layout off, so the warning is the only sign of it.
    if (index < 0 || static_cast<std::size_t>(index) >= levels.size() ||
        !levels[static_cast<std::size_t>(index)])
        engine::Log::warning(
            engine::str("Level_manager: no layout for level ", levelNum, " (layout ", index, ")"));
    TB_TRACE("LevelStart", {"level", engine::Trace::v(levelNum)}, {"layout", engine::Trace::v(index)},
             {"shot", engine::Trace::v(SimpleMatchLogic::_count + 1)},
             {"points", engine::Trace::v(LevelTarget::PerfectShot)});
}

// Only stores the choice and shows the loading object; it neither loads a scene nor clears the
// points, which is left to beginLevel().
void Level_manager::setlevel(int n) {
    levelNum = n;
    if (engine::GameObject* l = loading.get())
        l->setActive(true);
    TB_TRACE("LevelSelected", {"level", engine::Trace::v(n)});
    sendModeEvent("LevelSelected" + std::to_string(n));
}

// Clears what would otherwise carry over from the previous try. The time scale is set as well, so
// the level runs at normal speed even if it had been changed before.
void Level_manager::beginLevel(int n) {
    SimpleMatchLogic::ResetValues();
    LevelTarget::PerfectShot = 0;
    My_ballkick::kick = false;
    My_ballkick::factor = 0.1f;
    levelNum = n;
    engine::Time::setTimeScale(1.0f);
}

// The reset comes before the load, so the new scene's start methods already read zero points.
void Level_manager::RetryLevel() {
    beginLevel(levelNum);
    engine::SceneManager::loadScene("soccer hurdles");
}

// ---- Lockmanager ----

void Lockmanager::start() { refresh(); }

// Lock n shows while n is above the saved level: with 3 saved, locks 1 to 3 are hidden and 4
// onwards show. The loop begins at 1, so slot 0 stays as the scene set it.
void Lockmanager::refresh() {
    const int unlocked = engine::Prefs::getInt("unlockstatus");
    for (std::size_t n = 1; n < locks.size(); ++n)
        if (engine::GameObject* lock = locks[n].get())
            lock->setActive(static_cast<int>(n) > unlocked);
}

// ---- LevelTarget ----

void LevelTarget::start() {
    // Undoes the success look that touched() writes into the material, in case the material still
    // carries it from an earlier shot.
    if (targetMaterial) {
        targetMaterial->mainTexture = normal;
        targetMaterial->color = normalColor;
    }
    // If several targets name the same keeper, the last one to start decides its rate.
    if (engine::GameObject* gk = goalkeeper.get())
        if (auto* jump = gk->getComponent<MyKeeperJump>())
            jump->rate = goalkeeperRate;
    setText(requireshots, std::to_string(requiredScores));
    setText(totalshots, std::to_string(PerfectShot));
    // Points carry over between shots, so a level that is already complete shows its result again
    // here, without paying coins.
    if (requiredScores - PerfectShot <= 0)
        showComplete();
}

void LevelTarget::showComplete() {
    setText(StatusText, "Congratulation");
    if (engine::GameObject* b = NextButtons.get())
        b->setActive(true);
}

void LevelTarget::onTriggerEnter(engine::Collider& other) { touched(other.gameObject()); }

void LevelTarget::onCollisionEnter(const engine::Collision& c) { touched(c.gameObject); }

void LevelTarget::touched(engine::GameObject* other) {
    if (!isBall(other))
        return;
    // One shot scores on one target only.
    other->setTag("cubewall");
    playSfx(SOUND_NAME::hurdles);
    PerfectShot += Reward;
    hit_ = true;
    if (targetMaterial) {
        targetMaterial->mainTexture = Success;
        targetMaterial->color = successColor;
    }
    setText(totalshots, std::to_string(PerfectShot));
    // This can fall below zero: 80 points plus a Reward of 30 against 100 required leaves -10,
    // which counts as complete.
    const int remaining = requiredScores - PerfectShot;
    engine::Log::info(engine::str("perfect Shot is ", PerfectShot));
    engine::Log::info(engine::str("Diffrence is ", remaining));
    const int level = Level_manager::levelNum;
    bool unlocked = false;
    // Holds for the completing touch and for every scoring touch after it, so each of those pays
    // coins again.
    if (remaining <= 0) {
        showComplete();
        GameData::addCoins(kCoinsPerCompletingHit);
        // The saved level only rises: completing level 2 with 5 already saved changes nothing and
        // sends no event.
        if (engine::Prefs::getInt("unlockstatus") < level) {
            engine::Prefs::setInt("unlockstatus", level);
            sendModeEvent("LevelCompleted" + std::to_string(level));
            unlocked = true;
        }
    }
    TB_TRACE("TargetHit", {"target", engine::Trace::v(name())}, {"reward", engine::Trace::v(Reward)},
             {"points", engine::Trace::v(PerfectShot)}, {"required", engine::Trace::v(requiredScores)},
             {"complete", engine::Trace::v(remaining <= 0)}, {"unlocked", engine::Trace::v(unlocked)});
}

// ---- My_ballkick ----

void My_ballkick::awake() { _instance = this; }

void My_ballkick::start() {
    if (engine::GameObject* p = player.get())
        playerStart_position = p->transform()->localPosition();
    factor = 0.1f;
    startRoutine(placeLater());
    // The kick is what sets the visible ball free; the player's kicker sets it too at its strike.
    shootSub_ = Shoot::EventShoot.subscribe([] { kick = true; });
}

void My_ballkick::onDestroy() { shootSub_.reset(); }

// The short wait lets the copy pick up a position that the physical ball is given after this
// component's start().
engine::Routine My_ballkick::placeLater() {
    co_await engine::wait::seconds(0.005);
    resetBall();
}

void My_ballkick::resetBall() {
    if (engine::Transform* f = football.get()) {
        transform()->setPosition(f->position());
        oldPos = f->position();
    }
}

void My_ballkick::update() {
    if (!kick)
        return;
    // Lasts only when there is no football; otherwise the rotation is replaced further down.
    transform()->rotate(V);
    // From the first frame after the kick, 0.1 becomes 1, so the mix below lands exactly on the
    // football's position and the visible ball follows without lag.
    if (factor < 1.0f)
        factor = 1.0f;
    if (engine::GameObject* cm = engine::GameObject::find("CameraManager"))
        if (auto* manager = cm->getComponent<CameraManager>())
            manager->MoveCameraWhenShoot();
    engine::Transform* f = football.get();
    if (!f)
        return;
    transform()->setRotation(f->rotation());
    const float t = std::clamp<float>(factor, 0.0f, 1.0f);
    transform()->setPosition(glm::mix(transform()->position(), f->position(), t));
}

// Both values outlive the load. A kick left true would make the new scene's ball start following
// before any shot.
void My_ballkick::Myreset() {
    engine::SceneManager::loadScene(engine::SceneManager::activeSceneName());
    kick = false;
    factor = 0.1f;
}

// The fallback object has no football or player, so its update() has nothing to follow until they
// are set.
My_ballkick* My_ballkick::Instance() {
    if (My_ballkick* k = _instance.get())
        return k;
    return engine::GameObject::create("My_ballkick")->addComponent<My_ballkick>();
}

// ---- Ball_RAycast ----

void Ball_RAycast::update() {
    engine::GameObject* keeper = playerkeeper.get();
    const glm::vec3 from = transform()->position();
    // All three checks below share this ray, with reaches of 0.1, 1 and `distance`. It points
    // along +z whatever way the ball is flying.
    const engine::Ray ray{from, glm::vec3(0.0f, 0.0f, 1.0f)};
    engine::RaycastHit hit;
    // Trigger colliders count as hits too, so a plane that does not block the ball is still
    // noticed.
    const auto q = engine::QueryTriggers::Collide;
    // At close range only the MyKeeperJump component is removed; the keeper object stays, and
    // later frames find no component and do nothing.
    if (engine::Physics::raycast(ray, hit, 0.1f, layerMask, q) && hit.gameObject) {
        const std::string& t = hit.gameObject->tag();
        if (keeper && (t == "endup" || t == "endmiddle" || t == "endlow" || t == "Player"))
            if (auto* jump = keeper->getComponent<MyKeeperJump>())
                engine::GameObject::destroy(jump);
    }
    // The ball takes the wall's tag before reaching it, so isBall() fails from then on and a
    // target touched afterwards gives no points.
    if (engine::Physics::raycast(ray, hit, 1.0f, layerMask, q) && hit.gameObject &&
        hit.gameObject->compareTag("cubewall")) {
        gameObject()->setTag("cubewall");
        if (auto* a = hit.gameObject->getComponent<engine::Animator>())
            if (a->hasParameter("wall"))
                a->setBool("wall", true);
    }
    if (jumped_ || !keeper)
        return;
    if (engine::Physics::raycast(ray, hit, distance, layerMask, q) && hit.gameObject) {
        const std::string& t = hit.gameObject->tag();
        // The plane's tag chooses the animation flag: "endlow" sets "jumplow". Any other tag
        // leaves jumped_ false, so the next frame tries again.
        const char* flag = t == "endup"       ? "Jumpup"
                           : t == "endmiddle" ? "jumpmiddle"
                           : t == "endlow"    ? "jumplow"
                                              : nullptr;
        if (!flag)
            return;
        if (auto* a = keeper->getComponent<engine::Animator>())
            if (a->hasParameter(flag))
                a->setBool(flag, true);
        // One scripted jump per shot: the planes stay ahead of the ball for many frames.
        jumped_ = true;
        TB_TRACE("KeeperScriptedJump", {"plane", engine::Trace::v(t)});
        startRoutine(jumpLater());
    }
}

// The animation flag is already set when this starts; the jump itself is worked out 0.1 seconds
// later.
engine::Routine Ball_RAycast::jumpLater() {
    co_await engine::wait::seconds(0.1);
    Dojump();
}

void Ball_RAycast::Dojump() {
    if (engine::GameObject* keeper = playerkeeper.get())
        if (auto* gk = keeper->getComponent<GoalKeeper>())
            gk->CalculateJump();
}

// ---- NetMesh ----

void NetMesh::build(float width, float height) {
    vertices.clear();
    normals.clear();
    edges_.clear();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Vertices are spread evenly and centred on x = 0: width 4 with 5 columns gives -2,
            // -1, 0, 1, 2. Rows and columns must each be at least 2, since the divisors are the
            // counts minus one.
            const float x = -0.5f * width + width * static_cast<float>(c) / static_cast<float>(columns - 1);
            const float y = height * static_cast<float>(r) / static_cast<float>(rows - 1);
            vertices.emplace_back(x, y, 0.0f);
            // Goal_Script::bulge() reads these normals to tell which side of the net the ball is
            // on.
            normals.emplace_back(0.0f, 0.0f, -1.0f);
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Vertices are numbered row by row. With 4 columns, row 1, column 2 is vertex 6,
            // joined to 7 beside it and 10 above it. Linking only right and up gives each
            // neighbouring pair one edge.
            const int v = r * columns + c;
            if (c + 1 < columns)
                edges_.emplace_back(v, v + 1);
            if (r + 1 < rows)
                edges_.emplace_back(v, v + columns);
        }
    // Cords of an earlier build are removed first, or a second call would leave two sets in the
    // scene.
    for (auto& cord : cords_)
        if (engine::Transform* t = cord.get())
            engine::GameObject::destroy(t->gameObject());
    cords_.clear();
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        auto* go = engine::GameObject::create("NetCord", gameObject());
        auto* r = go->addComponent<engine::MeshRenderer>();
        r->mesh = engine::PrimitiveMesh::Box;
        r->castShadows = false;
        if (material)
            r->setSharedMaterial(material);
        // Added in the order of edges_, so both lists share an index; lateUpdate() depends on
        // that.
        cords_.emplace_back(go->transform());
    }
    dirty_ = true;
}

// Moves the cords at most once a frame, however many physics steps have marked the net dirty since
// the last one.
void NetMesh::lateUpdate() {
    if (!dirty_)
        return;
    dirty_ = false;
    for (std::size_t e = 0; e < edges_.size() && e < cords_.size(); ++e) {
        engine::Transform* t = cords_[e].get();
        if (!t)
            continue;
        const glm::vec3 a = vertices[static_cast<std::size_t>(edges_[e].first)];
        const glm::vec3 b = vertices[static_cast<std::size_t>(edges_[e].second)];
        const glm::vec3 d = b - a;
        const float len = glm::length(d);
        t->setLocalPosition(0.5f * (a + b));
        // Turns the box's z axis along the edge. An edge of almost no length has no direction to
        // divide out, so it gets the identity rotation.
        t->setLocalRotation(len > 1e-6f ? glm::rotation(glm::vec3(0.0f, 0.0f, 1.0f), d / len)
                                        : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // The extra cordWidth carries the box half a width past each end, so cords overlap where
        // they meet: length 0.5 and width 0.02 give 0.52.
        t->setLocalScale(glm::vec3(cordWidth, cordWidth, len + cordWidth));
    }
}

// ---- Goal_Script ----

void Goal_Script::start() {
    // The rest shape that bulge() measures from. The net has to be built before this runs, because
    // bulge() does nothing when the vertex counts differ.
    if (NetMesh* net = red.get())
        arrayOriginalVertices = net->vertices;
}

void Goal_Script::onTriggerEnter(engine::Collider& other) {
    // The ball may carry "cubewall" by now (it scored on a target on its way).
    engine::GameObject* go = other.gameObject();
    if (go && (go->compareTag("Ball") || go->compareTag("cubewall")))
        if (engine::Rigidbody* rb = other.attachedRigidbody(); rb && !rb->isKinematic()) {
            // Only a body moved by physics is followed. Clearing bulging_ lets each entry into the
            // goal trace its first contact once.
            ball_ = rb;
            bulging_ = false;
        }
}

// Other bodies leaving do not end the following. Once the ball has left, bulge() is no longer
// called, so the net keeps its last shape.
void Goal_Script::onTriggerExit(engine::Collider& other) {
    if (ball_ && other.attachedRigidbody() == ball_.get())
        ball_ = nullptr;
}

void Goal_Script::fixedUpdate() {
    engine::Rigidbody* rb = ball_.get();
    if (!rb)
        return;
    // Drag is applied only when at least one vertex is pushed, so a ball inside the goal but short
    // of the net still flies with its former drag.
    if (bulge(rb->position())) {
        rb->setDrag(kBallDrag);
        if (!bulging_) {
            bulging_ = true;
            const glm::vec3 p = rb->position();
            TB_TRACE("NetBulge", {"x", engine::Trace::v(p.x)}, {"y", engine::Trace::v(p.y)});
        }
    }
}

// Works out every vertex from the rest shape, not from its current place, so pushes do not add up
// from step to step. Returns whether any vertex was pushed.
bool Goal_Script::bulge(const glm::vec3& ballPos) {
    NetMesh* net = red.get();
    if (!net || net->vertices.size() != arrayOriginalVertices.size())
        return false;
    engine::Transform* nt = net->transform();
    const glm::vec3 ballLocal = nt->inverseTransformPoint(ballPos);
    bool pushed = false;
    for (std::size_t v = 0; v < arrayOriginalVertices.size(); ++v) {
        const glm::vec3 rest = arrayOriginalVertices[v];
        const float d = glm::distance(nt->transformPoint(rest), ballPos);
        const glm::vec3 n = v < net->normals.size() ? net->normals[v] : glm::vec3(0.0f, 0.0f, -1.0f);
        // The ball must be near the vertex and on the side its normal faces. With normal (0, 0,
        // -1), a ball 0.2 towards -z gives 0.2 and pushes; one 0.2 towards +z gives -0.2 and does
        // not.
        if (d < kReach && glm::dot(ballLocal - rest, n) > 0.0f) {
            // In an unscaled net the vertex moves d / (d + 0.1) towards the ball: 0.5 at distance
            // 0.1, 0.8 at 0.4. The added 0.1 also keeps the divisor above zero when the ball sits
            // on the vertex.
            net->vertices[v] = rest + (ballLocal - rest) / (d + 0.1f);
            pushed = true;
        } else {
            net->vertices[v] = rest;
        }
    }
    // Marked even when nothing was pushed, so that vertices just put back to rest are drawn there
    // too.
    net->markDirty();
    return pushed;
}

// ---- net_Effect ----

void net_Effect::onTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (!go || !(go->compareTag("Ball") || go->compareTag("cubewall")))
        return;
    if (engine::GameObject* c = myCapsule.get())
        c->setActive(true);
    // A running timer is not cancelled by another entry, so the first one to end hides the
    // capsule.
    startRoutine(hideLater());
}

engine::Routine net_Effect::hideLater() {
    co_await engine::wait::seconds(1.0);
    disableCapsule();
}

void net_Effect::disableCapsule() {
    if (engine::GameObject* c = myCapsule.get())
        c->setActive(false);
}

// ---- random placement ----

void Wall_random_position::start() {
    glm::vec3 p = transform()->localPosition();
    // The draw gives 0 or 1, which picks one of two separate x ranges.
    if (engine::Random::range(0, 2) == 1) {
        const float lo = xMin ? xMin->localPosition().x : 5.13f;
        // The ends are sorted because xMin may lie on either side of 5.13: at 6 the range is 5.13
        // to 6. Without xMin both ends are 5.13.
        p.x = engine::Random::range(std::min(5.13f, lo), std::max(5.13f, lo));
    } else {
        const float hi = xMax ? xMax->localPosition().x : 2.87f;
        p.x = engine::Random::range(std::min(hi, 2.87f), std::max(hi, 2.87f));
    }
    transform()->setLocalPosition(p);
}

// ---- tutorials ----

void instruction::start() {
    if (engine::Prefs::getInt("instrruction") == 1)
        gameObject()->setActive(false);
}

void instruction::INs() {
    engine::Prefs::setInt("instrruction", 1);
    gameObject()->setActive(false);
}

void FlickTutorial::start() { update(); }

// Checked every frame because the preference, stored under the scene's name, may be set to 1 while
// the tutorial is showing.
void FlickTutorial::update() {
    if (engine::Prefs::getInt(engine::SceneManager::activeSceneName()) == 1)
        gameObject()->setActive(false);
}

// ---- small companions ----

void Goal_point_Arrow::update() {
    if (engine::GameObject* t = target.get())
        transform()->lookAt(t->transform()->position());
}

void PLaySoundkick::playAudio() {
    if (auto* src = getComponent<engine::AudioSource>())
        src->playOneShot(kick);
}

// Runs whenever the object is switched on. Shoot must have published itself by then, or the spot
// is not handed over.
void HurdleSpot::onEnable() {
    if (Shoot* s = Shoot::share.get())
        s->setFixedSpot(x, z);
}

} // namespace game
