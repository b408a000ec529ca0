/*
 * Drives one outfield player, the user's or the computer's, as a state machine stepped once a
 * frame. update works out acceleration and stamina and lets stepState move him and start clips;
 * the clips' events then do the real kick, and contacts with the ball pass through touchBall,
 * which hands out possession. lateUpdate comes after the moves and puts him back within bounds, at
 * his height and upright. The players work together through the shared Ball: its owner, its
 * inputPlayer and the pass under way. awake has to run before start, which reads the match and the
 * capsule found there.
 */
#include "game/match/Player.h"

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"
#include "game/match/GoalKeeperr.h"
#include "game/match/MatchTactics.h"
#include "game/match/MatchUtil.h"

#include <array>
#include <cmath>

namespace game {
namespace {
using engine::GameObject;
using engine::Ref;
using engine::Trace;

// Base speeds in metres a second. Each use multiplies them by the player's own Speed, and some
// also by stamina and acceleration, so they are reached in full only when those factors are 1.
constexpr float kAutomaticRunSpeed = 5.5f;
constexpr float kHomeRunSpeed = 3.0f;
constexpr float kUserRunSpeed = 6.0f;
constexpr float kCoastSpeed = 2.0f;
// Applies to both sides while the player owns the ball: the user's 6.0 becomes 4.2.
constexpr float kDribbleSpeedFactor = 0.7f;
// A positioning player this far from his place in the shape runs there at once (tracking back);
// closer, he settles and answers the ball's moves a moment later.
constexpr float kUrgentMetres = 8.0f;
// How far a player's own place in the shape lies off the drawn one, at most, each way.
constexpr float kPlaceJitterMetres = 1.5f;
// How far beyond the lines a player may step in open play.
constexpr float kOffPitchMetres = 0.4f;
// The presser jockeys this far goal-side of a carrier until his wait is up, then goes in.
constexpr float kJockeyMetres = 2.0f;
// A carrier with a rival this close is pressed: he takes any safe pass.
constexpr float kPressedMetres = 3.0f;
// A rival this close ahead of a dribbler makes him go round.
constexpr float kDribbleRoundMetres = 4.0f;
// The sideways step of a dribble round a rival, per metre ahead.
constexpr float kDribbleRoundSide = 0.6f;

// What the difficulty changes in the computer's play: how long its presser jockeys before he
// goes in, how often its carrier looks up for a pass, and from how far it shoots through a
// clear lane (0: only from its close-in shooting distance).
struct LevelPlay {
    // Each player scales this by his own pressPatience_ of 0.6 to 1.4, so 4.0 s becomes a wait of
    // 2.4 to 5.6 s.
    float pressWaitSeconds;
    // Limits both how far ahead of the presser the ball may lie and its flat distance from him
    // when he tries a tackle.
    float tackleReachMetres;
    // The time to the next look is drawn between these two after each look, whether or not it
    // found a pass.
    float lookUpMinSeconds, lookUpMaxSeconds;
    float longShotMetres;
};
// The rows are indexed by levelIndex(), which yields 0 to 2. A further level needs a row here, an
// entry in the tables of start() and a wider range there.
constexpr LevelPlay kLevelPlay[3] = {
    {4.0f, 0.7f, 1.5f, 3.0f, 13.0f},
    {3.5f, 0.7f, 0.8f, 1.6f, 11.0f},
    {1.8f, 1.3f, 0.5f, 1.2f, 0.0f},
};

// Three draws in [-limit, limit], taken x, y, z in that order (arguments of one call would be
// drawn in whatever order the compiler picks, and a seeded match must replay the same).
glm::vec3 randomSpin(float limit) {
    const float x = engine::Random::range(-limit, limit);
    const float y = engine::Random::range(-limit, limit);
    const float z = engine::Random::range(-limit, limit);
    return {x, y, z};
}

// The kick's spin: what a torque over one physics step gives the ball, within the ball's spin
// limit. The kicks' torques are far beyond that limit; given as a torque, the whole of it would
// act on the ball's contact with the ground for the step before the limit applies and turn
// into a ball flying off at thousands of metres a second.
void addSpin(engine::Rigidbody& rb, const glm::vec3& torque, float radius) {
    const float inertia = 0.4f * rb.mass() * radius * radius; // a solid sphere
    // Without mass or radius the division below has no meaning, so the spin stays as it was.
    if (inertia <= 0.0f)
        return;
    // Angular acceleration is torque over inertia, held for one fixed step. A ball of mass 1 and
    // radius 0.1 has inertia 0.004, so a torque of 10 over 0.02 s adds 50 radians a second.
    glm::vec3 w = rb.angularVelocity() + torque * (engine::Time::fixedDeltaTime() / inertia);
    const float len = glm::length(w);
    const float maxW = rb.maxAngularVelocity();
    // The whole vector is scaled, which keeps the axis of the spin and shortens only its rate.
    if (len > maxW && len > 0.0f)
        w *= maxW / len;
    rb.setAngularVelocity(w);
}

} // namespace

// The state's number is the index into this list, so the names must stand in the order of the
// enum. A number past the end, or a negative one (huge once cast to size_t), gives "UNKNOWN".
const char* Player::stateName(Player_State s) {
    static constexpr std::array<const char*, 19> kNames = {"PREPARE_TO_KICK_OFF",
                                                           "KICK_OFFER",
                                                           "RESTING",
                                                           "GO_ORIGIN",
                                                           "CONTROLLING",
                                                           "PASSING",
                                                           "SHOOTING",
                                                           "MOVE_AUTOMATIC",
                                                           "ONE_STEP_BACK",
                                                           "STOLE_BALL",
                                                           "OPONENT_ATTACK",
                                                           "PICK_BALL",
                                                           "CHANGE_DIRECTION",
                                                           "SAQUE_BANDA",
                                                           "SAQUE_CORNER",
                                                           "TACKLE",
                                                           "WAITING_FOR_PASS",
                                                           "CELEBRATION",
                                                           "SAD"};
    const auto i = static_cast<std::size_t>(s);
    return i < kNames.size() ? kNames[i] : "UNKNOWN";
}

bool Player::isLocal() const { return gameObject()->compareTag("PlayerTeam1"); }
bool Player::isVisiting() const { return gameObject()->compareTag("OponentTeam"); }

// Keeps the state being left in prevState, which touchBall goes back to from WAITING_FOR_PASS.
// Code that assigns state directly leaves prevState as it was.
void Player::SetState(Player_State s) {
    prevState = state;
    state = s;
}

bool Player::ownsBall() const { return Ball && Ball->owner.get() == gameObject(); }

// A keeper carries another tag, so a ball in his hands does not count here. stepStoleBall relies
// on this to tell a carrier it should jockey from a ball it should run to.
bool Player::ballOwnedByLocalOutfield() const {
    GameObject* o = Ball ? Ball->owner.get() : nullptr;
    return o && o->compareTag("PlayerTeam1");
}

void Player::playClip(const std::shared_ptr<engine::AudioClip>& c) {
    if (!c)
        return;
    if (auto* src = getComponent<engine::AudioSource>())
        src->playOneShot(c);
}

// References already set are kept, and only empty ones are looked up in the scene. The capsule's
// height is noted here, before anything changes it, because restoreCapsule goes back to this
// value.
void Player::awake() {
    if (!coreGame)
        coreGame = GameObject::findObjectOfType<CoreGame>();
    if (!Ball)
        Ball = GameObject::findObjectOfType<game::Ball>();
    anim_ = getComponent<engine::Animation>();
    animStop(anim_);
    temporallyUnselectable = false;
    capsuleCollider = getComponent<engine::CapsuleCollider>();
    if (capsuleCollider)
        originalCapsuleHeight = capsuleCollider->height();
}

void Player::start() {
    core = GameObject::find("InGame");
    // This keeper's starting place tells stepStoleBall which way goal-side is. Without him
    // dirGeneral is not updated there.
    if (GameObject* k = GameObject::findWithTag("GoalKeeper_Opponent"))
        goalKeeperOponent = k->getComponent<GoalKeeperr>();
    static constexpr float kAttack[3] = {2.0f, 5.0f, 6.0f};
    static constexpr float kPress[3] = {2.0f, 2.75f, 4.5f};
    const int li = levelIndex();
    speedOfOponentAttack = kAttack[li];
    speedOfOponent = kPress[li];
    periodTimeToWaitStole = kLevelPlay[li].pressWaitSeconds;
    SetRandomDistanceToShoot();
    // Each player keeps his own place in the shape, a little off the drawn one, and his own
    // patience when he presses: no two matches open alike.
    {
        // Each draw has a statement of its own, so their order is fixed. Adding, removing or
        // moving a draw in this method shifts the random numbers that follow and changes how a
        // seeded match replays.
        const float ox = engine::Random::range(-kPlaceJitterMetres, kPlaceJitterMetres);
        const float oz = engine::Random::range(-kPlaceJitterMetres, kPlaceJitterMetres);
        placeOffset_ = glm::vec2(ox, oz);
        pressPatience_ = engine::Random::range(0.6f, 1.4f);
    }
    // settleFigure puts him back at this height at the end of each frame, so he has to stand on
    // the ground when start runs.
    altura = transform()->position().y;
    hand_bone = transform()->findDeep("RightToeBase");
    headTransform = transform()->findDeep("Bip001 Head");
    if (capsuleCollider)
        radiusCapsule = capsuleCollider->radius();
    // Both lists are gathered once and kept. The loops over them test each entry for empty and
    // skip the player himself.
    players = gatherTagged("PlayerTeam1");
    oponents = gatherTagged("OponentTeam");
    if (isLocal() || isVisiting()) {
        // initialPosition is the home he returns to and may shift during play; originalPosition
        // stays put, so that lateUpdate can undo the shift.
        initialPosition = transform()->position();
        originalPosition = initialPosition;
    }
    if (anim_) {
        static constexpr std::array<std::pair<const char*, float>, 10> kSpeeds = {{{"retroceder_bucle", 1.5f},
                                                                                   {"start-run", 1.0f},
                                                                                   {"arranque_balon", 1.0f},
                                                                                   {"running", 1.2f},
                                                                                   {"rest", 1.0f},
                                                                                   {"change-direction", 1.3f},
                                                                                   {"tackle", 2.0f},
                                                                                   {"shoot", 1.5f},
                                                                                   {"shoot2", 3.0f},
                                                                                   {"pass", 2.0f}}};
        // The speed set for "running" lasts only until the first update, which sets it from the
        // acceleration in each frame.
        for (auto& [clip, speed] : kSpeeds)
            animSetSpeed(anim_, clip, speed);
        // Starting one of these clips only begins the movement. The ball leaves when the event
        // reaches onAnimationEvent, whose names must match these. Both shooting clips raise the
        // same event, so the choice between them changes the timing and the look but not the kick.
        anim_->addEvent("tackle", 0.5f, "_eventTackle");
        anim_->addEvent("shoot", 0.4f, "_eventShoot");
        anim_->addEvent("shoot2", 1.3f, "_eventShoot");
        anim_->addEvent("pass", 0.5f, "_eventPass");
    }
    animPlay(anim_, "rest");
    initialRotation =
        transform()->rotation() * (headTransform ? headTransform->rotation() : glm::quat(1, 0, 0, 0));
}

// Keeps the index within the three-entry tables: without a match, or with a difficulty outside 0
// to 2, the middle level is used.
int Player::levelIndex() const {
    const int level = coreGame ? static_cast<int>(coreGame->setup.difficulty) : 1;
    return level < 0 || level > 2 ? 1 : level;
}

// The x of the goal he attacks gives the direction, with a goal at x = 0 counted as +1. Without a
// goal set, the local side attacks +x and the other -x.
float Player::attackSign() const {
    if (goalPosition)
        return goalPosition->position().x < 0.0f ? -1.0f : 1.0f;
    return isLocal() ? 1.0f : -1.0f;
}

// A keeper counts with his side here, unlike in ballOwnedByLocalOutfield. Before anybody has
// touched a loose ball the answer is false for both sides, so both take their defending shape.
bool Player::ownSideHasBall() const {
    GameObject* o = Ball ? Ball->owner.get() : nullptr;
    // A loose ball belongs, for the shape, to the side that played it last.
    if (!o && coreGame)
        o = coreGame->lastTouched.get();
    if (!o)
        return false;
    if (isLocal())
        return o->compareTag("PlayerTeam1") || o->compareTag("GoalKeeper");
    return o->compareTag("OponentTeam") || o->compareTag("GoalKeeper_Opponent");
}

// Expects empty vectors. mates and mateObjects grow together, so an index from choosePass leads
// back to its player. The outfield rivals come first and their keeper last: ten rivals and a
// keeper make 11 positions and a return value of 10, and a caller leaves the keeper out by taking
// just the first 10.
std::size_t Player::gatherPositions(std::vector<glm::vec2>& mates, std::vector<GameObject*>& mateObjects,
                                    std::vector<glm::vec2>& rivals) const {
    const auto& own = isLocal() ? players : oponents;
    const auto& other = isLocal() ? oponents : players;
    for (auto& r : own)
        if (GameObject* go = r.get(); go && go != gameObject()) {
            const glm::vec3 p = go->transform()->position();
            // On the pitch plane the second component, y, holds the world's z.
            mates.emplace_back(p.x, p.z);
            mateObjects.push_back(go);
        }
    for (auto& r : other)
        if (GameObject* go = r.get()) {
            const glm::vec3 p = go->transform()->position();
            rivals.emplace_back(p.x, p.z);
        }
    const std::size_t outfield = rivals.size();
    if (coreGame)
        if (GameObject* k = isLocal() ? coreGame->visitingKeeper() : coreGame->localKeeper()) {
            const glm::vec3 p = k->transform()->position();
            rivals.emplace_back(p.x, p.z);
        }
    return outfield;
}

// The rival keeper is among the positions, so he closes lanes and crowds receivers as any rival
// does. Returns null when choosePass finds nobody, and _eventPass then looks for a man by angle.
GameObject* Player::pickPassReceiver(bool pressed) const {
    std::vector<glm::vec2> mates, rivals;
    std::vector<GameObject*> objects;
    gatherPositions(mates, objects, rivals);
    const glm::vec3 p = transform()->position();
    const int i = tactics::choosePass({p.x, p.z}, attackSign(), mates, rivals, pressed);
    return i < 0 ? nullptr : objects[static_cast<std::size_t>(i)];
}

void Player::SetRandomDistanceToShoot() { randomDistanceToShoot = engine::Random::range(7.0f, 10.0f); }

void Player::moveForward(float distance) { transform()->translate(transform()->forward() * distance); }

void Player::restoreCapsule() { setCapsuleHeight(originalCapsuleHeight); }

// lateUpdate asks for the normal height in each frame for a player without the ball, so the
// comparison spares the collider a change that alters nothing.
void Player::setCapsuleHeight(float h) {
    if (capsuleCollider && capsuleCollider->height() != h)
        capsuleCollider->setHeight(h);
}

// Once the match has ended the states stand still: the winners play their clip and nobody else
// gets a new one, on either side after a draw.
void Player::update() {
    if (coreGame && coreGame->end) {
        const int l = coreGame->score_local, v = coreGame->score_visiting;
        if ((l > v && isLocal()) || (v > l && isVisiting()))
            animPlay(anim_, "win");
        return;
    }
    const float dt = engine::Time::deltaTime();
    // Acceleration fades by 1 a second, and a moving state adds accelerationValue * dt later in
    // the frame. A player therefore gathers pace only while he gains more than he loses here.
    // Without input he runs out within a second.
    currentAcceleration = glm::clamp(currentAcceleration - dt, 0.0f, 1.0f);
    // After the clamp above the clip runs at 0.7 to 1.7 times its speed, so the legs follow the
    // pace.
    animSetSpeed(anim_, "running", currentAcceleration + 0.7f);
    // Only a player almost at a stand recovers here, slowly: from 0.3 to 1.0 takes about 7.8 s.
    // The floor of 0.3 matters because stamina multiplies most of the speeds, and 0 would pin him
    // to the spot.
    if (currentAcceleration < 0.1f)
        stamina += 0.09f * dt;
    stamina = glm::clamp(stamina, 0.3f, 1.0f);
    stepState();
    // Runs after stepState, so a time set by a kick counts in the same frame. While it lasts
    // touchBall refuses the ball, which keeps a kicker from taking back what he has just kicked.
    // This line also replaces whatever a state wrote to temporallyUnselectable.
    timeToBeSelectable -= dt;
    temporallyUnselectable = timeToBeSelectable >= 0.0f;
}

// Steps the state he is in once. A state assigned here takes over in the next frame, except that
// code further down the same branch still runs.
void Player::stepState() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    switch (state) {
    case PREPARE_TO_KICK_OFF:
        if (Ball) {
            faceFlat(*t, Ball->transform()->position());
            Ball->setHeld(false);
        }
        break;
    case KICK_OFFER:
        // SHOOT kicks off as PASS does: the player has pressed a match button and waits for play.
        if ((Ball && (Ball->bPassButton || Ball->bShootButton)) || isVisiting()) {
            if (isVisiting()) {
                // The computer's kick-off goes to one of the team-mates near enough to take it,
                // drawn by the match's seed, so that matches open differently.
                std::vector<glm::vec2> mates, rivals;
                std::vector<GameObject*> objects;
                gatherPositions(mates, objects, rivals);
                std::vector<GameObject*> near;
                // Candidates stand more than 4 m and less than 18 m away. When nobody does,
                // passTarget_ stays null and _eventPass chooses the man nearest to straight ahead.
                for (std::size_t i = 0; i < mates.size(); ++i)
                    if (const float d = glm::length(mates[i] - glm::vec2(t->position().x, t->position().z));
                        d > 4.0f && d < 18.0f)
                        near.push_back(objects[i]);
                passTarget_ = near.empty() ? nullptr
                                           : near[static_cast<std::size_t>(
                                                 engine::Random::range(0, static_cast<int>(near.size())))];
            }
            animPlay(anim_, "pass");
            timeToBeSelectable = 2.0f;
            state = PASSING;
            if (Ball)
                Ball->setHeld(false);
            if (coreGame)
                coreGame->SetState(CoreGame::PLAYING);
            TB_TRACE("KickOff", {"player", Trace::v(gameObject()->name())});
        }
        break;
    case RESTING:
        if (Ball)
            faceFlat(*t, Ball->transform()->position());
        Reposo();
        break;
    case GO_ORIGIN: {
        // This gain has to come before the move, as the move is multiplied by the acceleration and
        // would be zero for a player starting from rest.
        currentAcceleration += accelerationValue * dt;
        SelectWalkOrPlay(currentAcceleration);
        const glm::vec3 local = t->inverseTransformPoint(initialPosition);
        TurnControlPlayer(initialPosition);
        moveForward(kHomeRunSpeed * dt * stamina * Speed * currentAcceleration);
        // The offset was taken before this frame's step, so he goes over to positioning one frame
        // after he comes within 1 m.
        if (glm::length(flat(local)) < 1.0f)
            state = MOVE_AUTOMATIC;
        break;
    }
    case MOVE_AUTOMATIC: stepMoveAutomatic(); break;
    case ONE_STEP_BACK:
        if (!animIsPlaying(anim_, "retroceder_bucle"))
            state = MOVE_AUTOMATIC;
        moveForward(-4.0f * dt);
        break;
    case STOLE_BALL: stepStoleBall(); break;
    case PICK_BALL:
        moveForward(5.0f * dt);
        if (!animIsPlaying(anim_, "entrada"))
            state = isVisiting() ? OPONENT_ATTACK : MOVE_AUTOMATIC;
        break;
    case CHANGE_DIRECTION:
    case SAQUE_BANDA:
    case SAQUE_CORNER: break;
    case TACKLE:
        if (animIsPlaying(anim_, "tackle")) {
            const float nt = animNormalizedTime(anim_, "tackle");
            // The lunge fades as the clip goes on. From a standing start the factor 0.5 gives 5 m
            // a second at first and 2.5 halfway through; at full acceleration it starts at 10.
            moveForward(dt * (1.0f - nt) * 10.0f * std::max(currentAcceleration, 0.5f));
        } else {
            // The end of a tackle leaves the ball loose. The capsule gets its height back before
            // the next state, and a visiting player goes straight back to pressing.
            if (Ball)
                Ball->owner = nullptr;
            restoreCapsule();
            Reposo();
            temporallyUnselectable = false;
            state = isLocal() ? MOVE_AUTOMATIC : STOLE_BALL;
        }
        break;
    case WAITING_FOR_PASS: {
        timeToFinishWaitForPass -= dt;
        // A wait that runs out refills the timer for the next one and plays the clip before he
        // returns to positioning.
        if (timeToFinishWaitForPass < 0.0f) {
            timeToFinishWaitForPass = periodTimeToFinishWaitForPass;
            state = MOVE_AUTOMATIC;
            playClip(Appriciate);
        } else if (Ball && !Ball->isPassing && passIsOver()) {
            // Nothing is coming any more: another player has the ball, or it has stopped.
            state = MOVE_AUTOMATIC;
        }
        if (Ball) {
            // While he waits he turns towards the ball's side at a steady 180 degrees a second,
            // about 3 degrees a frame at 60 frames a second.
            const glm::vec3 local = t->inverseTransformPoint(Ball->transform()->position());
            turnY(*t, (local.x > 0.0f ? 180.0f : -180.0f) * dt);
        }
        animPlay(anim_, "rest");
        break;
    }
    case CELEBRATION: animPlay(anim_, "win"); break;
    case SAD: animPlay(anim_, "lose"); break;
    case CONTROLLING:
        if (isLocal())
            Case_Controlling();
        break;
    case PASSING:
        // The state lasts as long as the clip, whose event has to arrive in that time for the ball
        // to be kicked.
        if (!animIsPlaying(anim_, "pass")) {
            // The end of the pass leaves the ball loose, whoever has it by now.
            if (Ball)
                Ball->owner = nullptr;
            state = MOVE_AUTOMATIC;
        }
        break;
    case SHOOTING:
        if (!animIsPlaying(anim_, "shoot") && !animIsPlaying(anim_, "shoot2")) {
            if (Ball)
                Ball->timeShootButtonPressed = 0.0f;
            state = MOVE_AUTOMATIC;
            restoreCapsule();
        }
        break;
    case OPONENT_ATTACK: Case_Oponent_Attack(); break;
    }
}

// A ballDistance of 0 or more is taken as already measured, and a negative one is worked out here.
// Within 1 m of the ball he holds still and leaves the rest to contact.
void Player::stepMoveAutomatic(float ballDistance) {
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    // Counts the time since he last stood in his place. Arriving sets it to 0, so when the place
    // moves, by 3 m say, he turns at once but runs only after a second. The urgent run does not
    // reset it, so he keeps running when he comes back within 8 m.
    timeToRemove += dt;
    const glm::vec3 pos = t->position();
    if (!Ball)
        return;
    const glm::vec3 ballPos = Ball->transform()->position();
    if ((ballDistance >= 0.0f ? ballDistance : flatDistance(ballPos, pos)) < 1.0f)
        return;
    // The side keeps its shape round the ball: ahead of it to offer a pass while the side has it,
    // goal-side of it while the other side has it or it is loose.
    tactics::Pitch pitch;
    // Without a match the Pitch defaults of 32 by 20 m stand.
    if (coreGame) {
        pitch.halfLength = coreGame->setup.field.halfLength;
        pitch.halfWidth = coreGame->setup.field.halfWidth;
    }
    const glm::vec2 spot =
        tactics::shapeTarget(shapeHome(), {ballPos.x, ballPos.z}, attackSign(),
                             ownSideHasBall() ? tactics::Phase::Attacking : tactics::Phase::Defending, pitch);
    // The shape works in (x, z), so spot.y is the world's z. His own height is kept, which makes
    // the target level with him.
    const glm::vec3 target(spot.x, pos.y, spot.y);
    steerTowards(target);
    if (flatDistance(target, pos) > kUrgentMetres) {
        animPlay(anim_, "running");
        moveForward(Speed * kAutomaticRunSpeed * dt);
        return;
    }
    if (flatDistance(target, pos) < 0.5f) {
        faceFlat(*t, ballPos);
        animPlay(anim_, "rest");
        timeToRemove = 0.0f;
    } else if (timeToRemove > 1.0f) {
        animPlay(anim_, "running");
        moveForward(Speed * kAutomaticRunSpeed * dt);
    }
}

// Needs Ball set, which the caller has tested. Another outfield player with the ball ends the
// wait, as does a keeper holding it without throwing. His own possession does not, and neither
// does a keeper in PASS_HAND.
bool Player::passIsOver() const {
    GameObject* o = Ball->owner.get();
    if (o && o != gameObject() && !o->getComponent<GoalKeeperr>())
        return true;
    // A keeper holding the ball (a catch) sends nothing; his throw lets go of it.
    if (o && o->getComponent<GoalKeeperr>() && Ball->isHeld() &&
        !(o->getComponent<GoalKeeperr>()->state == GoalKeeperr::PASS_HAND))
        return true;
    // A loose ball counts as stopped below 1 m a second. A kinematic body is not moved by its
    // velocity, so a low reading says nothing there and the wait goes on.
    const engine::Rigidbody* rb = Ball->body();
    return !o && rb && !rb->isKinematic() && glm::length(rb->velocity()) < 1.0f;
}

// The steering value is the sine of the angle to the target, and a full value turns him 20 degrees
// in one call. A target 30 degrees to his right gives 0.5 and a turn of 10 degrees. On the target
// itself the length is 0 and he does not turn.
void Player::steerTowards(const glm::vec3& target) {
    engine::Transform* t = transform();
    const glm::vec3 local = flat(t->inverseTransformPoint(target));
    const float len = glm::length(local);
    inputSteer = len > 0.0f ? local.x / len : 0.0f;
    // A point behind him gets the full turn towards its side (right when dead behind); turning
    // by its small sideways part alone would send him off the other way.
    if (local.z < 0.0f)
        inputSteer = local.x < 0.0f ? -1.0f : 1.0f;
    turnY(*t, inputSteer * 20.0f);
}

// Corrects the place the frame's moves have led to: first out of the goals, then inside the
// boards, then near the pitch. lateUpdate calls it before settling the figure.
void Player::keepInPlace() {
    if (!coreGame)
        return;
    engine::Transform* t = transform();
    const CoreGame::MatchField& f = coreGame->setup.field;
    const float r = radiusCapsule;
    glm::vec3 p = t->position();
    // (Other bodies are kept apart by the controller, all at once, before this.)
    // The goals: out of the frame and net of either goal by the nearest face.
    for (float s : {-1.0f, 1.0f}) {
        // Multiplying by s folds both goals onto one box. With halfLength 32, goalDepth 2 and
        // radius 0.5 it reaches from 31.4 to 34.65. A man at 31.9 in the middle is 0.5 inside the
        // front and 2.75 from the back, so he is put at 31.4.
        const float x0 = f.halfLength - 0.1f - r, x1 = f.halfLength + f.goalDepth + 0.15f + r;
        const float zHalf = f.goalHalfWidth + 0.3f + r;
        const float ax = p.x * s;
        if (ax <= x0 || ax >= x1 || std::abs(p.z) >= zHalf)
            continue;
        const float toFront = ax - x0, toBack = x1 - ax, toSide = zHalf - std::abs(p.z);
        if (toFront <= toBack && toFront <= toSide)
            p.x = s * x0;
        else if (toBack <= toSide)
            p.x = s * x1;
        else
            p.z = p.z < 0.0f ? -zHalf : zHalf;
    }
    // The boards; and the pitch itself, give or take a stride, in open play and while a restart
    // waits (the ball's lines decide when it is out, and nobody chases it beyond them). The
    // restart's taker alone stands where his restart puts him.
    p.x = glm::clamp(p.x, -f.boardX + r, f.boardX - r);
    p.z = glm::clamp(p.z, -f.boardZ + r, f.boardZ - r);
    const bool taker = coreGame->state != CoreGame::PLAYING &&
                       coreGame->restarts.candidateTosaqueBanda.get() == gameObject();
    // After the end only the goals and boards hold anybody, so the players may leave the pitch.
    if (!coreGame->end && !taker) {
        p.x = glm::clamp(p.x, -f.halfLength - kOffPitchMetres, f.halfLength + kOffPitchMetres);
        p.z = glm::clamp(p.z, -f.halfWidth - kOffPitchMetres, f.halfWidth + kOffPitchMetres);
    }
    // Writes the position only when something changed, so a player already in bounds is not moved
    // again.
    if (p != t->position())
        t->setPosition(p);
}

// Pressing for the visiting side: wait goal-side of the carrier, then close in and tackle. Which
// of these applies is decided anew in each frame from the ball's owner and timeToWaitStole.
void Player::stepStoleBall() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    if (!Ball)
        return;
    const glm::vec3 pos = t->position();
    if (goalKeeperOponent) {
        const glm::vec3 d = goalKeeperOponent->initial_Position - pos;
        // A unit vector from the presser to his keeper's starting place. The test for zero length
        // keeps normalize from dividing by zero when he stands right on it.
        dirGeneral = glm::length(d) > 0.0f ? glm::normalize(d) : glm::vec3(0.0f);
    }
    currentAcceleration += accelerationValue * dt;
    restoreCapsule();
    GameObject* owner = Ball->owner.get();
    const bool localCarrier = ballOwnedByLocalOutfield();
    const glm::vec3 ballPos = Ball->transform()->position();
    // He jockeys goal-side of a carrier for a moment, then goes in for the ball; a loose ball
    // he runs onto at once (touching it takes it). He never stands off: once his wait is up
    // he keeps closing until he has it or tackles.
    const bool goIn = !localCarrier || timeToWaitStole > periodTimeToWaitStole * pressPatience_;
    // owner is read only when goIn is false, which implies localCarrier and so an owner that is
    // not null. Changing the condition for goIn must keep that. The waiting spot is 2 m from the
    // carrier along dirGeneral.
    const glm::vec3 target = goIn ? ballPos : owner->transform()->position() + dirGeneral * kJockeyMetres;
    const bool jockeying = !goIn && flatDistance(target, pos) < 0.6f;
    // The wait counts only near the waiting spot, so a long chase does not use it up. Once he goes
    // in the count keeps rising, which holds him to the attack until a tackle sets it to 0.
    if (localCarrier && (goIn || flatDistance(target, pos) < kJockeyMetres))
        timeToWaitStole += dt;
    if (jockeying) {
        // Standing off costs him his pace but restores stamina by 1 a second; update clamps the
        // total to 1.
        currentAcceleration = 0.0f;
        stamina += dt;
        animPlay(anim_, "alert");
        // A half-second turn towards the carrier, step by step.
        glm::vec3 d = flat(owner->transform()->position() - pos);
        if (glm::length(d) > 1e-6f) {
            const glm::quat goal = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
            // Each frame covers dt / 0.5 of the angle that is left, 4 percent at 0.02 s, so the
            // turn eases out. The cap at 1 stops a long frame from turning past the carrier.
            t->setRotation(glm::slerp(t->rotation(), goal, std::min(1.0f, dt / 0.5f)));
        }
    } else {
        TurnControlPlayer(target);
        SelectWalkOrPlay(currentAcceleration);
        // Turning cuts the acceleration, so the least factor of 0.3 keeps him moving while he
        // comes round.
        moveForward(speedOfOponent * dt * stamina * Speed * std::max(currentAcceleration, 0.3f));
    }
    if (localCarrier && owner != gameObject()) {
        const glm::vec3 local = t->inverseTransformPoint(ballPos);
        const float dist = glm::length(flat(local));
        const float reach = kLevelPlay[levelIndex()].tackleReachMetres;
        // With the table's reaches of 0.7 to 1.3 the distance test is the tighter one, and the
        // sideways bounds would matter only for a reach above 2. The draw stands last, so it is
        // made only when the ball is in reach; moving it forward would change the sequence of a
        // seeded match.
        if (local.x > -2.0f && local.x < 2.0f && local.z > 0.0f && local.z < reach && dist < reach &&
            engine::Random::range(0, 3) == 2) {
            // Starts the wait over, so he jockeys again after this tackle.
            timeToWaitStole = 0.0f;
            animPlay(anim_, "tackle");
            playClip(skid);
            state = TACKLE;
            TB_TRACE("Tackle", {"player", Trace::v(gameObject()->name())}, {"side", Trace::v("visiting")},
                     {"victim", Trace::v(owner->name())});
        }
    }
}

// Turns by a quarter of the angle times 15 a second and slows him by the same quarter. At 90
// degrees and 0.02 s the quarter is 22.5, so he turns 6.75 degrees and keeps 0.875 of his
// acceleration. Callers read currentAcceleration after this, so the loss already shows in that
// frame's step.
void Player::TurnControlPlayer(const glm::vec3& target) {
    turnTowards(*transform(), target, currentAcceleration, 15.0f);
}

void Player::SelectWalkOrPlay(float acceleration) {
    if (acceleration > 0.5f)
        animCrossFade(anim_, stamina < 0.5f ? "runtired" : "running");
    else
        animCrossFade(anim_, "walk");
}

void Player::Reposo() { animCrossFade(anim_, stamina < 0.6f ? "tired" : "rest"); }

// Searches depth first below root and tests each child before its own children. The root itself is
// not compared, and null means no match.
engine::Transform* Player::SearchHierarchyForBone(engine::Transform* root, std::string_view name) {
    if (!root)
        return nullptr;
    for (engine::Transform* c : root->children()) {
        if (c->gameObject()->name() == name)
            return c;
        if (engine::Transform* found = SearchHierarchyForBone(c, name))
            return found;
    }
    return nullptr;
}

// Runs towards home like GO_ORIGIN but with a base of 5.5 instead of 3.0. It changes no state and
// does not notice arrival, so the caller has to decide when to stop.
void Player::PlayerComeBack() {
    const float dt = engine::Time::deltaTime();
    currentAcceleration += accelerationValue * dt;
    TurnControlPlayer(initialPosition);
    moveForward(kAutomaticRunSpeed * dt * stamina * Speed * currentAcceleration);
    animPlay(anim_, "running");
}

void Player::MoveInsideLimits(float distanceToBall) { stepMoveAutomatic(distanceToBall); }

// The ray starts beyond the capsule's front by 0.3, so that it does not begin inside his own body,
// and its mask has only bit 0 set. A hit stops him and, if he was moving, pushes him out along the
// normal: with distance 1 and a hit at 0.4 that is 0.6 m.
void Player::CheckRayCollision(float distance) {
    engine::Transform* t = transform();
    const glm::vec3 centre = capsuleCollider ? t->transformPoint(capsuleCollider->center()) : t->position();
    ray = engine::Ray{centre + glm::vec3(0.0f, 0.5f, 0.0f) + t->forward() * (radiusCapsule + 0.3f),
                      t->forward()};
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(ray, hit, distance, 1 << 0))
        return;
    if (currentAcceleration > 0.0f)
        t->translate(hit.normal * (distance - hit.distance));
    currentAcceleration = 0.0f;
}

// Ahead means the whole half-plane before him, with no limit to distance or angle. Empty entries
// and the player himself do not count.
bool Player::SomeoneInFront(const std::vector<Ref<GameObject>>& list) const {
    for (auto& r : list)
        if (r && r.get() != gameObject() &&
            transform()->inverseTransformPoint(r->transform()->position()).z > 0.0f)
            return true;
    return false;
}

void Player::Case_Controlling() {
    if (!Ball)
        return;
    // Only the player named by the ball obeys the input. As soon as it names another, this one
    // returns to positioning, which keeps two men from following the same stick.
    if (Ball->inputPlayer.get() != gameObject()) {
        state = MOVE_AUTOMATIC;
        return;
    }
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    const float h = Ball->fHorizontal, v = Ball->fVertical;
    const bool owns = ownsBall();
    if (h != 0.0f || v != 0.0f) {
        // The stick's length scales the gain, so half a push gathers pace half as fast.
        currentAcceleration += accelerationValue * dt * glm::length(glm::vec2(h, v));
        oldVelocityPlayer = actualVelocityPlayer;
        glm::vec3 right(1, 0, 0), fwd(0, 0, 1);
        // The input follows the axes of the match object, flattened onto the pitch, or the world's
        // axes without it. An axis pointing straight up flattens to zero length and is left so, as
        // normalizing it would divide by zero.
        if (core) {
            right = flat(core->transform()->right());
            fwd = flat(core->transform()->forward());
            if (glm::length(right) > 0.0f)
                right = glm::normalize(right);
            if (glm::length(fwd) > 0.0f)
                fwd = glm::normalize(fwd);
        }
        glm::vec3 target = t->position() + right * h + fwd * v;
        target.y = t->position().y;
        TurnControlPlayer(target);
        SelectWalkOrPlay(currentAcceleration);
        const float s = owns ? Speed * kDribbleSpeedFactor : Speed;
        // Despite its name this is the step of one frame in metres, with dt already in it.
        actualVelocityPlayer = t->forward() * kUserRunSpeed * dt * stamina * s * currentAcceleration;
        t->translate(actualVelocityPlayer);
    } else if (currentAcceleration > 0.0f) {
        // Without input he rolls on straight ahead until update has faded his acceleration to 0,
        // and only then rests.
        t->translate(t->forward() * kCoastSpeed * dt * Speed * currentAcceleration);
        SelectWalkOrPlay(currentAcceleration);
    } else {
        Reposo();
    }
    if (Ball->bPassButton && owns) {
        Ball->timeShootButtonPressed = 0.0f;
        animPlay(anim_, "pass");
        timeToBeSelectable = 2.0f;
        state = PASSING;
        Ball->pressiPhonePassButton = false;
    }
    // Tested after the pass, so when both come in one frame the shot's clip and state replace the
    // pass's.
    if (Ball->pressiPhoneShootButtonEnded && ownsBall() && Ball->playerPressing() == gameObject()) {
        animPlay(anim_, "shoot");
        timeToBeSelectable = 2.0f;
        state = SHOOTING;
        Ball->pressiPhoneShootButtonEnded = false;
    }
    // Without the ball the pass button is a tackle. The test of the state lets this through only
    // when nothing above has changed it in this frame.
    if (Ball->bPassButton && !ownsBall() && state == CONTROLLING) {
        playClip(skid);
        animPlay(anim_, "tackle");
        state = TACKLE;
        Ball->pressiPhonePassButton = false;
        TB_TRACE("Tackle", {"player", Trace::v(gameObject()->name())}, {"side", Trace::v("local")});
    }
}

// One frame of the visiting carrier: dribble, perhaps look for a pass, then check whether he is
// too near the goal or may shoot. The checks run one after another, so a later one can replace the
// state an earlier one set. Without a goal set he changes only his acceleration and clip.
void Player::Case_Oponent_Attack() {
    if (!Ball)
        return;
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    Ball->setHeld(false);
    currentAcceleration += accelerationValue * dt;
    SelectWalkOrPlay(currentAcceleration);
    if (!goalPosition)
        return;
    const glm::vec3 goal = goalPosition->position();
    const glm::vec3 pos = t->position();
    const LevelPlay& lv = kLevelPlay[levelIndex()];
    std::vector<glm::vec2> mates, rivals;
    std::vector<GameObject*> objects;
    const std::size_t outfieldRivals = gatherPositions(mates, objects, rivals);
    const glm::vec2 me(pos.x, pos.z);
    // He dribbles at goal, and round the nearest rival in his way rather than into him.
    glm::vec3 aim = goal;
    const glm::vec3 toGoalFlat = flat(goal - pos);
    if (glm::length(toGoalFlat) > 1e-3f) {
        const glm::vec3 ahead = glm::normalize(toGoalFlat);
        // Starting from the limit of 4 m means a rival farther away can never become the nearest.
        // Those level with him or behind are passed over, since along is not positive for them.
        float nearest = kDribbleRoundMetres;
        float side = 0.0f;
        for (const glm::vec2& r : rivals) {
            const glm::vec3 d(r.x - pos.x, 0.0f, r.y - pos.z);
            const float along = glm::dot(d, ahead);
            const float len = glm::length(d);
            if (along > 0.0f && len < nearest) {
                nearest = len;
                // Positive when the rival stands to the right of the way to goal, and then he goes
                // left. A rival dead ahead gives 0 and is passed on the right.
                const float across = d.x * ahead.z - d.z * ahead.x;
                side = across > 0.0f ? -1.0f : 1.0f;
            }
        }
        if (side != 0.0f) {
            const glm::vec3 across(ahead.z * side, 0.0f, -ahead.x * side);
            // For a rival 2 m away the aim lies 2 m ahead and 0.6 * 2 + 1 = 2.2 m to the side. The
            // fixed metre keeps the swerve wide enough when the rival is very close.
            aim = pos + ahead * nearest + across * (kDribbleRoundSide * nearest + 1.0f);
        }
    }
    TurnControlPlayer(aim);
    const float s = ownsBall() ? Speed * kDribbleSpeedFactor : Speed;
    moveForward(speedOfOponentAttack * dt * stamina * s * currentAcceleration);

    // He looks up now and then: a free team-mate gaining ground gets the ball, and under
    // pressure any safe pass will do.
    timeToPass -= dt;
    if (timeToPass < 0.0f) {
        // Drawn before the search, so a look that finds nobody also waits for its next turn
        // instead of being repeated in each frame.
        timeToPass = engine::Random::range(lv.lookUpMinSeconds, lv.lookUpMaxSeconds);
        const bool pressed = tactics::nearestRival(me, rivals) < kPressedMetres;
        if (GameObject* r = pickPassReceiver(pressed)) {
            passTarget_ = r;
            state = PASSING;
            animPlay(anim_, "pass");
            timeToBeSelectable = 2.0f;
        }
    }
    const glm::vec3 inGoal = goalPosition->inverseTransformPoint(t->position());
    // Less than 1 m out in the goal's own frame, or past it, he has no angle left and turns to any
    // pass under the rules for a pressed man. If none is on, passTarget_ is null and _eventPass
    // picks by angle.
    if (inGoal.z < 1.0f) {
        timeToPass = engine::Random::range(1.0f, 3.0f);
        passTarget_ = pickPassReceiver(true);
        animPlay(anim_, "pass");
        timeToBeSelectable = 1.0f;
        SetState(PASSING);
    }
    const glm::vec3 toGoal = goal - t->position();
    const float a = angleBetween(t->forward(), toGoal);
    const float d = glm::length(toGoal);
    // He must have turned to within 20 degrees and stand more than 4 m out, so this cannot hold in
    // the same frame as the close-in pass above.
    const bool facing = a < 20.0f && t->inverseTransformPoint(goal).z > 0.0f && inGoal.z > 4.0f;
    // From farther out he shoots only through a lane that no outfield rival stands in.
    const std::span<const glm::vec2> outfield(rivals.data(), outfieldRivals);
    // The lane needs more than 1.5 m of room. The keeper is left out, as he would often stand in
    // the way in front of his own goal. A level with longShotMetres 0 never passes the distance
    // test; shots within randomDistanceToShoot do not look at the lane at all.
    const bool longShot = d < lv.longShotMetres &&
                          tactics::laneClearance(me, {goal.x, goal.z}, outfield) > kPressedMetres * 0.5f;
    if (facing && (d < randomDistanceToShoot || longShot)) {
        // Redrawn before the clip is chosen, so the new distance picks it: of the draws between 7
        // and 10, those above 8 give "shoot2". Swapping the two lines would let the old distance
        // decide.
        SetRandomDistanceToShoot();
        state = SHOOTING;
        animPlay(anim_, randomDistanceToShoot > 8.0f ? "shoot2" : "shoot");
        timeToBeSelectable = 1.0f;
        temporallyUnselectable = true;
    }
}

// Tidies up after the frame's moves. keepInPlace and settleFigure stand last, so that nothing here
// moves him after the corrections.
void Player::lateUpdate() {
    engine::Transform* t = transform();
    // Local players are attackers whatever their team file says, so the midfielder's shift below
    // concerns the visiting side alone.
    if (isLocal())
        type = ATTACKER;
    GameObject* owner = Ball ? Ball->owner.get() : nullptr;
    if (!owner || owner != gameObject())
        restoreCapsule();
    // Home goes back to the starting place as soon as no outfield man of his side has the ball; a
    // keeper's tag differs, so his possession resets it too.
    if (!owner || owner->tag() != gameObject()->tag()) {
        initialPosition = originalPosition;
    } else if (type == MIDDLER && stamina > 0.6f) {
        // A rested midfielder's home slides across the pitch with the carrier, 2 m on in the
        // direction he faces. A carrier at z = 5 facing straight along +z moves it to 7, while its
        // x stays.
        initialPosition.z = owner->transform()->position().z + 2.0f * owner->transform()->forward().z;
    }
    // The head's turn is only for the eye and nothing reads it back: a headless run skips it.
    if (Ball && headTransform && state != STOLE_BALL && !engine::Application::isHeadless()) {
        const glm::vec3 ballPos = Ball->transform()->position();
        // Only a ball more than 1 m ahead draws his eyes, so the head is not twisted round to look
        // behind. The point is a metre above the ball.
        if (t->inverseTransformPoint(ballPos).z > 1.0f)
            lookHeadAt(*headTransform, ballPos + glm::vec3(0, 1, 0), initialRotation);
    }
    keepInPlace();
    settleFigure(*t, altura);
}

void Player::onAnimationEvent(std::string_view name) {
    if (name == "_eventPass")
        _eventPass();
    else if (name == "_eventShoot")
        _eventShoot();
    else if (name == "_eventTackle")
        _eventTackle();
}

// The moment of the kick: let go of the ball, settle on a receiver, turn to him and send it. If he
// lost the ball after the clip began, the event does nothing.
void Player::_eventPass() {
    if (!ownsBall())
        return;
    game::Ball* ball = Ball.get();
    playClip(pass_sound);
    ball->owner = nullptr;
    const auto& team = isLocal() ? players : oponents;
    engine::Transform* t = transform();
    GameObject* best = nullptr;
    float bestAngle = 1e9f;
    // The computer's carrier chose his man before he kicked; he is still the one if he is still
    // on the pitch with his side.
    GameObject* chosen = passTarget_.get();
    // Cleared as soon as it is read, so that a choice cannot carry over to a later pass.
    passTarget_ = nullptr;
    if (chosen && isVisiting() && chosen != gameObject() && chosen->compareTag("OponentTeam"))
        best = chosen;
    const bool picked = best != nullptr;
    for (auto& r : team) {
        if (picked)
            break;
        GameObject* go = r.get();
        if (!go || go == gameObject())
            continue;
        const glm::vec3 mate = go->transform()->position();
        if (t->inverseTransformPoint(mate).z <= 0.0f)
            continue;
        // Only the angle counts, not the distance: a mate 10 degrees off at 20 m is preferred to
        // one 25 degrees off at 5 m. Those level or behind were skipped above.
        const float a = angleBetween(t->forward(), mate - t->position());
        if (a < bestAngle) {
            bestAngle = a;
            best = go;
            if (isVisiting())
                if (Player* p = go->getComponent<Player>())
                    p->SetState(WAITING_FOR_PASS);
        }
    }
    // With nobody ahead there is no kick. The ball is just let go, and its owner has already been
    // cleared.
    if (!best) {
        ball->setHeld(false);
        TB_TRACE("Pass", {"player", Trace::v(gameObject()->name())}, {"receiver", Trace::v("")});
        return;
    }
    faceFlat(*t, best->transform()->position());
    if (Player* p = best->getComponent<Player>())
        p->SetState(WAITING_FOR_PASS);
    ball->inputPlayer = best;
    const glm::vec3 from = ball->transform()->position();
    const glm::vec3 to = best->transform()->position();
    const glm::vec3 d = to - from;
    const float dist = glm::length(d);
    const glm::vec3 u = dist > 0.0f ? d / dist : t->forward();
    // The strength grows with distance between its bounds. At 6 m it is 15, which gives 18.75
    // along the pitch and 3 upwards. Below 4 m it stays at 10 (12.5 and 2), and from 8 m on at 20
    // (25 and 4).
    const float f = glm::clamp(2.5f * dist, 10.0f, 20.0f);
    ball->setHeld(false);
    if (auto* rb = ball->body()) {
        rb->setVelocity(glm::vec3(u.x * f / 0.8f, f / 5.0f, u.z * f / 0.8f));
        addSpin(*rb, randomSpin(9000.0f) * 900.0f, ball->radius());
    }
    // Marks the pass as under way, which keeps the receiver waiting. The next touch accepted by
    // touchBall clears both fields.
    ball->isPassing = true;
    ball->passingDest = best;
    TB_TRACE("Pass", {"player", Trace::v(gameObject()->name())}, {"receiver", Trace::v(best->name())},
             {"side", Trace::v(isLocal() ? "local" : "visiting")}, {"distance", Trace::v(dist)});
}

void Player::_eventShoot() {
    if (!ownsBall())
        return;
    game::Ball* ball = Ball.get();
    playClip(pass_sound);
    ball->owner = nullptr;
    engine::Transform* t = transform();
    // The error of up to 5 degrees turns the player himself, and the shot then follows his forward
    // axis. It has to come before the velocity is worked out.
    turnY(*t, engine::Random::range(-5.0f, 5.0f));
    glm::vec3 v;
    if (isLocal()) {
        v = flat(t->forward()) * 25.0f;
        v.y = engine::Random::range(4.0f, 12.5f);
    } else {
        // Drawn first because it also bounds the height: at 24 the upward speed lies between 4 and
        // 12. Local shots always go at 25 along the pitch, with 4 to 12.5 upwards.
        const float s = engine::Random::range(24.0f, 25.0f);
        v = flat(t->forward()) * s;
        v.y = engine::Random::range(4.0f, s / 2.0f);
    }
    ball->setHeld(false);
    if (auto* rb = ball->body()) {
        rb->setVelocity(v);
        addSpin(*rb, randomSpin(1000.0f), ball->radius());
    }
    TB_TRACE("Shot", {"player", Trace::v(gameObject()->name())},
             {"side", Trace::v(isLocal() ? "local" : "visiting")}, {"speed", Trace::v(glm::length(v))});
}

// Knocks the ball away if contact has made him its owner by this point of the clip. The impulse is
// divided by the ball's mass, so its effect changes with that mass.
void Player::_eventTackle() {
    if (!ownsBall())
        return;
    Ball->owner = nullptr;
    Ball->setHeld(false);
    if (auto* rb = Ball->body())
        rb->addForce(transform()->forward() * 25.0f + glm::vec3(0, 20, 0), engine::ForceMode::Impulse);
    TB_TRACE("TackleKick", {"player", Trace::v(gameObject()->name())});
}

// The one place in this class where a player gains the ball. A man who has just kicked is refused,
// and so is a held ball. Any touch that gets past this ends the pass and counts as the last one,
// even if the ball is not taken.
void Player::touchBall() {
    game::Ball* ball = Ball.get();
    if (!ball || temporallyUnselectable || ball->isHeld())
        return;
    ball->isPassing = false;
    ball->passingDest = nullptr;
    if (coreGame)
        coreGame->lastTouched = gameObject();
    if (state == TACKLE)
        ball->transform()->translate(transform()->forward());
    // A player still waiting uses this contact only to leave his wait for prevState. He takes no
    // ball now, but a later contact may give it to him.
    if (state == WAITING_FOR_PASS) {
        state = prevState;
        prevState = WAITING_FOR_PASS;
        return;
    }
    if (!ball->mayBeTakenBy(gameObject()))
        return;
    // The ball's centre must lie less than 0.55 above his origin, in his own frame; a higher one
    // touches him without being taken.
    if (transform()->inverseTransformPoint(ball->transform()->position()).y < 0.55f) {
        ball->transform()->setRotation(glm::quat(1, 0, 0, 0));
        if (ball->owner.get() != gameObject())
            TB_TRACE("Possession", {"player", Trace::v(gameObject()->name())},
                     {"side", Trace::v(isLocal() ? "local" : "visiting")});
        ball->owner = gameObject();
        // During the tackle clip he keeps his state, so that TACKLE can run to its end.
        if (isVisiting() && !animIsPlaying(anim_, "tackle"))
            state = OPONENT_ATTACK;
    }
}

// Contact that lasts tries again in each step, so a ball refused at first can still be taken once
// the refusal ends.
void Player::onCollisionStay(const engine::Collision& c) {
    if (c.gameObject && c.gameObject->compareTag("Ball"))
        touchBall();
}

void Player::onCollisionEnter(const engine::Collision& c) {
    GameObject* other = c.gameObject;
    if (!other)
        return;
    if (other->compareTag("Ball")) {
        // The first contact by any player ends the pass and frees the man it was meant for. When
        // that is the toucher himself, he is no longer waiting by the time touchBall runs, so he
        // may take the ball at once.
        if (Ball && Ball->passingDest && !Ball->isHeld()) {
            if (Player* r = Ball->passingDest->getComponent<Player>())
                r->SetState(MOVE_AUTOMATIC);
            Ball->isPassing = false;
            Ball->passingDest = nullptr;
        }
        touchBall();
        return;
    }
    const bool scenery = other->compareTag("Scenary");
    if (scenery || other->compareTag("PlayerTeam1") || other->compareTag("OponentTeam")) {
        if (currentAcceleration > 0.0f && !c.contacts.empty()) {
            const engine::ContactPoint& cp = c.contacts.front();
            const glm::vec3 axis = transform()->position();
            const float horiz = glm::length(flat(cp.point - axis));
            glm::vec3 n = flat(cp.normal);
            if (glm::length(n) > 0.0f)
                n = glm::normalize(n);
            // Moves him out along the flat contact normal until the point lies 0.1 m beyond his
            // radius. With radius 0.5 and a contact 0.45 from his axis that is 0.15 m. A purely
            // vertical normal flattens to zero and moves nobody.
            transform()->translate(n * (radiusCapsule - horiz + 0.1f));
        }
        if (scenery) {
            // Scenery stops him dead and costs him the ball, while running into another player
            // only pushes him aside.
            currentAcceleration = 0.0f;
            if (ownsBall())
                Ball->owner = nullptr;
        }
    }
}

} // namespace game
