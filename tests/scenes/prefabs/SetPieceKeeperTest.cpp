#include "support/HeadlessRun.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The keeper's collision body sits on a layer of its own that meets only the ball: in every scene
// that has the set-piece keeper, shots that reach him still touch his body (the keeper's only way
// of hearing of a touch).
TEST(SetPieceKeeper, HisBodyStillMeetsTheBallInEveryScene) {
    const struct {
        const char* scene;
        const char* input;
        double seconds;
    } runs[] = {
        {"KeeperDemo", "keeper-demo.input", 20.0},
        {"7.SimpleMatchLogic", "duel-win.input", 20.0},
        {"MainMenu", "hurdles-level1.input", 40.0},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.scene);
        const std::vector<nlohmann::json> lines = testsupport::runTracedScene(r.scene, r.input, 1, r.seconds);
        bool touched = false;
        for (const auto& l : lines)
            touched = touched || l.value("event", "") == "EventBallHitGK";
        EXPECT_TRUE(touched);
    }
}

// A keeper standing still asks his body for no move and the body rests; it must still follow him
// when he is put somewhere else, and go back under him when it alone is knocked off its place.
TEST(SetPieceKeeper, HisRestingBodyFollowsHimWhereverHeOrItIsPut) {
    const struct {
        const char* what;
        bool moveKeeper;
    } cases[] = {{"the keeper is put a metre aside", true}, {"the body alone is put elsewhere", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::SceneWorld w("FreeKick", 3);
        engine::GameObject* keeper = testsupport::SceneWorld::find("GoalKeeper");
        engine::GameObject* body = testsupport::SceneWorld::find("GoalKeeperBody");
        ASSERT_TRUE(keeper && body);
        w.seconds(0.3); // standing in his goal before any kick
        const glm::vec3 offset = body->transform()->position() - keeper->transform()->position();
        if (c.moveKeeper)
            keeper->transform()->setPosition(keeper->transform()->position() + glm::vec3(1.0f, 0.0f, 0.0f));
        else
            body->transform()->setPosition(body->transform()->position() + glm::vec3(0.0f, 0.0f, 5.0f));
        w.frames(3);
        const glm::vec3 now = body->transform()->position() - keeper->transform()->position();
        EXPECT_NEAR(now.x, offset.x, 1e-4f);
        EXPECT_NEAR(now.y, offset.y, 1e-4f);
        EXPECT_NEAR(now.z, offset.z, 1e-4f);
    }
}
