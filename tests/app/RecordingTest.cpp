// A window session recorded with --record replays headless to the same trace: the frame
// times, the pointer, keys and pad all come back on the frames they were applied on.
#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/InputRecorder.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/ui/UISystem.h"
#include "scenes/Services.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> withoutSummary(std::vector<std::string> lines) {
    std::erase_if(lines,
                  [](const std::string& l) { return l.find("\"event\":\"Summary\"") != std::string::npos; });
    return lines;
}

TEST(Recording, AWindowSessionReplaysHeadlessToTheSameTrace) {
    app::registerGame();
    const fs::path dir = fs::temp_directory_path() / ("topbins-record-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "session.input").string();

    // The session: what the window does each frame, with a clock that jitters as a real one.
    std::vector<std::string> session;
    engine::Trace::setSink([&](const std::string& l) { session.push_back(l); });
    {
        engine::Engine::Config cfg;
        cfg.headless = true;
        cfg.seed = 5;
        auto e = app::makeEngine(cfg);
        e->addSystem(std::make_unique<scenes::ServicesBoot>()); // as the window does
        app::openPrefs((dir / "a").string());
        app::Options live;
        app::loadPlatform(live);
        engine::Trace::setOn(true);
        engine::Trace::resetCounters();
        app::tracePlatform();
        engine::InputRecorder rec;
        std::string err;
        ASSERT_TRUE(
            rec.open(file, {5, "FreeKick", cfg.screenWidth, cfg.screenHeight, app::platformName(), ""}, err))
            << err;
        e->input().setTap([&rec](const engine::InputEvent& ev) { rec.event(ev); });
        engine::SceneManager::loadScene("FreeKick");
        std::uint32_t lcg = 12345;
        using K = engine::InputEvent::Kind;
        for (int f = 0; f < 300; ++f) {
            // a swipe up and to the right across the ball, a key and a pad stick on the way
            if (f == 60)
                e->input().push({K::PointerDown, 0, {640, 78}, "", false, 0});
            if (f > 60 && f <= 72)
                e->input().push({K::PointerMove,
                                 0,
                                 {640.0f + 25.0f * static_cast<float>(f - 60),
                                  78.0f + 37.5f * static_cast<float>(f - 60)},
                                 "",
                                 false,
                                 0});
            if (f == 73)
                e->input().push({K::PointerUp, 0, {940, 528}, "", false, 0});
            if (f == 80)
                e->input().push({K::Key, 0, {}, "space", true, 0});
            if (f == 81)
                e->input().push({K::Key, 0, {}, "space", false, 0});
            if (f == 90)
                e->input().push({K::PadAxis, 0, {}, "leftx", false, 0.5f});
            lcg = lcg * 1664525u + 1013904223u;
            const float dt = 0.012f + static_cast<float>(lcg >> 8) / static_cast<float>(1u << 24) * 0.02f;
            rec.frame(dt);
            e->frame(dt);
        }
        engine::UISystem::traceUi("end"); // as both front ends close a run
        e->scenes().destroyAll(true);
        app::stopServices();
        e->input().setTap({});
        rec.close();
        engine::Prefs::setBackend(nullptr);
    }
    engine::Trace::setOn(false);

    // The replay: nothing but the recording on the command line.
    std::vector<std::string> replay;
    engine::Trace::setSink([&](const std::string& l) { replay.push_back(l); });
    app::Options o;
    o.headless = true;
    o.trace = true;
    o.input = file;
    o.dataDir = (dir / "b").string();
    EXPECT_EQ(app::runHeadless(o), 0);
    engine::Trace::setSink(nullptr);
    engine::Trace::setOn(false);
    engine::Prefs::setBackend(nullptr);

    ASSERT_GT(session.size(), 3u);
    bool shot = false;
    for (const auto& l : session)
        shot = shot || l.find("\"event\":\"EventShoot\"") != std::string::npos;
    EXPECT_TRUE(shot) << "the recorded swipe kicked the ball";
    EXPECT_EQ(withoutSummary(replay), session);
    ASSERT_FALSE(replay.empty());
    EXPECT_NE(replay.back().find("\"frames\":300"), std::string::npos) << replay.back();

    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("#! seed 5"), std::string::npos);
    EXPECT_NE(text.find("#! scene FreeKick"), std::string::npos);
    EXPECT_NE(text.find("#! platform "), std::string::npos);
    EXPECT_NE(text.find(" pad leftx 0.5"), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
