#pragma once
#include <algorithm>
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

namespace game {

/// A weight curve: keys (time, value) joined linearly, held flat before the first and after the
/// last key. An empty curve reads 1.
struct Curve {
    std::vector<glm::vec2> keys;

    Curve() = default;
    Curve(std::initializer_list<glm::vec2> k) : keys(k) {
        std::sort(keys.begin(), keys.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    }

    float evaluate(float t) const {
        if (keys.empty())
            return 1.0f;
        if (t <= keys.front().x)
            return keys.front().y;
        if (t >= keys.back().x)
            return keys.back().y;
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].x) {
                const glm::vec2 a = keys[i - 1], b = keys[i];
                const float span = b.x - a.x;
                return span > 0.0f ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
            }
        return keys.back().y;
    }
};

} // namespace game
