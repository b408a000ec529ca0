/*
 * Lets the computer take the shot along a random curved path, on top of the swipe controller it
 * extends. shoot raises the launch event, has createPath draw an end point, a bend and heights,
 * and keeps the sampled curve as a list of targets ordered from the goal back to the ball. Each
 * frame update either hands over to the user's controls or calls steerAI, which walks _index down
 * that list and turns the ball's velocity towards the current target. The resets clear the
 * computer's shot before the next turn, and may reload the scene instead.
 */
#include "game/shot/ShootAI.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "game/menus/StaticValues.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/RandomisePosition.h"
#include "game/shot/Wall.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Depth range over which the bend limit curve is read, and beyond which a shot bends freely.
constexpr float kBendCurveNearZ = 16.5f;
constexpr float kBendCurveSpanZ = 15.5f;
// This is where the curve's range ends: 16.5 + 15.5 = 32.
constexpr float kFreeBendDepth = 32.0f;
// The bend is pushed this close to its bound at curve level 1.
constexpr float kBendShareAtCurve1 = 0.95f;
// Free-kick spots this deep put the middle point 11 m in front of the ball, nearer ones halfway.
constexpr float kDeepSpotZ = -22.0f;
// A spot at z = -24 gets its middle at -13 and one at -20 gets -10. At -22 both rules give -11, so
// the middle does not jump between them.
constexpr float kMiddleAheadOfDeepSpot = 11.0f;
// Heights of a shot with no wall to clear.
constexpr float kNoWallEndMin = 0.145f;
constexpr float kNoWallEndMax = 2.8f;
constexpr float kNoWallMidMin = 0.145f;
constexpr float kNoWallMidMax = 4.3f;
constexpr float kEndXBendNorm = 3.4f;
constexpr float kTinyLength = 1e-5f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
} // namespace

const std::array<DataShootAI, 6> &shootAIHeightTable() {
    // The rows must stay in ascending order of distance, because the lookup takes the first pair
    // whose far end reaches the distance asked for.
    static const std::array<DataShootAI, 6> rows{{
        {16.5f, 2.6f, 2.1f, 2.4f, 4.3f, 0.145f, 0.76f},
        {19.0f, 2.8f, 2.2f, 2.4f, 4.3f, 0.145f, 1.5f},
        {21.0f, 2.8f, 2.2f, 2.4f, 4.3f, 0.145f, 1.8f},
        {23.0f, 2.8f, 2.3f, 2.55f, 4.3f, 0.145f, 2.2f},
        {27.0f, 3.0f, 1.8f, 2.6f, 4.3f, 0.145f, 2.6f},
        {35.0f, 3.2f, 1.6f, 2.8f, 4.3f, 0.145f, 2.8f},
    }};
    return rows;
}

DataShootAI interpolateHeightRow(const std::vector<DataShootAI> &rows, float d) {
    if (rows.empty())
        return DataShootAI{};
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const DataShootAI &a = rows[i];
        const DataShootAI &b = rows[i + 1];
        if (d <= b._distance) {
            const float span = b._distance - a._distance;
            const float t = span != 0.0f ? std::clamp((d - a._distance) / span, 0.0f, 1.0f) : 0.0f;
            DataShootAI r;
            r._distance = lerp(a._distance, b._distance, t);
            r._yMid_Min = lerp(a._yMid_Min, b._yMid_Min, t);
            r._yEnd_Min_When_Mid_Min = lerp(a._yEnd_Min_When_Mid_Min, b._yEnd_Min_When_Mid_Min, t);
            r._yEnd_Max_When_Mid_Min = lerp(a._yEnd_Max_When_Mid_Min, b._yEnd_Max_When_Mid_Min, t);
            r._yMid_Max = lerp(a._yMid_Max, b._yMid_Max, t);
            r._yEnd_Min_When_Mid_Max = lerp(a._yEnd_Min_When_Mid_Max, b._yEnd_Min_When_Mid_Max, t);
            r._yEnd_Max_When_Mid_Max = lerp(a._yEnd_Max_When_Mid_Max, b._yEnd_Max_When_Mid_Max, t);
            return r;
        }
    }
    return rows.back();
}

// Blends along both legs and then between the results. At w = 0.5 the point is a quarter p0, half
// p1 and a quarter p2, so the curve is drawn towards p1 without having to pass through it.
glm::vec3 bezier(const glm::vec3 &p0, const glm::vec3 &p1, const glm::vec3 &p2, float w) {
    const glm::vec3 a = p0 + (p1 - p0) * w;
    const glm::vec3 b = p1 + (p2 - p1) * w;
    return a + (b - a) * w;
}

std::vector<glm::vec3> samplePath(engine::Ease ease, const std::vector<glm::vec3> &points, int slices) {
    std::vector<glm::vec3> out;
    if (points.size() < 3)
        return out;
    // The slices count the inner points, so two slices give four samples, at 0, 1/3, 2/3 and 1
    // before easing. A negative count leaves just the two ends.
    const int last = std::max(slices, 0) + 1;
    out.reserve(static_cast<std::size_t>(last) + 1);
    for (int k = 0; k <= last; ++k) {
        const float w = engine::evaluateEase(ease, static_cast<float>(k) / static_cast<float>(last));
        out.push_back(bezier(points[0], points[1], points[2], w));
    }
    return out;
}

glm::vec3 ShootAI::findPointInPathAtZ(engine::Ease ease, const std::vector<glm::vec3> &points, int slices,
                                      float z) {
    const std::vector<glm::vec3> s = samplePath(ease, points, slices);
    if (s.empty())
        return glm::vec3(0.0f);
    // Expects a path whose z falls from the goal end to the ball. The first sample below z and the
    // one before it enclose the point: for z = -3 between samples at -2 and -4, t is 0.5. If no
    // sample lies below z, the last one is returned.
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (!(s[k].z < z))
            continue;
        if (k == 0)
            return s[0];
        const glm::vec3 &a = s[k - 1];
        const glm::vec3 &b = s[k];
        const float dz = b.z - a.z;
        const float t = dz != 0.0f ? std::clamp((z - a.z) / dz, 0.0f, 1.0f) : 0.0f;
        return a + (b - a) * t;
    }
    return s.back();
}

void ShootAI::awake() {
    Shoot::awake();
    shareAI = this;
    _ballPath.clear();
    _shootDirection = Direction::Both;
    // Rows supplied by the scene take precedence over the built-in table.
    if (dataShootAI.empty())
        dataShootAI.assign(shootAIHeightTable().begin(), shootAIHeightTable().end());
}

void ShootAI::start() {
    Shoot::start();
    _isShootByAI = false;
    _multiSelection = getComponent<MyMultiSelection>();
    if (MyMultiSelection *m = _multiSelection.get()) {
        m->_gos.clear();
        m->count = 0;
    }
}

void ShootAI::update() {
    const GoalKeeperHorizontalFly *fly = GoalKeeperHorizontalFly::share.get();
    // Without a steered keeper the computer keeps goal, as in a scene with the switch on.
    const bool keeperIsComputer = !fly || fly->IsAIControl();
    // The user's controls apply only when the computer keeps goal and the user is to shoot.
    // Otherwise pointer input is not read, and steerAI holds the forward speed itself.
    if (keeperIsComputer && willBeShootByUser) {
        Shoot::update();
        return;
    }
    steerAI();
}

void ShootAI::steerAI() {
    // An _index of -1 means that no target is left, or that the path was empty from the start.
    if (!_isShooting || !_isShootByAI || _index < 0 || static_cast<std::size_t>(_index) >= _ballPath.size())
        return;
    engine::Rigidbody *body = _ball.get();
    engine::Transform *parent = _ballParent.get();
    engine::Transform *self = _cachedTrans.get();
    if (!body || !parent || !self)
        return;
    const glm::vec3 ballWorld = self->position();
    // Skips targets the ball has already passed. With targets at z = -3, -10 and -20 and the ball
    // at -9, _index goes from 2 to 0 and the ball heads for -3.
    while (ballWorld.z > _ballPath[static_cast<std::size_t>(_index)].z && _index > 0)
        --_index;
    if (ballWorld.z > _ballPath[static_cast<std::size_t>(_index)].z) {
        // Past the last target: the ball flies freely for the rest of this shot.
        _index = -1;
        _isShootByAI = false;
        return;
    }
    const glm::vec3 target = _ballPath[static_cast<std::size_t>(_index)];
    // Both points go through the same frame, so the difference is the direction as seen by the
    // aiming parent, where the velocity is set too.
    const glm::vec3 d = parent->inverseTransformPoint(target) - parent->inverseTransformPoint(ballWorld);
    const float len = glm::length(d);
    const glm::vec3 n = len > kTinyLength ? d / len : glm::vec3(0.0f);
    const float ax = std::atan2(n.x, n.z);
    const float ay = std::atan2(n.y, n.z);
    // The tangent of this angle is n.x / n.z, so the result is the side speed that reaches the
    // target at the held forward speed. For an offset of (2, 1, 10) and a forward speed of 20 the
    // wanted speeds are 4 sideways and 2 upwards.
    const float xTarget = _zVelocity * std::tan(ax);
    yVelocityTarget = _zVelocity * std::tan(ay);

    const float vz = body->velocity().z;
    _remainTimeToNextPointZ = std::abs(target.z - ballWorld.z) / vz;
    // A ball still at rest (the first steering frame) takes the aiming speed at once.
    const float k =
        std::isnan(_remainTimeToNextPointZ) ? 1.0f : std::clamp(_remainTimeToNextPointZ, 0.0f, 1.0f);

    glm::vec3 v = body->localVelocity(*parent);
    // The gap closes by the share k each frame. With a second or more to go the wanted speed is
    // taken at once, with 0.25 s left only a quarter of the gap, which softens corrections close
    // to a target.
    v.x += (xTarget - v.x) * k;
    v.y += (yVelocityTarget - v.y) * k;
    v.z = _zVelocity;
    body->setLocalVelocity(*parent, v);
}

void ShootAI::shoot(Direction direction, float curveLevel, float difficulty) {
    raiseShoot();
    _ballPath.clear();
    _isShootByAI = true;
    const glm::vec3 p = _cachedTrans ? _cachedTrans->position() : glm::vec3(0.0f);
    _ballPath = createPath(direction, curveLevel, difficulty, p);
    // Starts at the target nearest the ball, the last in the list. An empty path gives -1, and the
    // ball is then not steered.
    _index = static_cast<int>(_ballPath.size()) - 1;
    TB_TRACE("ShootAIPath", {"side", engine::Trace::v(_lastSide == Direction::Left ? "Left" : "Right")},
             {"xEnd", engine::Trace::v(_lastEnd.x)}, {"yEnd", engine::Trace::v(_lastEnd.y)},
             {"targets", engine::Trace::v(static_cast<int>(_ballPath.size()))});
    placeMarkers();
}

void ShootAI::placeMarkers() {
    MyMultiSelection *m = _multiSelection.get();
    if (!m)
        return;
    // Markers of the previous shot are removed first, so the list holds just the current path.
    for (auto &go : m->_gos)
        if (engine::GameObject *g = go.get())
            engine::GameObject::destroy(g);
    m->_gos.clear();
    for (const glm::vec3 &t : _ballPath) {
        auto *marker = engine::GameObject::create("ShootAITarget");
        marker->transform()->setPosition(t);
        m->_gos.emplace_back(marker);
    }
    m->count = static_cast<int>(_ballPath.size());
}

std::vector<glm::vec3> ShootAI::createPath(Direction direction, float curveLevel, float difficulty,
                                           const glm::vec3 &p) {
    using engine::Random;
    // 1. Side.
    Direction side = direction;
    if (side == Direction::Both)
        side = Random::range(0, 2) == 0 ? Direction::Left : Direction::Right;
    _lastSide = side;

    // 2. Heights from the table.
    const float d = std::sqrt(p.x * p.x + p.z * p.z);
    const DataShootAI row = interpolateHeightRow(dataShootAI, d);
    float yMid = Random::range(row._yMid_Min, row._yMid_Max);
    const float midSpan = row._yMid_Max - row._yMid_Min;
    // u tells how high the middle was drawn within its range, and the end heights shift with it
    // from one pair of limits to the other. For a range of 2 to 4 and a drawn 3, u is 0.5 and both
    // limits lie halfway.
    const float u = midSpan != 0.0f ? std::min(std::abs((yMid - row._yMid_Min) / midSpan), 1.0f) : 0.0f;
    const float yEndMin = lerp(row._yEnd_Min_When_Mid_Min, row._yEnd_Min_When_Mid_Max, u);
    const float yEndMax = lerp(row._yEnd_Max_When_Mid_Min, row._yEnd_Max_When_Mid_Max, u);
    float yEnd = Random::range(yEndMin, yEndMax);

    // 3. End x: a higher difficulty aims nearer a post.
    const float inner = std::clamp(difficulty, 0.0f, 1.0f) * kEndXInnerAtDifficulty1;
    const float xEnd =
        side == Direction::Right ? Random::range(inner, kEndXMax) : Random::range(-kEndXMax, -inner);

    // 4. Bend bounds: the bound on the end point's side shrinks towards the curve's limit.
    const float depth = std::abs(p.z);
    if (depth > kFreeBendDepth) {
        _maxLeft = -kBendMax;
        _maxRight = kBendMax;
    } else {
        const float c =
            std::clamp(_animationCurve.evaluate((depth - kBendCurveNearZ) / kBendCurveSpanZ), 0.0f, 1.0f) *
            kBendMax;
        // At most one of a and b is above zero, so only the bound on the end point's side moves.
        // For xEnd = 1.7, a is 0.5 and _maxRight lies halfway between kBendMax and c, while
        // _maxLeft stays at -kBendMax.
        const float a = std::clamp(xEnd / kEndXBendNorm, 0.0f, 1.0f);
        const float b = std::clamp(-xEnd / kEndXBendNorm, 0.0f, 1.0f);
        _maxRight = kBendMax + (c - kBendMax) * a;
        _maxLeft = -kBendMax + (kBendMax - c) * b;
    }

    // 5. Bend: a higher curve level pushes it towards its bound.
    const float s = std::clamp(curveLevel, 0.0f, 1.0f) * kBendShareAtCurve1;
    // At curve level 0 the bend may be anything between none and the bound. At level 1 it lies
    // within the last 5 percent before the bound.
    const float left = Random::range(_maxLeft, s * _maxLeft);
    const float right = Random::range(s * _maxRight, _maxRight);
    const int bendSide = Random::range(0, 2);
    // This shifts the middle control point. The curve itself moves by half as much at its
    // midpoint, so a value of 2 bends it by 1 there.
    const float xMid = bendSide == 0 ? left : right;
    TB_TRACE("EventChangeCurveRange", {"value", engine::Trace::v(xMid)});
    EventChangeCurveRange.raise(xMid);

    // 6. Middle z.
    float zMid = p.z < kDeepSpotZ ? p.z + kMiddleAheadOfDeepSpot : p.z / 2.0f;

    // 7. No wall to clear: heights from the full ranges.
    if (Wall *w = Wall::share.get(); w && !w->_isWall) {
        // Applies only when a wall component exists and is switched off. A scene without one keeps
        // the heights from the table.
        yEnd = Random::range(kNoWallEndMin, kNoWallEndMax);
        yMid = Random::range(kNoWallMidMin, kNoWallMidMax);
        zMid = p.z / 2.0f;
    }

    // 8. Control points, goal end first.
    const std::vector<glm::vec3> control{
        glm::vec3(xEnd, yEnd, 0.0f),
        glm::vec3((p.x + xEnd) / 2.0f + xMid, yMid, zMid),
        p,
    };
    _lastEnd = control[0];
    _lastMiddle = control[1];

    // 9.-11. Samples; the targets are the samples beyond the control limit (without the ball's own
    // point) after the point three metres in front of the goal line.
    _debugPath = samplePath(easeType, control, kPathSlices);
    std::vector<glm::vec3> result;
    // Placed first, this becomes the final target, since _index counts down to 0.
    result.push_back(findPointInPathAtZ(easeType, control, kPathSlices, kLastTargetZ));
    for (const glm::vec3 &q : _debugPath)
        if (q.z < -_ballControlLimit)
            result.push_back(q);
    // The last sample is the ball's own position, which is no target. If the spot lies within the
    // control limit, no sample was added and this removes the only entry, leaving an empty path.
    result.pop_back();
    return result;
}

void ShootAI::reset() {
    _isShootByAI = false;
    if (StaticValues::Second_cam::Secondcam) {
        // The penalty scene's computer turn ends by reloading the scene.
        StaticValues::Second_cam::Secondcam = false;
        if (engine::GameObject *l = loading.get()) {
            l->setActive(true);
            l->transform()->setLocalScale(glm::vec3(1.0f));
        }
        engine::SceneManager::loadScene(engine::SceneManager::activeSceneName());
        StaticValues::My_ballkick::kick = false;
        StaticValues::My_ballkick::factor = 0.1f;
        // The base reset is skipped here, so no new turn is announced in the scene being replaced.
        return;
    }
    if (engine::GameObject *gk = goalkeeper.get()) {
        // The keeper's jump target and animation flags from the last turn must not carry over into
        // the new one.
        if (auto *jump = gk->getComponent<MyKeeperJump>())
            jump->target = nullptr;
        if (auto *a = gk->getComponent<engine::Animator>()) {
            a->setBool("Jumpup", false);
            a->setBool("jumpmiddle", false);
            a->setBool("jumplow", false);
        }
    }
    // The base version picks the spot and then calls the virtual reset(x, z), so control comes
    // back to the override below.
    Shoot::reset();
}

void ShootAI::reset(float x, float z) {
    // The hurdle variant "6.SimpleSoundLogic" moves its random markers for every shot.
    if (engine::SceneManager::activeSceneName() == "6.SimpleSoundLogic")
        for (randomise_position *r : engine::GameObject::findObjectsOfType<randomise_position>())
            r->randomPOs();
    if (StaticValues::SimpleMatchLogic::_count % 2 == 0 && StaticValues::Second_cam::Secondcam) {
        if (engine::GameObject *l = loading.get()) {
            l->setActive(true);
            l->transform()->setLocalScale(glm::vec3(1.0f));
        }
        StaticValues::Second_cam::Secondcam = false;
        engine::SceneManager::loadScene(engine::SceneManager::activeSceneName());
        engine::Log::info("restarting          lsdlskdlkdls");
    }
    Shoot::reset(x, z);
    // shoot must be called after this has returned, because the flag it sets is cleared here.
    _isShootByAI = false;
}

// The base handler clears _isShooting, which steerAI tests first, so the computer's steering ends
// with the shot as well.
void ShootAI::goalEvent(bool isGoal, Area area) { Shoot::goalEvent(isGoal, area); }

} // namespace game
