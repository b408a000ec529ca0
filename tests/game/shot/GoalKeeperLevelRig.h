/*
 * Builds a keeper scene for the level and dive tests, plus a log collector for warnings. The rig
 * creates the controllers, then the objects and their links, and then runs the first frame, so a
 * test body starts with working components. Its members are plain pointers to objects living in
 * the engine, which is why the world is the first member and goes last.
 */
#pragma once
#include "ShotWorld.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/GoalKeeperHorizontalFly.h"
#include "game/shot/GoalKeeperLevel.h"
#include "scenes/KeeperDemoKit.h"

#include <string>
#include <vector>

namespace shottest {

/// A keeper with its twin, levels, steered dive and walk, one controller per level each, on a
/// headless engine without systems (animation states are played by hand). After construction
/// the first frame has run: the computer keeps goal at level 9.
struct KeeperLevelRig {
    BareWorld world;
    std::vector<engine::AnimatorControllerPtr> own, clones;
    engine::GameObject *keeper = nullptr;
    engine::Animator *anim = nullptr;
    game::GoalKeeper *gk = nullptr;
    game::GoalKeeperLevel *level = nullptr;
    game::GoalKeeperHorizontalFly *fly = nullptr;
    game::GoalKeeperRootMotion *root = nullptr;
    engine::GameObject *twin = nullptr;
    engine::Animator *twinAnim = nullptr;
    game::GoalKeeperClone *clone = nullptr;
    engine::GameObject *target = nullptr;

    KeeperLevelRig() {
        // Each level gets controller objects of its own, so a test can tell by comparing pointers
        // which level is in use.
        for (int i = 0; i < game::kKeeperLevelCount; ++i) {
            own.push_back(scenes::steeredKeeperController());
            clones.push_back(scenes::steeredKeeperController());
        }
        {
            // The inner block ends the batch before begin(), so every object and link from build()
            // is in place when the first frame runs.
            engine::AwakeBatch batch;
            build();
        }
        begin();
    }

    // The target and the twin come first because the keeper's setup takes the target's transform.
    // The controllers must already be filled, as index 10 is used here.
    void build() {
        target = engine::GameObject::create("Target");
        twin = engine::GameObject::create("Twin");
        twinAnim = twin->addComponent<engine::Animator>();
        // Twin and keeper start on the same index of their own lists. The level component replaces
        // both when a level is set.
        twinAnim->setController(clones[10]);
        auto *l = engine::GameObject::create("HandLeft", twin);
        // The hands sit 0.6 to either side of the twin's centre, which gives the dive tests a
        // known reach.
        l->transform()->setLocalPosition(glm::vec3(-0.6f, 1.2f, 0.0f));
        auto *r = engine::GameObject::create("HandRight", twin);
        r->transform()->setLocalPosition(glm::vec3(0.6f, 1.2f, 0.0f));
        clone = twin->addComponentWith<game::GoalKeeperClone>([&](game::GoalKeeperClone &c) {
            c._pointLeft = l->transform();
            c._pointRight = r->transform();
        });
        keeper = engine::GameObject::create("Keeper");
        anim = keeper->addComponent<engine::Animator>();
        anim->setController(own[10]);
        gk = keeper->addComponentWith<game::GoalKeeper>(
            [&](game::GoalKeeper &k) { k._ballTarget = target->transform(); });
        level = keeper->addComponentWith<game::GoalKeeperLevel>([&](game::GoalKeeperLevel &lv) {
            lv._animatorControllers = own;
            lv._animatorControllerClones = clones;
        });
        fly = keeper->addComponentWith<game::GoalKeeperHorizontalFly>([](game::GoalKeeperHorizontalFly &f) {
            // A straight line from 0 to 1, so the progress of a save equals the fraction of the
            // slide covered.
            f._curve = game::Curve{{0.0f, 0.0f}, {1.0f, 1.0f}};
        });
        root = keeper->addComponent<game::GoalKeeperRootMotion>();
    }
    /// Runs the first frame.
    void begin() {
        world.frames(1);
        // Called directly so that the twin's fixed update has run at least once before a test
        // starts.
        clone->fixedUpdate();
    }
};

/// Collects warnings written to the engine log while it lives.
struct WarningLog {
    std::vector<std::string> lines;
    WarningLog() {
        // The engine has one log sink. The destructor clears it and does not bring back an earlier
        // one, so two collectors must not overlap.
        engine::Log::setSink([this](engine::LogLevel lv, std::string_view m) {
            if (lv == engine::LogLevel::Warning)
                lines.emplace_back(m);
        });
    }
    ~WarningLog() { engine::Log::setSink(nullptr); }
};

} // namespace shottest
