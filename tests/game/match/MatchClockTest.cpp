/*
 * Covers the match clock and the on-screen displays around it: the time option, pause and speed
 * control, the score line and the marker for a player who is off screen. The MatchClock fixture
 * loads a match and puts it in open play, the state in which the clock runs. Formatting, option
 * reading and the marker's edge point are called as static functions, while the other tests change
 * the match, let it run where needed and read the widgets.
 */
#include "MatchFixture.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Widgets.h"
#include "game/menus/PauseScript.h"

namespace {
using namespace matchtest;
using game::CoreGame;
using game::ScorerTimeHUD;

class MatchClock : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        core()->SetState(CoreGame::PLAYING);
    }
};

TEST_F(MatchClock, ShowsFortyFiveMinutesAfterThirtySecondsOfPlay) {
    // Kept in open play: a restart would stop the clock.
    auto* clock = core()->setup.scorerTime.get();
    // 45 minutes are 2700 match seconds, so each of the 1500 calls must add 1.8 of them.
    const int steps = 1500; // 30 s of 0.02 s physics steps
    for (int i = 0; i < steps; ++i) {
        // State and timer are renewed before each call, so the match never gets to leave open
        // play. Calling fixedUpdate directly moves the clock alone, without the rest of the match.
        core()->SetState(CoreGame::PLAYING);
        core()->timeToChangeState = 10.0f;
        clock->fixedUpdate();
    }
    EXPECT_EQ(clock->minutes, 45);
    EXPECT_EQ(clock->seconds, 0);
    EXPECT_EQ(ScorerTimeHUD::format(clock->minutes, clock->seconds), "45:00");
}

TEST_F(MatchClock, StopsOutsideOpenPlay) {
    auto* clock = core()->setup.scorerTime.get();
    core()->SetState(CoreGame::SAQUE_BANDA_APUNTANDO);
    // The long timer keeps the match in this state for the whole two seconds, so the clock has no
    // open play to count.
    core()->timeToChangeState = 100.0f;
    const float before = clock->timeMatch;
    simulate(2.0);
    EXPECT_FLOAT_EQ(clock->timeMatch, before);
}

TEST(MatchClockFormat, SplitsAndPadsLikeTheHud) {
    int m = 0, s = 0;
    // 61 x 60 = 3660 leaves 1 second. Minutes do not roll over into hours and may take three
    // digits, while seconds are padded to two.
    ScorerTimeHUD::split(3661.0, m, s);
    EXPECT_EQ(m, 61);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(ScorerTimeHUD::format(m, s), "61:01");
    EXPECT_EQ(ScorerTimeHUD::format(123, 5), "123:05");
}

// A missing option quietly gives 5. A stored value that is zero, negative or of another type gives
// 5 as well, but with a warning that names the key.
TEST_F(MatchClock, TimeMatchMustBeAPositiveWholeNumber) {
    struct Case {
        const char* what;
        std::function<void()> store;
        int expect;
        bool warns;
    };
    const std::vector<Case> cases = {
        {"absent", [] {}, 5, false},
        {"ten", [] { engine::Prefs::setInt("TimeMatch", 10); }, 10, false},
        {"zero", [] { engine::Prefs::setInt("TimeMatch", 0); }, 5, true},
        {"negative", [] { engine::Prefs::setInt("TimeMatch", -3); }, 5, true},
        {"text", [] { engine::Prefs::setString("TimeMatch", "fast"); }, 5, true},
        {"float", [] { engine::Prefs::setFloat("TimeMatch", 2.5f); }, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Preferences are wiped for each case, so no value or type from the previous one remains.
        // The log capture starts after the store and therefore sees only what the reading itself
        // reports.
        engine::Prefs::deleteAll();
        c.store();
        LogCapture log;
        EXPECT_EQ(ScorerTimeHUD::readTimeMatchOption(), c.expect);
        EXPECT_EQ(log.contains("TimeMatch"), c.warns);
    }
}

TEST_F(MatchClock, PauseControlsTimeAndSound) {
    auto* ps = engine::GameObject::findObjectOfType<game::PauseScript>();
    ASSERT_NE(ps, nullptr);
    ps->Increasetime();
    ps->Increasetime();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 4.0f);
    ps->Normalime();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // The same method pauses and resumes. The first call stops time, mutes the sound and brings up
    // the menu, and the second undoes all three.
    ps->pause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_TRUE(engine::GameObject::find("PauseMenu"));
    ps->pause();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_FALSE(engine::GameObject::find("PauseMenu"));
    auto* toggle = engine::GameObject::findObjectOfType<game::PauseResumeHUD>();
    ASSERT_NE(toggle, nullptr);
    toggle->OnClick();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f) << "the toggle keeps the sound";
    EXPECT_EQ(toggle->sprite->sprite, toggle->continueSprite);
    toggle->OnClick();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(MatchClock, ScoreLineHasFourBlanks) {
    core()->score_local = 2;
    core()->score_visiting = 1;
    // The label takes the new score during a step, so it cannot be read straight after the fields
    // are set.
    step(1);
    auto* score = engine::GameObject::findObjectOfType<game::ScoreHUD>();
    ASSERT_TRUE(score && score->label);
    EXPECT_EQ(score->label->text, "2    1");
}

// The viewport runs from 0 to 1 across the screen, and its z is the depth, negative behind the
// camera. The field at is compared only when shown is true.
struct EdgeCase {
    const char* what;
    glm::vec3 viewport;
    bool shown;
    glm::vec2 at;
};

class UserMarkerEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(UserMarkerEdge, PointsFromTheEdgeOnHisSide) {
    const EdgeCase& c = GetParam();
    const auto at = game::UserMarkerHUD::edgePoint(c.viewport);
    ASSERT_EQ(at.has_value(), c.shown);
    if (at) {
        EXPECT_NEAR(at->x, c.at.x, 1e-5f);
        EXPECT_NEAR(at->y, c.at.y, 1e-5f);
    }
}

// The marker keeps 0.04 away from the border, so 1.6 becomes 0.96. Behind the camera (0.2, 0.6)
// mirrors to (0.8, 0.4), and the point then goes down to the bottom edge at 0.04.
INSTANTIATE_TEST_SUITE_P(
    Places, UserMarkerEdge,
    ::testing::Values(EdgeCase{"OnScreen", {0.5f, 0.5f, 12.0f}, false, {}},
                      EdgeCase{"OffToTheRight", {1.6f, 0.5f, 12.0f}, true, {0.96f, 0.5f}},
                      EdgeCase{"BeyondTheTop", {0.3f, 1.4f, 30.0f}, true, {0.3f, 0.96f}},
                      // Behind the camera the picture mirrors.
                      EdgeCase{"BehindTheCamera", {0.2f, 0.6f, -3.0f}, true, {0.8f, 0.04f}}),
    [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.what); });

TEST_F(MatchClock, UserMarkerShowsOnlyWhileHisPlayerIsOffScreen) {
    auto* hud = engine::GameObject::findObjectOfType<game::UserMarkerHUD>();
    ASSERT_NE(hud, nullptr);
    engine::GameObject* marker = hud->marker.get(); // hidden at the start: find() skips it
    ASSERT_NE(marker, nullptr);
    game::Player* user = local(4);
    ball()->inputPlayer = user->gameObject();
    // The player stands 1 m from the ball, which is in the camera's view, so the marker has to
    // stay hidden.
    user->transform()->setPosition(ball()->transform()->position() + glm::vec3(1.0f, 0.0f, 0.0f));
    step(1);
    EXPECT_FALSE(marker->activeSelf()) << "beside the ball he is on screen";
    // Far down the pitch from the camera, past the far corner flag.
    user->transform()->setPosition({60.0f, 0.0f, 40.0f});
    ball()->inputPlayer = user->gameObject();
    step(1);
    EXPECT_TRUE(marker->activeSelf());
}

} // namespace
