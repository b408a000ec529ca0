/*
 * Death tests for the engine's contract checks: each EXPECT_DEATH runs its statement in a child
 * process and matches the pattern against what that process prints to stderr. SetUp skips every
 * test here when TOPBINS_ASSERTS is not defined.
 */
#include "engine/core/Assert.h"

#include "EngineFixture.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

namespace {

// The checks are on in the dev and sanitizer builds, where the tests run; a release build of the
// tests has nothing to check here.
class AssertDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
#if !defined(TOPBINS_ASSERTS)
        GTEST_SKIP() << "asserts are compiled out of this build";
#endif
        // Has to be set before the first EXPECT_DEATH: this style starts the test binary afresh
        // for the child instead of only forking it.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(AssertDeathTest, ABrokenContractStopsWithTheMessageTheConditionAndThePlace) {
    const int goals = 2;
    EXPECT_DEATH(TB_ASSERT(goals == 3, "the score line adds up"),
                 "AssertTest.cpp:[0-9]+: assertion failed: the score line adds up \\(goals == 3\\)");
    // The counter shows that the condition is evaluated exactly once and that execution goes on
    // after it.
    int evaluated = 0;
    TB_ASSERT(++evaluated == 1, "a kept contract goes on");
    EXPECT_EQ(evaluated, 1);
}

TEST_F(AssertDeathTest, EngineContractsAreChecked) {
    EXPECT_DEATH(
        {
            testsupport::CoreFixture f;
            auto* parent = engine::GameObject::create("Parent");
            auto* child = engine::GameObject::create("Child");
            child->transform()->setParent(parent->transform(), false);
            parent->transform()->setParent(child->transform(), false);
        },
        "cannot become its own ancestor");
    EXPECT_DEATH(
        {
            testsupport::CoreFixture f;
            engine::Routines::start(engine::Routine{}, nullptr);
        },
        "a routine can be started once");
}

} // namespace
