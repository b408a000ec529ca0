#include "game/match/Ball.h"

#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/TouchButton.h"
#include "engine/physics/Physics.h"
#include "game/match/CoreGame.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/MatchHud.h"
#include "game/match/MatchUtil.h"
#include "game/match/Player.h"
#include "game/menus/PauseScript.h"

namespace game {
namespace {
using engine::GameObject;
using engine::Ref;
using engine::Trace;

// A carried ball is pulled, each physics step, this share of the way to its carrier's touch:
// a firm pull keeps it at his feet when he runs or turns instead of trailing or running on.
constexpr float kDribbleFollow = 0.7f;
// The carrier's touch: how far in front of him the ball is kept, just clear of his body
// (0.35) and the ball's own size (0.11).
constexpr float kDribbleTouchMetres = 0.6f;
constexpr float kPassPull = 2.5f;
constexpr float kPassTimeScale = 0.6f;
// A pass is over once it is received, out of play, stopped, or after this long in flight.
constexpr float kPassLongestSeconds = 2.5f;
constexpr float kPassStoppedSpeed = 1.0f;
// After the ball changes hands it stays with its new owner this long (no flipping in scrums).
constexpr double kPossessionHoldSeconds = 0.4;
// An owner farther than this from the ball has lost it (the dribble pull acts at the feet only).
constexpr float kDribbleReach = 2.0f;
// The user's player changes at a re-selection only for one clearly nearer the ball.
constexpr float kSelectMargin = 2.0f;

// Keepers carry other tags, so whatever depends on this test, such as dribbling or being sent home
// from a line, leaves them out.
bool isOutfield(const GameObject* go) {
    return go && (go->compareTag("PlayerTeam1") || go->compareTag("OponentTeam"));
}

engine::TouchButton* kitButton(std::string_view objectName) {
    GameObject* go = GameObject::find(objectName);
    return go ? go->getComponent<engine::TouchButton>() : nullptr;
}
} // namespace

void Ball::awake() {
    if (!coreGame)
        coreGame = GameObject::findObjectOfType<CoreGame>();
    isPassing = false;
    if (GameObject* s = GameObject::findWithTag("ShadowBall"))
        shadowBall = s->transform();
    body_ = getComponent<engine::Rigidbody>();
    sphere_ = getComponent<engine::SphereCollider>();
}

void Ball::start() {
    bShootButton = false;
    if (GameObject* m = GameObject::findWithTag("PlayerSelected"))
        blobPlayerSelected = m->transform();
    if (coreGame && !coreGame->lastTouched)
        coreGame->lastTouched = owner.get();
}

// Only the x scale is used, so the ball has to be scaled evenly. Without a collider the radius
// falls back to 0.11.
float Ball::radius() const { return sphere_ ? sphere_->radius() * transform()->lossyScale().x : 0.11f; }

namespace {
// The ball's frame read once, for a search over the players (the ball stays put meanwhile).
struct BallFrame {
    glm::vec3 scale, position;
    glm::quat inverse;
    explicit BallFrame(const engine::Transform& t)
        : scale(glm::max(t.lossyScale(), glm::vec3(1e-6f))), position(t.position()),
          inverse(glm::inverse(t.rotation())) {}
    float distance(const glm::vec3& p) const { return glm::length((inverse * (p - position)) / scale); }
};

// The Player of the i-th of a side's objects. The side's list of players is built alongside its
// objects: it answers at once where the two agree, instead of a search of the object's components.
Player* playerOfSide(const std::vector<engine::Ref<GameObject>>& objects,
                     const std::vector<engine::Ref<Player>>& players, std::size_t i) {
    GameObject* go = objects[i].get();
    if (!go)
        return nullptr;
    if (i < players.size())
        if (Player* p = players[i].get(); p && !p->destroyed() && p->gameObject() == go)
            return p;
    return go->getComponent<Player>();
}
} // namespace

float Ball::distanceInBallFrame(const glm::vec3& p) const { return BallFrame(*transform()).distance(p); }

void Ball::setHeld(bool held) {
    if (body_ && body_->isKinematic() != held)
        body_->setIsKinematic(held);
}

bool Ball::isHeld() const { return body_ && body_->isKinematic(); }

Player* Ball::ownerPlayer() const {
    GameObject* o = owner.get();
    return isOutfield(o) ? o->getComponent<Player>() : nullptr;
}

// If the ball changed hands at 10.0 s, another player is refused until 10.4 s. The time comes from
// trackOwner, so a change made between physics steps counts from the next step.
bool Ball::mayBeTakenBy(const GameObject* taker) const {
    GameObject* o = owner.get();
    if (!o || o == taker)
        return true;
    return engine::Time::time() - ownerSince_ >= kPossessionHoldSeconds;
}

void Ball::endPass() {
    isPassing = false;
    passingDest = nullptr;
    passSeconds_ = 0.0f;
}

// Compares the owner with the one last seen, because `owner` is written directly and has no setter
// that could note the time.
void Ball::trackOwner() {
    if (owner.get() != trackedOwner_.get()) {
        trackedOwner_ = owner.get();
        ownerSince_ = engine::Time::time();
    }
}

void Ball::readControls() {
    fVertical = glm::clamp(engine::Input::axis("Joystick Move Y"), -1.0f, 1.0f);
    fHorizontal = glm::clamp(engine::Input::axis("Joystick Move X"), -1.0f, 1.0f);
    engine::TouchButton* kitPass = kitButton("PassButton");
    engine::TouchButton* kitShoot = kitButton("ShootButton");
    const bool kitPassHeld = kitPass && kitPass->held();
    const bool kitShootHeld = kitShoot && kitShoot->held();
    bPassButton =
        engine::Input::key("z") || pressiPhonePassButton || engine::Input::button("Fire1") || kitPassHeld;
    bShootButton =
        engine::Input::key("x") || pressiPhoneShootButton || engine::Input::button("Fire2") || kitShootHeld;
    // The end of a shot counts only while the player who began the press still owns the ball. The
    // presser compared here is the one from an earlier frame, since update stores the new one
    // after this call. The flag is only raised here; whoever consumes it has to clear it.
    GameObject* o = owner.get();
    if (o && playerPressing_.get() == o &&
        (engine::Input::keyUp("x") || (engine::Input::buttonUp("Fire2") && !kitShootHeld) || kitShootHeld))
        pressiPhoneShootButtonEnded = true;
}

void Ball::update() {
    readControls();
    // The hold time grows by the frame time, so three frames of 0.02 s give 0.06, and it drops to
    // zero on the first frame without the button. A press with a loose ball keeps the earlier
    // presser.
    if (bShootButton) {
        if (owner)
            playerPressing_ = owner.get();
        timeShootButtonPressed += engine::Time::deltaTime();
    } else {
        timeShootButtonPressed = 0.0f;
    }
    if (coreGame && coreGame->state == CoreGame::PLAYING) {
        ActivateNearestPlayer();
        // With an opponent or a keeper in possession nobody is sent to press, and the opponents'
        // states are left alone here.
        GameObject* o = owner.get();
        if (!o || o->compareTag("PlayerTeam1"))
            ActivateNearestOponent();
    }
}

void Ball::ActivateNearestPlayer() {
    if (!coreGame)
        return;
    lastInputPlayer = inputPlayer.get();
    GameObject* nearest = nullptr;
    float best = 1000000.0f;
    const BallFrame frame(*transform());
    const auto& side = coreGame->setup.players;
    for (std::size_t i = 0; i < side.size(); ++i) {
        GameObject* go = side[i].get();
        Player* p = playerOfSide(side, coreGame->setup.playersLocal, i);
        if (!p || p->temporallyUnselectable)
            continue;
        const float d = frame.distance(go->transform()->position());
        if (d < best) {
            best = d;
            nearest = go;
        }
    }
    timeToSelectAgain += engine::Time::deltaTime();
    GameObject* candidate = nullptr;
    if (timeToSelectAgain > 0.5f) {
        // Control stays with the current player unless there is a clear reason to move it: the
        // ball is with a team-mate, or another player is clearly nearer the ball.
        GameObject* cur = inputPlayer.get();
        Player* cp = cur ? cur->getComponent<Player>() : nullptr;
        GameObject* o = owner.get();
        if (o && o->compareTag("PlayerTeam1") && !o->getComponent<Player>()->temporallyUnselectable)
            nearest = o;
        else if (cp && !cp->temporallyUnselectable && nearest && cur != nearest && o != nearest &&
                 distanceInBallFrame(cur->transform()->position()) < best + kSelectMargin)
            nearest = cur;
        inputPlayer = nearest;
        timeToSelectAgain = 0.0f;
        candidate = nearest;
    } else {
        candidate = lastCandidatePlayer.get();
    }
    lastCandidatePlayer = candidate;
    GameObject* in = inputPlayer.get();
    if (in && candidate && in->compareTag("PlayerTeam1")) {
        Player* p = in->getComponent<Player>();
        if (blobPlayerSelected)
            if (auto* sel = blobPlayerSelected->gameObject()->getComponent<RotateSelector>())
                sel->player = p;
        if (p) {
            switch (p->state) {
            case Player::PASSING:
            case Player::SHOOTING:
            case Player::PICK_BALL:
            case Player::CHANGE_DIRECTION:
            case Player::TACKLE:
            case Player::WAITING_FOR_PASS: break;
            default: p->state = Player::CONTROLLING;
            }
        }
    }
}

void Ball::ActivateNearestOponent() {
    if (!coreGame)
        return;
    Player* nearest = nullptr;
    float best = 100000.0f;
    const BallFrame frame(*transform());
    const auto& side = coreGame->setup.oponents;
    for (std::size_t i = 0; i < side.size(); ++i) {
        GameObject* go = side[i].get();
        Player* p = playerOfSide(side, coreGame->setup.playersVisit, i);
        if (!p || p->temporallyUnselectable || p->state == Player::TACKLE ||
            p->state == Player::WAITING_FOR_PASS)
            continue;
        p->state = Player::MOVE_AUTOMATIC;
        const float d = frame.distance(go->transform()->position());
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    if (nearest)
        nearest->state = Player::STOLE_BALL;
}

void Ball::SetAllPlayersBall() {
    if (!coreGame)
        return;
    for (auto* list : {&coreGame->setup.players, &coreGame->setup.oponents})
        for (auto& r : *list)
            if (Player* p = r ? r->getComponent<Player>() : nullptr)
                p->Ball = this;
    coreGame->setup.Ball = this;
}

void Ball::keepInsideBoards() {
    if (!coreGame || !body_ || body_->isKinematic())
        return;
    // Beyond the boards stand the crowd: a ball over them drops back at their foot, whatever
    // restart it has started, and waits there.
    const CoreGame::MatchField& f = coreGame->setup.field;
    const float r = radius();
    glm::vec3 p = transform()->position();
    glm::vec3 v = body_->velocity();
    const glm::vec3 before = p, vBefore = v;
    // Where the next physics step would take it: it stops short of the boards, not beyond them.
    const glm::vec3 next = p + v * engine::Time::fixedDeltaTime();
    if (std::abs(next.x) > f.boardX - r) {
        p.x = glm::clamp(p.x, -(f.boardX - r), f.boardX - r);
        v.x = 0.0f;
    }
    if (std::abs(next.z) > f.boardZ - r) {
        p.z = glm::clamp(p.z, -(f.boardZ - r), f.boardZ - r);
        v.z = 0.0f;
    }
    if (p != before || v != vBefore) {
        transform()->setPosition(p);
        body_->setVelocity(v);
    }
}

void Ball::fixedUpdate() {
    keepInsideBoards();
    prevPosition_ = transform()->position();
    trackOwner();
    GameObject* o = owner.get();
    Player* p = isOutfield(o) ? o->getComponent<Player>() : nullptr;
    if (p && flatDistance(o->transform()->position(), prevPosition_) > kDribbleReach) {
        // Whatever moved him (a restart, a push out of a goal), the ball is no longer at his feet.
        owner = nullptr;
        p = nullptr;
        trackOwner();
    }
    if (p && p->state != Player::TACKLE) {
        engine::Transform* ot = o->transform();
        if (p->currentAcceleration > 0.1f) {
            const glm::quat spin = glm::angleAxis(glm::radians(p->currentAcceleration * 20.0f), ot->right());
            transform()->setRotation(glm::normalize(spin * transform()->rotation()));
        } else if (body_) {
            body_->setAngularVelocity(glm::vec3(0.0f));
        }
        glm::vec3 target = ot->position() + ot->forward() * kDribbleTouchMetres;
        target.y = radius();
        const glm::vec3 pos = transform()->position();
        transform()->setPosition(pos + (target - pos) * kDribbleFollow);
        // A carried ball moves with its carrier only: whatever speed it had when he took it is
        // gone, or it would run away from his feet between the pulls.
        if (body_ && !body_->isKinematic()) {
            const glm::vec3 v = body_->velocity();
            body_->setVelocity(glm::vec3(0.0f, std::min(v.y, 0.0f), 0.0f));
        }
        p->setCapsuleHeight(p->originalCapsuleHeight * 0.5f);
    }
    // Normal play runs at the pace of the speed buttons (1 unless sped up).
    if (isPassing) {
        passSeconds_ += engine::Time::fixedDeltaTime();
        const bool inPlay = coreGame && coreGame->state == CoreGame::PLAYING;
        const float speed = body_ ? glm::length(body_->velocity()) : 0.0f;
        if (owner || !inPlay || passSeconds_ > kPassLongestSeconds ||
            (passSeconds_ > 0.3f && speed < kPassStoppedSpeed)) {
            TB_TRACE("PassOver", {"seconds", Trace::v(passSeconds_)},
                     {"caught", Trace::v(owner.get() != nullptr)}, {"inPlay", Trace::v(inPlay)});
            endPass();
        }
    }
    if (isPassing) {
        PauseScript::setMatchTimeScale(kPassTimeScale);
        if (GameObject* dest = passingDest.get(); dest && body_)
            body_->addForce((dest->transform()->position() - transform()->position()) * kPassPull);
    } else {
        PauseScript::setMatchTimeScale(1.0f);
    }
}

void Ball::placeMarker() {
    if (!blobPlayerSelected || !coreGame)
        return;
    // The ring sits under the user's player in open play, and under the user's taker while a
    // restart waits for him.
    GameObject* who = nullptr;
    const CoreGame* core = coreGame.get();
    switch (core->state) {
    case CoreGame::CAMERA_SHOW:
        for (auto& r : core->setup.players)
            if (Player* p = r ? r->getComponent<Player>() : nullptr; p && p->state == Player::KICK_OFFER)
                who = r.get();
        break;
    case CoreGame::SAQUE_BANDA_APUNTANDO:
    case CoreGame::SAQUE_BANDA_SACANDO:
    case CoreGame::CORNER_APUNTANDO:
    case CoreGame::CORNER_SACANDO:
    case CoreGame::CORNER_SACANDO_2:
        if (core->restarts.isLocal())
            who = core->restarts.candidateTosaqueBanda.get();
        break;
    default: who = inputPlayer.get(); break;
    }
    if (who && who->compareTag("PlayerTeam1")) {
        const glm::vec3 p = who->transform()->position();
        blobPlayerSelected->setPosition(glm::vec3(p.x, 0.05f, p.z));
    }
}

void Ball::lateUpdate() {
    placeMarker();
    if (shadowBall) {
        const glm::vec3 p = transform()->position();
        shadowBall->setPosition(glm::vec3(p.x, 0.1f, p.z));
    }
}

void Ball::onCollisionEnter(const engine::Collision& c) {
    // The dribble pull sets the position directly and can drag the ball into the scenery, so an
    // owned ball is pushed back along the contact normal. With a radius of 0.11 the push is 0.165.
    if (c.gameObject && c.gameObject->compareTag("Scenary") && owner && !c.contacts.empty())
        transform()->translate(c.contacts.front().normal * radius() * 1.5f);
    const float rel = glm::length(c.relativeVelocity);
    if (rel > 1.0f)
        if (auto* src = getComponent<engine::AudioSource>()) {
            // Loudness follows the impact speed: 15 plays at half volume, 30 at full. Contacts at
            // 1 or below are silent, which keeps a rolling ball quiet.
            src->setVolume(rel / 30.0f);
            src->play();
        }
}

// ---- triggers ----

void sendPlayerHomeFromLine(GameObject* go, const Ball* ball) {
    if (!isOutfield(go))
        return;
    // The player with the ball may cross the line; the ball's own position decides whether play
    // stops.
    if (ball && ball->owner.get() == go)
        return;
    if (Player* p = go->getComponent<Player>()) {
        p->timeToBeSelectable = 0.5f;
        p->state = Player::GO_ORIGIN;
    }
}

void Goal::start() {
    if (goalKeeper)
        goalKeeper->goal = this;
    if (!Ball)
        Ball = GameObject::findObjectOfType<game::Ball>();
    if (!ingame)
        ingame = GameObject::findObjectOfType<CoreGame>();
}

void Goal::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->compareTag("Ball") || !ingame)
        return;
    game::Ball* ball = Ball.get();
    CoreGame* core = ingame.get();
    // After the final whistle the players are frozen and nothing counts any more.
    if (core->end)
        return;
    // A ball that reached the net from behind, over the bar or round the side is no goal (nor
    // is the play stopped for it: the line triggers see to a ball out of play).
    // Nor is a ball in the hands of this goal's keeper: he has saved it.
    if (ball && goalKeeper && ball->owner.get() == goalKeeper->gameObject() && ball->isHeld()) {
        TB_TRACE("NoGoal", {"goal", Trace::v(gameObject()->name())}, {"held", Trace::v(true)});
        return;
    }
    if (ball && !cameThroughMouth(*ball)) {
        const glm::vec3 a = ball->previousPosition(), b = ball->transform()->position();
        TB_TRACE("NoGoal", {"goal", Trace::v(gameObject()->name())}, {"fromX", Trace::v(a.x)},
                 {"fromY", Trace::v(a.y)}, {"fromZ", Trace::v(a.z)}, {"x", Trace::v(b.x)},
                 {"y", Trace::v(b.y)}, {"z", Trace::v(b.z)});
        return;
    }
    if (ball) {
        glm::vec3 v(0.0f);
        // In the goal's frame +z faces the pitch, so a negative z means the ball is travelling
        // deeper into the net. It is released then, or when an outfield player has dribbled it in,
        // as fixedUpdate would otherwise keep pulling it back to his feet.
        if (ball->body())
            v = transform()->inverseTransformDirection(ball->body()->velocity());
        if (v.z < -0.5f || ball->ownerPlayer())
            ball->owner = nullptr;
    }
    // Taken before SetState changes the state below. A ball entering during GOAL leaves the score
    // as it is.
    const bool counts = core->state != CoreGame::GOAL;
    const glm::vec3 bp = ball ? ball->transform()->position() : glm::vec3(0.0f);
    auto playGoalSound = [this] {
        if (auto* src = getComponent<engine::AudioSource>()) {
            static constexpr const char* kClips[] = {"Sound/Screaming_goal_Sound", "Sound/crowd_roar"};
            src->playOneShot(engine::AudioClip::load(kClips[engine::Random::range(0, 2)]));
        }
    };
    GameObject* keeper = goalKeeper ? goalKeeper->gameObject() : nullptr;
    // The keeper's tag tells whose net this is: a ball past GoalKeeper_Opponent is a local goal,
    // one past GoalKeeper a visiting goal.
    if (keeper && keeper->compareTag("GoalKeeper_Opponent") && counts) {
        core->scoredbylocal = true;
        core->scoredbyvisiting = false;
        core->score_local += 1;
        playGoalSound();
        // Only local goals are added to this stored count.
        engine::Prefs::addInt("Goals", 1);
        TB_TRACE("Goal", {"side", Trace::v("local")}, {"local", Trace::v(core->score_local)},
                 {"visiting", Trace::v(core->score_visiting)}, {"minute", Trace::v(core->clockMinutes())},
                 {"x", Trace::v(bp.x)}, {"y", Trace::v(bp.y)}, {"z", Trace::v(bp.z)});
    }
    if (keeper && keeper->compareTag("GoalKeeper") && counts) {
        core->scoredbylocal = false;
        core->scoredbyvisiting = true;
        core->score_visiting += 1;
        playGoalSound();
        TB_TRACE("Goal", {"side", Trace::v("visiting")}, {"local", Trace::v(core->score_local)},
                 {"visiting", Trace::v(core->score_visiting)}, {"minute", Trace::v(core->clockMinutes())},
                 {"x", Trace::v(bp.x)}, {"y", Trace::v(bp.y)}, {"z", Trace::v(bp.z)});
    }
    core->timeToChangeState = 0.0f;
    core->SetState(CoreGame::PRE_GOAL);
}

bool Goal::cameThroughMouth(const game::Ball& ball) const {
    auto* box = getComponent<engine::BoxCollider>();
    // Without a box there is no mouth to measure, so every entry is accepted.
    if (!box)
        return true;
    // In the goal volume's own frame the pitch lies towards +z; the front face is the goal mouth.
    const engine::Transform* t = transform();
    const glm::vec3 half = box->size() * 0.5f;
    const glm::vec3 a = t->inverseTransformPoint(ball.previousPosition()) - box->center();
    const glm::vec3 b = t->inverseTransformPoint(ball.transform()->position()) - box->center();
    // A step ago the ball was in front of the mouth, or just through it (the volume may report
    // a ball a step after it first touched), and inside the mouth's width and height; a ball
    // from behind the net, over the bar or round the side net was elsewhere.
    const float r = ball.radius();
    // With a half depth of 1 and a radius of 0.11, the earlier point must lie at z 0.56 or more.
    // Anything deeper came from inside or behind the net.
    if (a.z < half.z - 4.0f * r)
        return false;
    // When the step crossed the front face, the path is cut exactly there: from z 1.5 to 0.5 with
    // the face at 1, the halfway point is tested. The condition also keeps the divisor above zero.
    // Otherwise the earlier point itself is tested.
    glm::vec3 at = a;
    if (a.z > half.z && b.z < half.z)
        at = a + (b - a) * ((a.z - half.z) / (a.z - b.z));
    // One ball radius of allowance is given at the posts and the bar. There is no lower limit.
    return std::abs(at.x) <= half.x + r && at.y <= half.y + r;
}

void OutOfPlayLine::start() {
    if (!sphere)
        sphere = GameObject::findObjectOfType<Ball>();
}

void OutOfPlayLine::onTriggerEnter(engine::Collider& other) {
    Ball* ball = sphere.get();
    CoreGame* core = ball ? ball->coreGame.get() : nullptr;
    if (!core || core->end)
        return;
    GameObject* go = other.gameObject();
    if (isOutfield(go)) {
        if (core->state == CoreGame::PLAYING)
            sendPlayerHomeFromLine(go, ball);
        return;
    }
    if (go->compareTag("Ball"))
        ballOut();
}

void OutOfPlayLine::onTriggerStay(engine::Collider& other) {
    if (other.gameObject()->compareTag("Ball"))
        ballOut();
}

void OutOfPlayLine::ballOut() {
    Ball* ball = sphere.get();
    CoreGame* core = ball ? ball->coreGame.get() : nullptr;
    if (!core || core->state != CoreGame::PLAYING || core->end || ball->isHeld())
        return;
    ball->owner = nullptr;
    core->timeToChangeState = 2.0f;
    restartFrom(*core, ball->transform()->position());
}

void Banda_Script::restartFrom(CoreGame& core, const glm::vec3& bp) {
    // The throw is taken where the ball crossed the line: on the line, within the pitch's length,
    // wherever the ball has gone since (over the boards, up in the air).
    const CoreGame::MatchField& f = core.setup.field;
    core.restarts.postionBanda = glm::vec3(glm::clamp(bp.x, -f.halfLength + 1.0f, f.halfLength - 1.0f), bp.y,
                                           bp.z < 0.0f ? -f.halfWidth : f.halfWidth);
    core.SetState(CoreGame::SAQUE_BANDA);
    TB_TRACE("BallOut", {"line", Trace::v("side")}, {"x", Trace::v(core.restarts.postionBanda.x)},
             {"z", Trace::v(core.restarts.postionBanda.z)});
}

void Corner_Script::restartFrom(CoreGame& core, const glm::vec3& bp) {
    core.restarts.areaCorner = area.get();
    core.restarts.saque_porteria = punto_saque_puerta.get();
    core.restarts.goalKeeper = goalKeeper.get();
    core.restarts.cornerTrigger = gameObject();
    core.restarts.cornerSource =
        glm::distance(bp, upPosition) < glm::distance(bp, downPosition) ? upPosition : downPosition;
    core.SetState(CoreGame::CORNER);
    TB_TRACE("BallOut", {"line", Trace::v("goal")}, {"x", Trace::v(bp.x)}, {"z", Trace::v(bp.z)});
}

} // namespace game
