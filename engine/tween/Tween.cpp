/*
 * Moves values and object properties from a start to an end over time. A creating call fills a
 * Data record and hands it to the installed TweenSystem, which numbers it; the handle keeps only
 * that number and looks the record up for every setting. The per-frame update uses up the delay,
 * captures start values once, advances time and cycles, gets eased progress from progressOf and
 * writes it with applyValue. Finishing or cancelling only marks a record dead, and update frees it
 * after its walk, so callbacks may start and cancel tweens.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float evaluateEase(Ease e, float t) {
    // A NaN or infinite t counts as 0, because clamp would pass NaN straight through into
    // positions.
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    // The terms sum to 0 at t = 0 and leave 1 at t = 1; on the way the curve passes the target,
    // reaching about 1.088 at t = 0.5.
    case Ease::OutBack: {
        constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
        return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
    }
    // Four parabolas that meet at 1: the first reaches it at t = 1 / 2.75, and the later ones dip
    // to 0.75, 0.9375 and 0.984375 between contacts.
    case Ease::OutBounce: {
        constexpr float n1 = 7.5625f, d1 = 2.75f;
        if (t < 1.0f / d1)
            return n1 * t * t;
        if (t < 2.0f / d1) {
            const float u = t - 1.5f / d1;
            return n1 * u * u + 0.75f;
        }
        if (t < 2.5f / d1) {
            const float u = t - 2.25f / d1;
            return n1 * u * u + 0.9375f;
        }
        const float u = t - 2.625f / d1;
        return n1 * u * u + 0.984375f;
    }
    // Values go negative on the backswing: t = 0.25 gives sin(1.5 pi) * 0.75 = -0.75, on the far
    // side of the start.
    case Ease::Punch:
        // Three swings out and back, dying away linearly.
        return (t <= 0.0f || t >= 1.0f) ? 0.0f : std::sin(t * kPi * 6.0f) * (1.0f - t);
    }
    return t;
}

// ---- tween data ----

struct TweenSystem::Data {
    enum class Kind {
        Float,
        Vec3,
        ColorValue,
        Move,
        MoveLocal,
        Scale,
        Rotate,
        Path,
        LookAt,
        PunchPosition,
        PunchScale
    };
    std::uint64_t id = 0;
    Kind kind = Kind::Float;
    Ref<GameObject> owner;
    // Tells a tween that never had an owner from one whose owner died; the reference is empty in
    // both cases.
    bool hasOwner = false;
    float duration = 0.0f;
    float delayLeft = 0.0f;
    Ease ease = Ease::Linear;
    int cycles = 1;
    LoopType loopType = LoopType::Restart;
    std::function<void()> complete;
    bool real = false;

    bool started = false;
    // Marked instead of erased, so the list keeps its order and indices while update walks it.
    bool dead = false;
    float elapsed = 0.0f;
    long long cycle = 0;

    // One pair serves the kinds that blend plainly: a float sits in x, a vector in xyz, a colour
    // in all four. For punches, `to` holds the offset until captureStart makes it absolute.
    glm::vec4 from{0.0f}, to{0.0f};
    glm::quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
    std::vector<glm::vec3> points; // path: start first once started
    std::vector<float> arc;        // path: cumulative length at each sample
    std::vector<glm::vec3> samples;
    PathType pathType = PathType::CatmullRom;
    bool orient = false;
    Ref<GameObject> lookTarget;
    bool hasLookTarget = false;
    glm::vec3 lookPoint{0.0f};

    std::function<void(float)> fnF;
    std::function<void(const glm::vec3&)> fnV;
    std::function<void(const Color&)> fnC;
};

namespace {
using Data = TweenSystem::Data;
using Kind = Data::Kind;

constexpr int kSamplesPerSegment = 16;

TweenSystem* sys(bool warn) {
    Engine* e = Engine::tryCurrent();
    TweenSystem* s = e ? e->system<TweenSystem>() : nullptr;
    static bool warned = false;
    if (!s && warn && !warned) {
        warned = true;
        Log::warning("tween: no TweenSystem installed; tweens do nothing (add one with engine.addSystem)");
    }
    return s;
}

glm::quat slerpShort(const glm::quat& a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the bend, giving
// neighbouring segments the same tangent where they meet.
glm::vec3 catmull(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                  float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Flattens the path into samples and records each one's distance from the start. Three points make
// 3 samples when Linear and 1 + 2 * 16 = 33 when CatmullRom.
void buildPath(Data& d) {
    d.samples.clear();
    d.arc.clear();
    const auto& p = d.points;
    if (p.empty())
        return;
    d.samples.push_back(p.front());
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (d.pathType == PathType::Linear) {
            d.samples.push_back(p[i + 1]);
            continue;
        }
        const glm::vec3& p0 = i == 0 ? p[i] : p[i - 1];
        const glm::vec3& p3 = i + 2 < p.size() ? p[i + 2] : p[i + 1];
        for (int k = 1; k <= kSamplesPerSegment; ++k)
            d.samples.push_back(
                k == kSamplesPerSegment
                    ? p[i + 1]
                    : catmull(p0, p[i], p[i + 1], p3, static_cast<float>(k) / kSamplesPerSegment));
    }
    d.arc.push_back(0.0f);
    for (std::size_t i = 1; i < d.samples.size(); ++i)
        d.arc.push_back(d.arc.back() + glm::length(d.samples[i] - d.samples[i - 1]));
}

// Finds the point at fraction u of the path's length, which keeps speed even however the points
// are spaced. With arc 0, 2, 10 and u = 0.5, s is 5, j is 2 and f is (5 - 2) / 8 = 0.375.
glm::vec3 pathPoint(const Data& d, float u) {
    if (d.samples.empty())
        return glm::vec3(0.0f);
    if (u >= 1.0f)
        return d.samples.back();
    const float total = d.arc.back();
    if (u <= 0.0f || total <= 0.0f)
        return d.samples.front();
    const float s = u * total;
    // The first entry strictly beyond s is never entry 0, since arc starts at 0 and s is not
    // negative, so j - 1 is valid.
    auto hi = std::upper_bound(d.arc.begin(), d.arc.end(), s);
    if (hi == d.arc.end())
        return d.samples.back();
    const std::size_t j = static_cast<std::size_t>(hi - d.arc.begin());
    const float seg = d.arc[j] - d.arc[j - 1];
    const float f = seg > 0.0f ? (s - d.arc[j - 1]) / seg : 0.0f;
    return glm::mix(d.samples[j - 1], d.samples[j], f);
}

glm::quat lookRotation(Transform* t, const glm::vec3& point) {
    // The transform's own look-at defines the engine's facing convention; borrow it and restore.
    const glm::quat keep = t->rotation();
    if (glm::length(point - t->position()) < 1e-6f)
        return keep;
    t->lookAt(point);
    const glm::quat r = t->rotation();
    t->setRotation(keep);
    return r;
}

// Runs once, on the first step after the delay, and only for tweens with an owner; value tweens
// got both ends at creation.
void captureStart(Data& d, Transform* t) {
    switch (d.kind) {
    case Kind::Move: d.from = glm::vec4(t->position(), 0.0f); break;
    case Kind::MoveLocal: d.from = glm::vec4(t->localPosition(), 0.0f); break;
    case Kind::Scale: d.from = glm::vec4(t->localScale(), 0.0f); break;
    case Kind::PunchPosition:
        d.from = glm::vec4(t->localPosition(), 0.0f);
        // An absolute end lets punches share the plain blend: start 2 and amount 1 give an end of
        // 3, and a progress of -0.75 lands at 1.25.
        d.to = d.from + d.to; // `to` held the amount until now
        break;
    case Kind::PunchScale:
        d.from = glm::vec4(t->localScale(), 0.0f);
        d.to = d.from + d.to;
        break;
    case Kind::Rotate:
    case Kind::LookAt: d.qFrom = t->rotation(); break;
    case Kind::Path:
        d.points.insert(d.points.begin(), t->position());
        buildPath(d);
        break;
    default: break;
    }
}

// Applies progress `u` (eased, 0 = start, 1 = end; exactly the end values at 0 and 1).
void applyValue(Data& d, float u) {
    // The ends are copied because blending could miss them by a rounding error. Between them,
    // OutBack and Punch can push u outside 0 to 1, and the blend then extrapolates.
    const bool atEnd = u == 1.0f, atStart = u == 0.0f;
    const glm::vec4 v = atEnd ? d.to : atStart ? d.from : d.from * (1.0f - u) + d.to * u;
    GameObject* go = d.owner.get();
    Transform* t = go ? go->transform() : nullptr;
    switch (d.kind) {
    case Kind::Float:
        if (d.fnF)
            d.fnF(v.x);
        break;
    case Kind::Vec3:
        if (d.fnV)
            d.fnV(glm::vec3(v));
        break;
    case Kind::ColorValue:
        if (d.fnC)
            d.fnC(v);
        break;
    case Kind::Move:
        if (t)
            t->setPosition(glm::vec3(v));
        break;
    case Kind::MoveLocal:
    case Kind::PunchPosition:
        if (t)
            t->setLocalPosition(glm::vec3(v));
        break;
    case Kind::Scale:
    case Kind::PunchScale:
        if (t)
            t->setLocalScale(glm::vec3(v));
        break;
    case Kind::Rotate:
        if (t)
            t->setRotation(atEnd ? d.qTo : atStart ? d.qFrom : slerpShort(d.qFrom, d.qTo, u));
        break;
    case Kind::LookAt:
        if (t) {
            // The point is refreshed while the target lives and the goal is worked out anew each
            // frame, so the turn follows a moving target.
            if (d.hasLookTarget)
                if (GameObject* target = d.lookTarget.get())
                    d.lookPoint = target->transform()->position();
            const glm::quat goal = lookRotation(t, d.lookPoint);
            t->setRotation(atEnd ? goal : atStart ? d.qFrom : slerpShort(d.qFrom, goal, u));
        }
        break;
    case Kind::Path:
        if (t) {
            // A path has nothing beyond its ends, so an overshooting ease waits at the last point
            // and a negative one at the first.
            const float pu = std::clamp(u, 0.0f, 1.0f);
            const glm::vec3 p = pathPoint(d, pu);
            if (d.orient) {
                const float du = 1e-3f;
                // Close to the end there is no point ahead, so the one just behind is mirrored
                // through p to keep the facing.
                const glm::vec3 ahead =
                    pu + du <= 1.0f ? pathPoint(d, pu + du) : p + (p - pathPoint(d, pu - du));
                t->setPosition(p);
                if (glm::length(ahead - p) > 1e-6f)
                    t->lookAt(ahead);
            } else {
                t->setPosition(p);
            }
        }
        break;
    }
}

// Turns a place within a cycle into eased progress. A backward cycle reads the same curve from its
// end: a fraction of 0.25 with InQuad gives 0.75 * 0.75 = 0.5625.
float progressOf(const Data& d, float cycleFraction, long long cycle) {
    const bool backwards = d.loopType == LoopType::PingPong && (cycle % 2) != 0;
    // The ends are returned exactly so that a tween lands on its values without rounding.
    if (cycleFraction >= 1.0f)
        return backwards || d.ease == Ease::Punch ? 0.0f : 1.0f;
    if (cycleFraction <= 0.0f && !backwards)
        return 0.0f;
    return evaluateEase(d.ease, backwards ? 1.0f - cycleFraction : cycleFraction);
}

// Without a system the record is dropped and the empty handle ignores later calls. A non-finite
// duration counts as 0, which ends a tween with finite cycles on its first running update.
TweenHandle make(std::unique_ptr<Data> d, GameObject* owner, float seconds) {
    TweenSystem* s = sys(true);
    if (!s)
        return {};
    d->owner = owner;
    d->hasOwner = owner != nullptr;
    d->duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return TweenHandle(s->add(std::move(d)));
}

std::unique_ptr<Data> data(Kind k) {
    auto d = std::make_unique<Data>();
    d->kind = k;
    return d;
}

bool needsObject(GameObject* go, const char* what) {
    if (go)
        return true;
    Log::warning(str("tween: ", what, " needs an object; nothing started"));
    return false;
}
} // namespace

// ---- handle ----

TweenHandle& TweenHandle::ease(Ease e) {
    if (TweenSystem* s = sys(false))
        if (Data* d = s->find(id_))
            d->ease = e;
    return *this;
}
// A delay set after the start only holds the tween where it is; the captured start values are
// kept.
TweenHandle& TweenHandle::delay(float seconds) {
    if (TweenSystem* s = sys(false))
        if (Data* d = s->find(id_))
            d->delayLeft = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}
TweenHandle& TweenHandle::loops(int cycles, LoopType type) {
    if (TweenSystem* s = sys(false))
        if (Data* d = s->find(id_)) {
            d->cycles = cycles < 0 ? -1 : std::max(1, cycles);
            d->loopType = type;
        }
    return *this;
}
TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
    if (TweenSystem* s = sys(false))
        if (Data* d = s->find(id_))
            d->complete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::realTime(bool on) {
    if (TweenSystem* s = sys(false))
        if (Data* d = s->find(id_))
            d->real = on;
    return *this;
}
bool TweenHandle::isActive() const {
    TweenSystem* s = sys(false);
    const Data* d = s ? s->find(id_) : nullptr;
    // The owner test catches an owner destroyed since the last update, before the record is marked
    // dead.
    return d && !d->dead && (!d->hasOwner || d->owner);
}
// Only this handle's id is cleared; copies keep theirs, but find no longer returns the dead
// record.
void TweenHandle::cancel() {
    if (TweenSystem* s = sys(false))
        if (Data* d = s->find(id_))
            d->dead = true;
    id_ = 0;
}

// ---- facade ----

TweenHandle Tween::value(GameObject* owner, float from, float to, float seconds,
                         std::function<void(float)> fn) {
    auto d = data(Kind::Float);
    d->from = glm::vec4(from, 0, 0, 0);
    d->to = glm::vec4(to, 0, 0, 0);
    d->fnF = std::move(fn);
    return make(std::move(d), owner, seconds);
}
TweenHandle Tween::value(GameObject* owner, const glm::vec3& from, const glm::vec3& to, float seconds,
                         std::function<void(const glm::vec3&)> fn) {
    auto d = data(Kind::Vec3);
    d->from = glm::vec4(from, 0);
    d->to = glm::vec4(to, 0);
    d->fnV = std::move(fn);
    return make(std::move(d), owner, seconds);
}
TweenHandle Tween::color(GameObject* owner, const Color& from, const Color& to, float seconds,
                         std::function<void(const Color&)> fn) {
    auto d = data(Kind::ColorValue);
    d->from = from;
    d->to = to;
    d->fnC = std::move(fn);
    return make(std::move(d), owner, seconds);
}
TweenHandle Tween::moveTo(GameObject* go, const glm::vec3& target, float seconds) {
    if (!needsObject(go, "moveTo"))
        return {};
    auto d = data(Kind::Move);
    d->to = glm::vec4(target, 0);
    return make(std::move(d), go, seconds);
}
TweenHandle Tween::moveLocalTo(GameObject* go, const glm::vec3& target, float seconds) {
    if (!needsObject(go, "moveLocalTo"))
        return {};
    auto d = data(Kind::MoveLocal);
    d->to = glm::vec4(target, 0);
    return make(std::move(d), go, seconds);
}
TweenHandle Tween::scaleTo(GameObject* go, const glm::vec3& target, float seconds) {
    if (!needsObject(go, "scaleTo"))
        return {};
    auto d = data(Kind::Scale);
    d->to = glm::vec4(target, 0);
    return make(std::move(d), go, seconds);
}
TweenHandle Tween::rotateTo(GameObject* go, const glm::quat& target, float seconds) {
    if (!needsObject(go, "rotateTo"))
        return {};
    auto d = data(Kind::Rotate);
    d->qTo = glm::normalize(target);
    return make(std::move(d), go, seconds);
}
TweenHandle Tween::rotateTo(GameObject* go, const glm::vec3& eulerDegrees, float seconds) {
    return rotateTo(go, eulerToQuat(eulerDegrees), seconds);
}
TweenHandle Tween::path(GameObject* go, std::vector<glm::vec3> points, float seconds, PathType type,
                        bool orientToPath) {
    if (!needsObject(go, "path"))
        return {};
    if (points.empty()) {
        Log::warning("tween: path without points; nothing started");
        return {};
    }
    auto d = data(Kind::Path);
    d->points = std::move(points);
    d->pathType = type;
    d->orient = orientToPath;
    return make(std::move(d), go, seconds);
}
TweenHandle Tween::lookAt(GameObject* go, const glm::vec3& point, float seconds) {
    if (!needsObject(go, "lookAt"))
        return {};
    auto d = data(Kind::LookAt);
    d->lookPoint = point;
    return make(std::move(d), go, seconds);
}
TweenHandle Tween::lookAt(GameObject* go, GameObject* target, float seconds) {
    if (!needsObject(go, "lookAt") || !needsObject(target, "lookAt (target)"))
        return {};
    auto d = data(Kind::LookAt);
    d->lookTarget = target;
    d->hasLookTarget = true;
    // Taken now so that a target destroyed before the first step still leaves a point to face.
    d->lookPoint = target->transform()->position();
    return make(std::move(d), go, seconds);
}
TweenHandle Tween::punchPosition(GameObject* go, const glm::vec3& amount, float seconds) {
    if (!needsObject(go, "punchPosition"))
        return {};
    auto d = data(Kind::PunchPosition);
    d->to = glm::vec4(amount, 0);
    // Punch ends at progress 0 and so returns to the start; another ease chosen on the handle
    // would finish a single play at start plus amount.
    d->ease = Ease::Punch;
    return make(std::move(d), go, seconds);
}
TweenHandle Tween::punchScale(GameObject* go, const glm::vec3& amount, float seconds) {
    if (!needsObject(go, "punchScale"))
        return {};
    auto d = data(Kind::PunchScale);
    d->to = glm::vec4(amount, 0);
    d->ease = Ease::Punch;
    return make(std::move(d), go, seconds);
}

void Tween::cancel(TweenHandle& h) { h.cancel(); }

void Tween::cancelAll(GameObject* go) {
    TweenSystem* s = sys(false);
    if (!s || !go)
        return;
    for (auto& d : s->all())
        if (d->hasOwner && d->owner.get() == go)
            d->dead = true;
}

void Tween::cancelEverything() {
    if (TweenSystem* s = sys(false))
        for (auto& d : s->all())
            d->dead = true;
}

bool Tween::isTweening(GameObject* go) {
    TweenSystem* s = sys(false);
    if (!s || !go)
        return false;
    return std::any_of(s->all().begin(), s->all().end(), [&](const std::unique_ptr<Data>& d) {
        return !d->dead && d->hasOwner && d->owner.get() == go;
    });
}

int Tween::count() {
    TweenSystem* s = sys(false);
    if (!s)
        return 0;
    return static_cast<int>(
        std::count_if(s->all().begin(), s->all().end(),
                      [](const std::unique_ptr<Data>& d) { return !d->dead && (!d->hasOwner || d->owner); }));
}

// ---- system ----

TweenSystem::TweenSystem() = default;
// Defaulted here, where Data is a complete type, because the list's unique_ptrs need that to
// delete the records.
TweenSystem::~TweenSystem() = default;

// The binary search relies on ascending ids: add appends rising numbers and update's erase keeps
// the order. Reordering the list would break handles.
TweenSystem::Data* TweenSystem::find(std::uint64_t id) {
    if (id == 0)
        return nullptr;
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const std::unique_ptr<Data>& d, std::uint64_t v) { return d->id < v; });
    return it != tweens_.end() && (*it)->id == id && !(*it)->dead ? it->get() : nullptr;
}

std::uint64_t TweenSystem::add(std::unique_ptr<Data> d) {
    // Ids start at 1, so 0 can mean an empty handle, and they are not reused, so an old handle
    // cannot reach a newer tween.
    d->id = ++nextId_;
    tweens_.push_back(std::move(d));
    return nextId_;
}

void TweenSystem::sceneUnloading() {
    // Ownerless tweens usually call back into the scene that is going away.
    for (auto& d : tweens_)
        if (!d->hasOwner)
            d->dead = true;
}

void TweenSystem::update(float dt) {
    const float real = Engine::current().time().unscaledDeltaTime;
    // Tweens started by callbacks during this pass join the end and run from the next frame.
    const std::size_t n = tweens_.size();
    // Indexing survives a callback that grows the list, and d stays valid because only the owning
    // pointers move.
    for (std::size_t i = 0; i < n; ++i) {
        Data* d = tweens_[i].get();
        if (d->dead)
            continue;
        if (d->hasOwner && !d->owner) {
            d->dead = true; // the object died: stop without a word
            continue;
        }
        GameObject* go = d->owner.get();
        if (go && !go->activeInHierarchy())
            continue;
        float step = d->real ? real : dt;
        // Written as a negation so that NaN, which fails the comparison, also becomes 0.
        if (!(step >= 0.0f))
            step = 0.0f;
        if (d->delayLeft > 0.0f) {
            d->delayLeft -= step;
            if (d->delayLeft > 0.0f)
                continue;
            // Time beyond the delay is not lost: with 0.05 left and a step of 0.08, the tween
            // starts 0.03 in.
            step = -d->delayLeft;
            d->delayLeft = 0.0f;
        }
        // Captured here rather than at creation, so a delayed tween starts from where the object
        // is now.
        if (!d->started) {
            d->started = true;
            if (go)
                captureStart(*d, go->transform());
        }
        d->elapsed += step;
        bool finished = false;
        if (d->duration <= 0.0f) {
            // An endless tween without a length cannot finish, so it sets a completed cycle's
            // value every frame and avoids the division by duration below.
            if (d->cycles < 0) {
                d->cycle = 0;
                applyValue(*d, progressOf(*d, 1.0f, 0));
                continue;
            }
            // The last cycle's number decides the direction: two PingPong plays end on cycle 1,
            // back at the start.
            d->cycle = d->cycles - 1;
            finished = true;
        } else if (d->elapsed >= d->duration) {
            // A long frame can span several cycles. With duration 1 and elapsed 3.25 in cycle 0,
            // whole is 3: a tween of 3 cycles is finished, while an endless one moves to cycle 3
            // with 0.25 elapsed.
            const long long whole = static_cast<long long>(std::floor(d->elapsed / d->duration));
            if (d->cycles >= 0 && d->cycle + whole >= d->cycles) {
                d->cycle = d->cycles - 1;
                finished = true;
            } else {
                d->cycle += whole;
                d->elapsed -= static_cast<float>(whole) * d->duration;
                d->elapsed = std::max(0.0f, d->elapsed);
            }
        }
        if (finished) {
            // Marked before the callbacks run, so inside them the handle already reads as inactive
            // and its setters do nothing.
            d->dead = true;
            applyValue(*d, progressOf(*d, 1.0f, d->cycle));
            // The callback may create tweens (reallocating the list): move it out first.
            auto fn = std::move(d->complete);
            if (fn)
                fn();
            continue;
        }
        applyValue(*d, progressOf(*d, d->elapsed / d->duration, d->cycle));
    }
    // Freeing waits until the walk is over, so d and records looked up by callbacks stay valid
    // through the pass.
    std::erase_if(tweens_, [](const std::unique_ptr<Data>& t) { return t->dead; });
}

} // namespace engine
