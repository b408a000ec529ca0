#include "support/HeadlessRun.h"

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
