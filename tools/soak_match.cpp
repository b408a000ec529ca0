// Plays N seeded full matches headless with the demo input and checks that each one ends with
// its result panel, that the final score equals the goals the trace reported, that no body
// ever has a non-finite or runaway position, and that no goal comes within a few frames of a
// save (a keeper's catch carried into his own net). Exit status 0 when every match passes.
//
//   soak_match [--matches N] [--seed S] [--seconds LIMIT]
#include "app/Runner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "game/match/Ball.h"
#include "game/match/CoreGame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Outcome {
    bool ended = false;
    bool panel = false;
    bool scoreMatches = false;
    bool finite = true;
    bool carriedIn = false;
    int local = 0, visiting = 0, tracedLocal = 0, tracedVisiting = 0;
    double gameSeconds = 0.0;
};

bool sane(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::abs(p.x) < 500.0f &&
           std::abs(p.y) < 500.0f && std::abs(p.z) < 500.0f;
}

Outcome playOne(std::uint64_t seed, double limitSeconds, const std::string& inputText) {
    Outcome o;
    engine::Engine::Config cfg;
    cfg.seed = seed;
    auto e = app::makeEngine(cfg);
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    std::string err;
    auto script = engine::ScriptedInput::parse(inputText, "match.input", err);
    if (!script) {
        std::fprintf(stderr, "soak_match: %s\n", err.c_str());
        return o;
    }
    e->setScript(std::move(script));
    long lastSaveFrame = -1000;
    engine::Trace::setSink([&o, &lastSaveFrame, seed](const std::string& line) {
        const auto at = line.find("\"frame\":");
        const long frame = at == std::string::npos ? 0 : std::strtol(line.c_str() + at + 8, nullptr, 10);
        if (line.find("\"event\":\"Save\"") != std::string::npos)
            lastSaveFrame = frame;
        if (line.find("\"event\":\"Goal\"") != std::string::npos) {
            if (frame - lastSaveFrame <= 6) {
                o.carriedIn = true;
                std::fprintf(stderr, "soak_match: seed %llu: a goal %ld frames after a save\n",
                             static_cast<unsigned long long>(seed), frame - lastSaveFrame);
            }
            if (line.find("\"side\":\"local\"") != std::string::npos)
                ++o.tracedLocal;
            else
                ++o.tracedVisiting;
        } else if (line.find("\"event\":\"ResultPanel\"") != std::string::npos) {
            o.panel = true;
        }
    });
    engine::Trace::setOn(true);
    engine::SceneManager::loadScene("Football_Match");
    const int frames = static_cast<int>(limitSeconds * 60.0);
    int afterPanel = 0;
    for (int i = 0; i < frames && afterPanel < 120; ++i) {
        e->frame(1.0f / 60.0f);
        if (o.panel)
            ++afterPanel;
        if (i % 10 == 0 && o.finite)
            for (auto& go : engine::allGameObjects())
                if (!sane(go->transform()->position())) {
                    o.finite = false;
                    std::fprintf(stderr, "soak_match: seed %llu: %s at a bad position\n",
                                 static_cast<unsigned long long>(seed), go->name().c_str());
                    break;
                }
    }
    if (auto* core = engine::GameObject::findObjectOfType<game::CoreGame>()) {
        o.ended = core->end;
        o.local = core->score_local;
        o.visiting = core->score_visiting;
    }
    o.scoreMatches = o.local == o.tracedLocal && o.visiting == o.tracedVisiting;
    o.gameSeconds = e->time().time;
    engine::Trace::setOn(false);
    engine::Trace::setSink({});
    return o;
}

} // namespace

int main(int argc, char** argv) {
    int matches = 5;
    std::uint64_t seed = 1;
    double limit = 180.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--matches"))
            matches = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--seconds"))
            limit = std::atof(argv[i + 1]);
    }
    engine::Log::setMinLevel(engine::LogLevel::Error);
    app::registerGame();
    const std::string input = engine::Resources::loadText("demo/match.input");
    if (input.empty()) {
        std::fprintf(stderr, "soak_match: assets/demo/match.input not found\n");
        return 2;
    }
    int failed = 0;
    for (int m = 0; m < matches; ++m) {
        const std::uint64_t s = seed + static_cast<std::uint64_t>(m);
        const Outcome o = playOne(s, limit, input);
        const bool ok = o.ended && o.panel && o.scoreMatches && o.finite && !o.carriedIn;
        std::printf("seed %llu: %s %d-%d (trace %d-%d) ended=%d panel=%d finite=%d carried=%d game=%.1fs\n",
                    static_cast<unsigned long long>(s), ok ? "ok  " : "FAIL", o.local, o.visiting, o.tracedLocal,
                    o.tracedVisiting, o.ended, o.panel, o.finite, o.carriedIn, o.gameSeconds);
        failed += ok ? 0 : 1;
    }
    std::printf("%d of %d matches passed\n", matches - failed, matches);
    return failed == 0 ? 0 : 1;
}
