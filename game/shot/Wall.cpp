/*
 * Turns a ball position into a row of men: the angle to the goal gives the count, the line from
 * ball to post gives the spots, and random draws from a pool give the men. Men move between two
 * lists, _bodiesEditor for those waiting and _bodies for those standing, and each new wall first
 * returns the old one to the pool. Visibility, transparency and kit are set separately from
 * placement.
 */
#include "game/shot/Wall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/renderdata/Figure.h"
#include "game/shot/Shoot.h"

#include <cmath>
#include <string>

namespace game {

// A ball at (0, 0, -20) gives atan2(1, 0) = 90 and so 0 degrees; one at (-10, 0, -10) gives 45.
float wallKickAngle(const glm::vec3& p) {
    const float len = glm::length(p);
    const glm::vec3 n = len > 1e-5f ? p / len : glm::vec3(0.0f);
    return 90.0f - glm::degrees(std::atan2(-n.z, -n.x));
}

int wallManCount(float angle) {
    const float a = std::abs(angle);
    // The limits are exclusive, so exactly 10 degrees already gives five men.
    if (a < 10.0f)
        return 6;
    if (a < 20.0f)
        return 5;
    if (a < 30.0f)
        return 4;
    if (a < 40.0f)
        return 3;
    return 2;
}

std::vector<glm::vec3> wallLine(const glm::vec3& p, const glm::vec3& leftPost, const glm::vec3& rightPost,
                                int count) {
    const float angle = wallKickAngle(p);
    const glm::vec3 post = angle > 0.0f ? leftPost : rightPost;
    const glm::vec3 toPost = post - p;
    const float len = glm::length(toPost);
    const glm::vec3 d = len > 1e-5f ? toPost / len : glm::vec3(0.0f);
    // Fallback when the line does not meet the plane: the spot straight ahead of the ball.
    glm::vec3 a(p.x, 0.0f, p.z + Wall::kWallDistance);
    glm::vec3 hit;
    if (linePlaneIntersection(p, d, glm::vec3(0.0f, 0.0f, p.z + Wall::kWallDistance), glm::vec3(0, 0, 1),
                              hit))
        a = hit;
    a.y = 0.0f;
    const float step = angle >= 0.0f ? Wall::kManSpacing : -Wall::kManSpacing;
    std::vector<glm::vec3> out;
    out.reserve(static_cast<std::size_t>(std::max(0, count)));
    // Starting at i - 1 puts the first man one step outside the line. For a ball at (-10, 0, -20),
    // a left post at x = -3.66 and four men, the line meets z = -9 at x = -6.513, and the men
    // stand at -7.013, -6.513, -6.013 and -5.513.
    for (int i = 0; i < count; ++i)
        out.emplace_back(a.x + step * static_cast<float>(i - 1), 0.0f, a.z);
    return out;
}

void Wall::awake() {
    share = this;
    _bodies.clear();
    _isWall = false;
    SetActiveWall(false);
}

void Wall::setWall(const glm::vec3& p) {
    const int wanted = wallManCount(wallKickAngle(p));
    for (auto& b : _bodies)
        _bodiesEditor.push_back(b);
    _bodies.clear();
    // Dead references must go before the loop below, which dereferences every entry.
    std::erase_if(_bodiesEditor, [](const engine::Ref<engine::GameObject>& g) { return !g; });
    for (auto& b : _bodiesEditor)
        b->setActive(false);
    int n = wanted;
    if (static_cast<int>(_bodiesEditor.size()) < n) {
        engine::Log::warning(engine::str("Wall: the pool holds ", _bodiesEditor.size(),
                                         " men but the wall needs ", n, "; add wall men to the pool"));
        n = static_cast<int>(_bodiesEditor.size());
    }
    for (int i = 0; i < n; ++i) {
        const int k = engine::Random::range(0, static_cast<int>(_bodiesEditor.size()));
        _bodies.push_back(_bodiesEditor[static_cast<std::size_t>(k)]);
        // Removing the drawn entry keeps it from being picked again for this wall.
        _bodiesEditor.erase(_bodiesEditor.begin() + k);
    }
    const glm::vec3 left = _poleLeft ? _poleLeft->position() : glm::vec3(-3.66f, 0.0f, 0.0f);
    const glm::vec3 right = _poleRight ? _poleRight->position() : glm::vec3(3.66f, 0.0f, 0.0f);
    const std::vector<glm::vec3> spots = wallLine(p, left, right, n);
    for (int i = 0; i < n; ++i) {
        engine::GameObject* man = _bodies[static_cast<std::size_t>(i)].get();
        man->transform()->setPosition(spots[static_cast<std::size_t>(i)]);
        man->setActive(true);
    }
}

// SetActiveWall alone leaves _isWall as it was, so OnToggle_Wall changes what is seen but not what
// IsWall() answers.
void Wall::setIsWall(bool value) {
    _isWall = value;
    SetActiveWall(value);
}

void Wall::SetActiveWall(bool active) {
    for (auto* list : {&_bodies, &_bodiesEditor})
        for (auto& b : *list)
            if (engine::GameObject* g = b.get(); g && g->activeInHierarchy() != active)
                g->setActive(active);
}

void Wall::setWallAlpha(bool isFront) {
    const float alpha = isFront ? 1.0f : 0.4f;
    for (auto& r : _renderers)
        if (engine::Figure* f = r.get())
            for (engine::Color* c : {&f->shirtColor, &f->shortsColor, &f->socksColor, &f->skinColor,
                                     &f->bootsColor, &f->hairColor})
                c->a = alpha;
}

void Wall::setWallUniform(Country country) {
    for (auto& r : _renderers)
        if (engine::Figure* f = r.get()) {
            f->kitTexture = uniformTexture(country);
            // Front and back numbers are drawn separately; the figure shows the first.
            const int front = engine::Random::range(2, 22);
            // This draw still advances the random source; without it, later draws would give
            // different results.
            const int back = engine::Random::range(2, 22);
            (void)back;
            f->shirtNumber = front;
            f->numberTexture = "Numbers/number" + std::to_string(front);
        }
}

} // namespace game
