/*
 * Tests the hurdle levels, the penalty shoot-out and the keeper scenes, partly by counting events
 * in traced headless runs and partly by stepping a loaded world and reading its objects. Shot
 * counts, points and the level number are statics that carry over when a scene reloads between
 * shots, so a test can set them to begin in the middle of a level, while scene objects have to be
 * found again after each reload. Shots are either ended through the goal judge's event or kicked
 * with pointer events. Waits are chosen a little longer than the delay they have to cover.
 */
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/renderdata/Camera.h"
#include "engine/renderdata/Figure.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/menus/Competition.h"
#include "game/menus/StaticValues.h"
#include "game/modes/Hurdles.h"
#include "game/modes/Penalty.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/shot/CameraManager.h"
#include "game/shot/GoalDetermine.h"
#include "game/shot/GoalKeeperRecord.h"
#include "game/shot/Shoot.h"
#include "game/shot/ShootAI.h"
#include "game/tools/DemoDrivers.h"
#include "scenes/Hurdles.h"
#include "scenes/KeeperDemo.h"
#include "scenes/Penalty.h"
#include "support/HeadlessRun.h"
#include "support/SceneWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::runTracedScene;

/// The last value written to an int key in a traced run (absent: -1).
int lastPref(const std::vector<nlohmann::json>& lines, const std::string& key) {
    // Starting from -1 keeps a key that was never written apart from one written as 0. Later
    // writes replace earlier ones.
    int v = -1;
    for (const auto& l : lines)
        if (l.value("event", "") == "PrefSet" && l.value("key", "") == key)
            v = l["value"].get<int>();
    return v;
}

int count(const std::vector<nlohmann::json>& lines, const std::string& event) {
    // Each comparison adds 1 or 0; a line without an event name matches nothing unless an empty
    // name is asked for.
    int n = 0;
    for (const auto& l : lines)
        n += l.value("event", "") == event;
    return n;
}

using testsupport::SceneWorld;

} // namespace

TEST(HurdleScene, TheLevelOneDemoFromTheMainMenuCompletesTheLevelUnlocksItAndPaysEveryCompletingHit) {
    const auto lines = runTracedScene("MainMenu", "hurdles-level1.input", 1, 30.0);
    EXPECT_EQ(lastPref(lines, "unlockstatus"), 1);
    int hits = 0, completing = 0, unlocks = 0, selected = 0, completed = 0;
    for (const auto& l : lines) {
        const std::string ev = l.value("event", "");
        if (ev == "TargetHit") {
            ++hits;
            // A hit can complete the level again after it has already been completed. Every such
            // hit pays 50 coins but only the first unlocks, so two completing hits mean 100 coins
            // and one unlock.
            completing += l["complete"].get<bool>();
            unlocks += l["unlocked"].get<bool>();
        } else if (ev == "AnalyticsEvent" && l.value("destination", "") == "backend") {
            // each event also goes to the engine's analytics: count the backend's copy
            selected += l.value("name", "") == "LevelSelected1";
            completed += l.value("name", "") == "LevelCompleted1";
        } else if (ev == "EventDidPrepareNewTurn") {
            // Stops here if the key is missing, because the next line reads it without a check of
            // its own.
            ASSERT_TRUE(l.contains("ballScreen"));
            EXPECT_EQ(l["ballScreen"].size(), 2u);
        }
    }
    EXPECT_GE(hits, 1);
    EXPECT_EQ(unlocks, 1) << "only the first completion raises the unlock";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(lastPref(lines, "TotalCOins"), 50 * completing);
    // Five shots, a reload after each of the first four, the finish panel after the fifth.
    EXPECT_EQ(count(lines, "DuelScore"), 5);
    int levelStarts = 0;
    for (const auto& l : lines)
        levelStarts += l.value("event", "") == "LevelStart" && l.value("level", -1) == 1;
    EXPECT_EQ(levelStarts, 5);
}

TEST(HurdleScene, ShotsPastTheFifthPauseBehindTheFinishPanelWithThePointsKept) {
    SceneWorld w(scenes::kHurdleSceneName);
    // Four shots are marked as played, so the one raised below is the fifth and ends the level.
    game::SimpleMatchLogic::_count = 4;
    game::LevelTarget::PerfectShot = 3;
    w.frames(1);
    game::GoalDetermine::raiseFinishShoot(false, game::Area::None);
    w.seconds(2.2);
    engine::GameObject* finish = SceneWorld::find("FinishLevel");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->activeSelf());
    // A scale of 0 stops game time, so nothing behind the panel moves on.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(game::LevelTarget::PerfectShot, 3);
}

TEST(HurdleScene, EveryLevelGetsHarderThanTheOneBefore) {
    // A player sees it: the spot moves back or stays, the targets do not grow, the keeper is
    // never slower, and some of it changes at every level.
    const auto& levels = scenes::hurdleLevels();
    ASSERT_EQ(levels.size(), 11u);
    // Starts at 2 to compare level 2 with level 1, and ends with 10 against 9. Entry 0 takes no
    // part.
    for (std::size_t n = 2; n < levels.size(); ++n) {
        SCOPED_TRACE(n);
        const auto& a = levels[n - 1];
        const auto& b = levels[n];
        float sizeA = 0, sizeB = 0;
        // The largest target stands for the whole level, since it is the easiest one to hit.
        for (const auto& t : a.targets)
            sizeA = std::max(sizeA, t.size);
        for (const auto& t : b.targets)
            sizeB = std::max(sizeB, t.size);
        // The spot's y falls as it moves away from the goal, so an equal or smaller value means
        // the same distance or a longer one.
        EXPECT_LE(b.spot.y, a.spot.y);
        EXPECT_LE(sizeB, sizeA);
        EXPECT_GE(b.keeperRate, a.keeperRate);
        // Fixed and randomly placed walls are added together, so a level may swap one kind for the
        // other but not have fewer in all.
        EXPECT_GE(b.walls.size() + static_cast<std::size_t>(b.randomWalls),
                  a.walls.size() + static_cast<std::size_t>(a.randomWalls));
        // At least one of spot, target size and keeper rate must change strictly; an extra wall
        // alone does not satisfy this.
        EXPECT_TRUE(b.spot.y < a.spot.y || sizeB < sizeA || b.keeperRate > a.keeperRate);
        // Five shots can always reach the requirement.
        int best = 0;
        // The bound is five hits on the best target. With a best of 3 points, a level may require
        // at most 15.
        for (const auto& t : b.targets)
            best = std::max(best, t.points);
        EXPECT_LE(b.required, 5 * best);
    }
}

TEST(PenaltyScene, TheDemoWinsTheShootOutWithAnimatedKickersAndPaysFiftyCoins) {
    const auto lines = runTracedScene(scenes::kPenaltySceneName, "penalty-win.input", 1, 60.0);
    std::string result;
    for (const auto& l : lines)
        if (l.value("event", "") == "DuelResult")
            result = l.value("result", "");
    EXPECT_EQ(result, "You Won");
    EXPECT_EQ(lastPref(lines, "TotalCOins"), 50);
    EXPECT_EQ(count(lines, "PlayerKickerStrikes"), 5);
    EXPECT_EQ(count(lines, "AIKickerStrikes"), 5);
    // Each computer kick comes 2 or 3 s after its view opens, plus the run-up to the strike.
    double opened = -1.0;
    int waits = 0;
    for (const auto& l : lines) {
        const std::string ev = l.value("event", "");
        if (ev == "SecondCamera")
            opened = l["t"].get<double>();
        else if (ev == "AIKickerWaits")
            EXPECT_TRUE(l["seconds"] == 2 || l["seconds"] == 3);
        else if (ev == "AIKickerStrikes") {
            ASSERT_GE(opened, 0.0);
            const double after = l["t"].get<double>() - opened;
            // The wait is 2 or 3 s and the run-up 1 s, with 0.02 s of slack for a little more than
            // one frame. The strike must therefore come between 2.98 and 4.02 s after the view
            // opens.
            EXPECT_GE(after, 2.0 + 1.0 - 0.02);
            EXPECT_LE(after, 3.0 + 1.0 + 0.02);
            ++waits;
            opened = -1.0;
        }
    }
    EXPECT_EQ(waits, 5);
}

TEST(PenaltyScene, TheComputersTurnDestroysTheMainCameraAndNothingUsesItAfterwards) {
    SceneWorld w(scenes::kPenaltySceneName);
    ASSERT_NE(game::CameraManager::share->mainCamera(), nullptr);
    EXPECT_FALSE(game::SinglePlayerPanelties::isFromSingleMatch)
        << "a shoot-out of its own, not a drawn match's";
    // The player's shot ends; the computer's turn opens the second camera.
    game::GoalDetermine::raiseFinishShoot(true, game::Area::Normal);
    w.seconds(2.1);
    EXPECT_TRUE(game::Second_cam::Secondcam);
    // One more frame lets the destruction take effect before the camera is looked up by name.
    w.frames(1);
    EXPECT_EQ(SceneWorld::find("Main Camera"), nullptr);
    EXPECT_EQ(game::CameraManager::share->mainCamera(), nullptr);
    // Everything that used the main camera goes on: camera resets, the camera glide, swipes, the
    // ball's screen position, the computer's kick and its flight.
    game::CameraManager::share->reset();
    game::CameraManager::share->MoveCameraWhenShoot();
    // Without a camera there is no screen position, and -1 in both coordinates stands for that.
    EXPECT_EQ(game::Shoot::share->ballScreenPosition(), glm::vec2(-1.0f));
    // Touch is switched on by hand so that the swipe below is really handled and not simply
    // ignored.
    game::Shoot::share->enableTouch();
    w.pointer(engine::InputEvent::Kind::PointerDown, {640, 90});
    w.frames(1);
    w.pointer(engine::InputEvent::Kind::PointerMove, {640, 300});
    w.frames(1);
    w.pointer(engine::InputEvent::Kind::PointerUp, {640, 300});
    // Has to cover the computer's wait of up to 3 s, its run-up of 1 s, the flight and the
    // verdict.
    w.seconds(7.0);
    EXPECT_EQ(game::SimpleMatchLogic::_count, 2) << "the computer's kick was played and judged";
    // Back to the player: the scene reloads with a main camera of its own.
    w.seconds(2.5);
    // share is read again here because the reloaded scene brings its own camera manager.
    EXPECT_FALSE(game::Second_cam::Secondcam);
    EXPECT_NE(game::CameraManager::share->mainCamera(), nullptr);
}

TEST(PenaltyScene, ThePlayersKickerStaysAtTheSpotWhileTheFlickedBallFlies) {
    SceneWorld w(scenes::kPenaltySceneName);
    engine::GameObject* user = SceneWorld::find("Userplayer");
    ASSERT_NE(user, nullptr);
    engine::Transform* ball = user->getComponent<game::Panelty_kick>()->ball.get()->transform();
    // Copied by value before the kick, since the transform moves with the ball.
    const glm::vec3 spot = ball->position();
    w.seconds(1.0);
    game::Shoot::share->enableTouch();
    // The finger goes down on the ball's own place on the screen and moves 220 pixels up from
    // there, so the flick does not depend on where the camera puts the ball.
    const glm::vec2 at = game::Shoot::share->ballScreenPosition();
    w.pointer(engine::InputEvent::Kind::PointerDown, at);
    w.frames(1);
    w.pointer(engine::InputEvent::Kind::PointerMove, at + glm::vec2(0.0f, 220.0f));
    w.frames(1);
    w.pointer(engine::InputEvent::Kind::PointerUp, at + glm::vec2(0.0f, 220.0f));
    w.seconds(0.8);
    ASSERT_GT(glm::distance(ball->position(), spot), 4.0f) << "the ball was kicked";
    const glm::vec3 kicker = user->transform()->position();
    // Height is left out, as only the distance along the ground matters. The ball is already more
    // than 4 m away, so a kicker running after it would leave the 1.5 m circle.
    EXPECT_LT(glm::distance(glm::vec2(kicker.x, kicker.z), glm::vec2(spot.x, spot.z)), 1.5f)
        << "the kicker strikes at the spot and does not chase the ball";
}

TEST(PenaltyScene, TheKeeperLeansLeftForAShotCrossingAtOrLeftOfTheMiddle) {
    SceneWorld w(scenes::kPenaltySceneName);
    engine::GameObject* user = SceneWorld::find("Userplayer");
    ASSERT_NE(user, nullptr);
    auto* kick = user->getComponent<game::Panelty_kick>();
    auto* keeper = kick->goalKeeper.get()->getComponent<engine::Animator>();
    ASSERT_TRUE(keeper->hasParameter("left"));
    engine::Transform* marker = kick->intersection.get()->transform();
    // 0 and 0.01 lie on either side of the limit, the middle itself counting as left. Placing 0.01
    // after -1.5 also checks that the flag is cleared again and not only set.
    for (const float x : {0.0f, -1.5f, 0.01f, 2.0f}) {
        SCOPED_TRACE(x);
        marker->setPosition({x, 1.0f, 0.0f});
        w.frames(1);
        EXPECT_EQ(keeper->getBool("left"), x <= 0.0f);
    }
}

TEST(PenaltyScene, TheFlickHintKeyIsWrittenOnceAfterTheFirstKick) {
    SceneWorld w(scenes::kPenaltySceneName);
    auto* kick = SceneWorld::find("Userplayer")->getComponent<game::Panelty_kick>();
    int writes = 0;
    // The key is the scene's own name, and an absent key reads as 0.
    EXPECT_EQ(engine::Prefs::getInt(scenes::kPenaltySceneName), 0);
    kick->Mykick();
    // Looks at 0.4 s, just before the hint's 0.45 s are over, and again at 0.5 s, just after.
    w.seconds(0.4);
    EXPECT_EQ(engine::Prefs::getInt(scenes::kPenaltySceneName), 0) << "the hint stays 0.45 s";
    w.seconds(0.1);
    EXPECT_EQ(engine::Prefs::getInt(scenes::kPenaltySceneName), 1);
    engine::GameObject* hint = SceneWorld::find("FlickHint");
    w.frames(1);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf());
    engine::Trace::setOn(true);
    // Tracing starts only after the first kick has written its key. The sink counts writes to any
    // key, so 0 means the second kick stored nothing at all.
    engine::Trace::setSink(
        [&](const std::string& l) { writes += l.find("\"PrefSet\"") != std::string::npos; });
    kick->Mykick();
    w.seconds(0.6);
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    EXPECT_EQ(writes, 0) << "later kicks leave the key alone";
    EXPECT_EQ(engine::Prefs::getInt(scenes::kPenaltySceneName), 1);
}

// The swipe hint's words stand clear of the player's kicker, on every shape of screen.
TEST(PenaltyScene, TheFlickHintStandsClearOfTheKicker) {
    struct Shape {
        int width, height;
    };
    // Landscape, portrait, very wide and nearly square screens. Each shape gets a fresh world, and
    // two frames after the size change let camera and layout follow it.
    for (const Shape shape : {Shape{1280, 720}, Shape{720, 1280}, Shape{2400, 1080}, Shape{1024, 768}}) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        SceneWorld w(scenes::kPenaltySceneName);
        engine::Screen::setSize(shape.width, shape.height);
        w.frames(2);
        const engine::Camera* cam = game::CameraManager::share->mainCamera();
        auto* hint = SceneWorld::widget<engine::Text>("FlickHint");
        ASSERT_TRUE(cam && hint);
        ASSERT_TRUE(hint->gameObject()->activeInHierarchy());
        // the kicker's body: a box 0.7 m across and 1.9 m high about where he stands
        const glm::vec3 at = SceneWorld::find("Userplayer")->transform()->position();
        // The limits start the wrong way round, so the first point replaces both. The twelve
        // points of the box, four corners at three heights, then widen them to its outline on
        // screen.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (float dx : {-0.35f, 0.35f})
            for (float dz : {-0.35f, 0.35f})
                for (float h : {0.0f, 0.95f, 1.9f}) {
                    const glm::vec3 p = cam->worldToScreenPoint(at + glm::vec3(dx, h, dz));
                    lo = glm::min(lo, glm::vec2(p));
                    hi = glm::max(hi, glm::vec2(p));
                }
        // the words: about half the text's size a letter, centred in its box
        const engine::Rect box = hint->rect()->screenRect();
        // Font size is in canvas units; the root canvas's scale turns it into screen pixels.
        const float px =
            static_cast<float>(hint->fontSize) * hint->rect()->canvas()->rootCanvas()->scaleFactor();
        // An estimate capped at the width of the box: 20 letters at 30 pixels come to 300 pixels.
        const float wordsWidth = std::min(box.width, 0.5f * px * static_cast<float>(hint->text.size()));
        const float left = box.x + (box.width - wordsWidth) / 2, bottom = box.y + (box.height - px) / 2;
        // Two rectangles are apart if there is a gap on at least one of the four sides. The
        // comparisons are strict, so touching edges count as overlapping.
        const bool apart = left > hi.x || left + wordsWidth < lo.x || bottom > hi.y || bottom + px < lo.y;
        EXPECT_TRUE(apart) << "words x " << left << ".." << left + wordsWidth << " y " << bottom << ".."
                           << bottom + px << "; kicker x " << lo.x << ".." << hi.x << " y " << lo.y << ".."
                           << hi.y;
    }
}

TEST(KeeperRigScene, TheRigShootsTheMatchBallAtTheKeeperAgainAndAgain) {
    const auto lines = runTracedScene(scenes::kKeeperRigSceneName, "", 3, 20.0);
    std::vector<double> at;
    for (const auto& l : lines)
        if (l.value("event", "") == "RigShot") {
            at.push_back(l["t"].get<double>());
            EXPECT_GE(l["offsetX"].get<double>(), -0.3);
            EXPECT_LE(l["offsetX"].get<double>(), 0.3);
            EXPECT_GE(l["offsetY"].get<double>(), 0.0);
            EXPECT_LE(l["offsetY"].get<double>(), 0.4);
        }
    ASSERT_GE(at.size(), 3u);
    // With the first shot at 2.3 s and 6.3 s between shots, they fall at about 2.3, 8.6 and 14.9
    // s, and the next would come after the 20 s are over. Three is therefore what the run can
    // give.
    EXPECT_NEAR(at[0], 2.3, 0.05);
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_NEAR(at[i] - at[i - 1], 6.3, 0.05);
}

TEST(KeeperRecorder, TheArmBonesAreRecordedInTheScenesAndComeBackInTheReplay) {
    SceneWorld w(scenes::kKeeperDemoSceneName, 7);
    // The arms are only drawn: a headless run leaves them at rest, so this one is a window's.
    engine::Application::setHeadless(false);
    game::GoalKeeperRecord* rec = game::GoalKeeperRecord::share.get();
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(rec->armLeft.bone1 && rec->armLeft.bone3 && rec->armRight.bone1 && rec->armRight.bone3);
    // The computer's shot and the keeper's dive.
    auto* demo = engine::GameObject::findObjectOfType<game::DemoGoalKeeper>();
    ASSERT_NE(demo, nullptr);
    int kicks = 0;
    auto sub = game::Shoot::EventShoot.subscribe([&] { ++kicks; });
    // Steps until the demo shoots by itself, so the second that follows is measured from the kick
    // and takes in the dive.
    while (kicks == 0)
        w.frames(1);
    w.seconds(1.0);
    ASSERT_FALSE(rec->boneLeftRecord.empty());
    // The arms moved during the dive: the recorded rotations are not all the same.
    const glm::quat first = rec->boneLeftRecord.front().bone1.rot;
    bool moved = false;
    // The dot product of two unit quaternions is the cosine of half the angle between them. A
    // value below 0.999 means a turn of more than about 5 degrees from the first recorded pose.
    for (const auto& b : rec->boneLeftRecord)
        moved = moved || glm::dot(b.bone1.rot, first) < 0.999f;
    EXPECT_TRUE(moved);
    // A copy, so the comparison below does not depend on what the replay does to the recorder's
    // own list.
    const std::vector<game::BoneData> left = rec->boneLeftRecord;
    // No new shot and no further capture may mix with the recording while it is played back.
    demo->setAutoShoot(false);
    rec->shouldCapture = false;
    rec->Replay();
    w.frames(10);
    // The replay puts the recorded rotations on the bones, and the figure draws its arms from them.
    engine::Transform* upper = rec->armLeft.bone1.get();
    // The test does not assume which recorded frame is showing after ten frames, so a match with
    // any of them is enough.
    bool matched = false;
    for (const auto& b : left)
        matched = matched || glm::dot(upper->localRotation(), b.bone1.rot) > 0.99999f;
    EXPECT_TRUE(matched);
    auto* fig = rec->getComponent<engine::Figure>();
    ASSERT_NE(fig, nullptr);
    ASSERT_NE(fig->pose(), nullptr);
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation.
    EXPECT_GT(std::abs(glm::dot((*fig->pose())[engine::HumanBone::LeftUpperArm], upper->localRotation())),
              0.9999f);
}

TEST(HurdleScene, TheNextLevelButtonPastTheTenthPlaysOneRandomLayoutForTheWholeLevel) {
    SceneWorld w(scenes::kHurdleSceneName, 4);
    // Tries Level_0 to Level_10 and returns the number of the active one, the highest if there
    // were several, or -1 if none is active.
    auto activeLayout = [] {
        int found = -1;
        for (int n = 0; n <= 10; ++n)
            if (engine::GameObject* go = SceneWorld::find(("Level_" + std::to_string(n)).c_str()))
                if (go->activeSelf())
                    found = n;
        return found;
    };
    // Level 10 with 4 points left over: the button must move on to 11 and clear the points, and
    // the layout must then come from 1 to 10 because no eleventh exists.
    game::Level_manager::levelNum = 10;
    game::LevelTarget::PerfectShot = 4;
    // The "Next level" button's flow.
    SceneWorld::find("FriendlyMatch")->getComponent<game::FriendlyMatch>()->NextMatch();
    w.frames(2);
    EXPECT_EQ(game::Level_manager::levelNum, 11);
    EXPECT_EQ(game::LevelTarget::PerfectShot, 0) << "a fresh level";
    EXPECT_EQ(game::SimpleMatchLogic::_count, 0);
    const int layout = activeLayout();
    EXPECT_GE(layout, 1);
    EXPECT_LE(layout, 10);
    // Stops after four shots, because the fifth would end the level. Each turn reloads the scene,
    // so the layout drawn at the start has to be remembered outside it and not drawn again.
    for (int shot = 1; shot < 5; ++shot) {
        game::GoalDetermine::raiseFinishShoot(false, game::Area::None);
        w.seconds(2.1);
        w.frames(2);
        EXPECT_EQ(game::SimpleMatchLogic::_count, shot);
        EXPECT_EQ(activeLayout(), layout) << "shot " << shot + 1;
    }
}

TEST(LevelMenu, LockedLevelsTakeNoTapLevelOneStartsAndTheCloseButtonHidesTheMenu) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("topbins-menu-" + std::to_string(::getpid()) + ".input"))
            .string();
    {
        // The scope closes the script file before the run opens it.
        std::ofstream f(file);
        f << "0.3 click LevelsButton\n"
             "0.6 click LevelButton3\n" // locked: the tap lands on its lock
             "0.9 click LevelMenuClose\n"
             "1.2 click LevelButton1\n" // the menu is closed: nothing there to tap
             "1.5 click LevelsButton\n"
             "1.8 click LevelButton1\n";
    }
    const auto lines = runTracedScene(scenes::kHurdleSceneName, file, 1, 3.0);
    std::filesystem::remove(file);
    std::vector<std::pair<double, int>> selected;
    for (const auto& l : lines)
        if (l.value("event", "") == "LevelSelected")
            selected.emplace_back(l["t"].get<double>(), l["level"].get<int>());
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].second, 1);
    // Level 1 is tapped at 1.2 s with the menu closed and at 1.8 s with it open. A selection after
    // 1.7 s can only come from the second tap.
    EXPECT_GT(selected[0].first, 1.7);
    int level1Starts = 0;
    for (const auto& l : lines)
        level1Starts += l.value("event", "") == "LevelStart" && l.value("level", -1) == 1;
    EXPECT_EQ(level1Starts, 1);
}
