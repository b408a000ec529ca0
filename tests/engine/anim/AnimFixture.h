#pragma once
#include "engine/anim/Anim.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

/// A headless engine with the animation system, stepped at 60 frames per second.
class AnimFixture : public CoreFixture {
public:
    AnimFixture() { engine().addSystem(std::make_unique<engine::AnimationSystem>()); }
};

/// Records the animation events its object receives, with the frame they came in.
class EventSink : public engine::Component {
public:
    std::vector<std::string> names;
    std::vector<std::int64_t> frames;
    void onAnimationEvent(std::string_view n) override {
        names.emplace_back(n);
        frames.push_back(engine::Time::frameCount());
    }
    int count(std::string_view n) const {
        int c = 0;
        for (auto& s : names)
            c += s == n ? 1 : 0;
        return c;
    }
};

} // namespace testsupport
