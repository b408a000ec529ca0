#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Widgets.h"
#include "game/modes/DuelStage.h"
#include "game/modes/SimpleMatchLogic.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace duel_test {

/// Records what the duel asks of the shot engine, and raises the shot engine's events on demand.
class RecordingStage : public game::DuelStage {
public:
    // Kept in call order, so a test can check sequence as well as presence.
    std::vector<std::string> calls;
    // These events are public so that tests can raise them directly; code under test subscribes
    // through the overrides below.
    engine::Event<bool, game::Area> finishShoot;
    engine::Event<> prepareNewTurn;
    engine::Event<> shoot;
    engine::Event<> ballHitKeeper;

    engine::Subscription onFinishShoot(std::function<void(bool, game::Area)> h) override {
        return finishShoot.subscribe(std::move(h));
    }
    engine::Subscription onPrepareNewTurn(std::function<void()> h) override {
        return prepareNewTurn.subscribe(std::move(h));
    }
    engine::Subscription onShoot(std::function<void()> h) override { return shoot.subscribe(std::move(h)); }
    engine::Subscription onBallHitKeeper(std::function<void()> h) override {
        return ballHitKeeper.subscribe(std::move(h));
    }
    void stopBallSpin(engine::GameObject*) override { calls.push_back("stopBallSpin"); }
    // The request is recorded before the event is raised, so calls made by its handlers come later
    // in the list. Raising it here lets a reset lead on to the next prepared turn without a test's
    // help.
    void resetShooter(bool sameSpot) override {
        calls.push_back(sameSpot ? "resetShooter(same)" : "resetShooter(new)");
        prepareNewTurn.raise();
    }
    void enablePlayerFlick(bool on) override { calls.push_back(on ? "flick(on)" : "flick(off)"); }
    void setWall(bool on) override { calls.push_back(on ? "wall(on)" : "wall(off)"); }
    void resetDefence() override { calls.push_back("resetDefence"); }
    void setKeeperAIControl(bool ai) override { calls.push_back(ai ? "keeper(ai)" : "keeper(player)"); }
    void moveKeeper(bool left) override { calls.push_back(left ? "moveKeeper(left)" : "moveKeeper(right)"); }
    void setCameraFront(bool front) override { calls.push_back(front ? "camera(front)" : "camera(back)"); }
    void setKeeperLevel(int level) override { calls.push_back("keeperLevel(" + std::to_string(level) + ")"); }
    // The direction is written as its number and the floats in default stream format, so zero
    // prints as 0 and not 0.000000. Direction 2 with zero curve and difficulty becomes
    // "shootAI(2,0,0)", the text that tests compare against.
    void shootAI(game::Direction d, float curve, float difficulty) override {
        std::ostringstream os;
        os << "shootAI(" << static_cast<int>(d) << "," << curve << "," << difficulty << ")";
        calls.push_back(os.str());
    }

    /// Calls recorded since the last `take`.
    std::vector<std::string> take() {
        auto out = std::move(calls);
        // A moved-from vector has unspecified contents, so it is cleared to make sure the next
        // recording starts empty.
        calls.clear();
        return out;
    }
};

/// The duel's objects as a scene author lays them out: labels, result panel, circles.
struct DuelObjects {
    // The raw pointers here own nothing; they are usable only while the scene that holds the
    // objects is alive.
    game::SimpleMatchLogic* logic = nullptr;
    engine::Text* goalsMe = nullptr;
    engine::Text* goalsAI = nullptr;
    engine::Text* turn = nullptr;
    engine::Text* result = nullptr;
    engine::GameObject* panel = nullptr;
    std::vector<engine::RawImage*> myCircles, enemyCircles;
};

inline DuelObjects buildDuel(std::shared_ptr<game::DuelStage> stage, int circlesPerSide = 5) {
    DuelObjects d;
    // Declared before the first object is created and released on return, so it spans all the
    // wiring below, until the logic has its labels, panel, stage and circles.
    engine::AwakeBatch batch;
    auto label = [](const char* name, engine::GameObject* parent = nullptr) {
        auto* t = engine::GameObject::create(name, parent)->addComponent<engine::Text>();
        t->text = "0";
        return t;
    };
    d.goalsMe = label("CountGoalMe");
    d.goalsAI = label("CountGoalAI");
    d.turn = label("CountTurn");
    d.panel = engine::GameObject::create("PanelResult");
    d.result = label("TextResult", d.panel);
    // The result starts hidden twice over, with its label disabled and its panel inactive, so both
    // must change before it shows.
    d.result->setEnabled(false);
    d.panel->setActive(false);
    auto* go = engine::GameObject::create("SimpleMatchLogic");
    d.logic = go->addComponent<game::SimpleMatchLogic>();
    d.logic->textCountGoalMe = d.goalsMe;
    d.logic->textCountGoalAI = d.goalsAI;
    d.logic->textCountTurn = d.turn;
    d.logic->textResult = d.result;
    d.logic->panelResult = d.panel;
    // The stage is a by-value copy of the shared pointer, so moving it leaves the test's own
    // pointer intact.
    d.logic->stage = std::move(stage);
    // The logic receives the game objects and the returned struct their images, in the same order,
    // so index `i` means the same circle in both. The default of 5 per side matches a duel of ten
    // shots.
    for (int i = 0; i < circlesPerSide; ++i) {
        auto* mine =
            engine::GameObject::create("MyCircle" + std::to_string(i))->addComponent<engine::RawImage>();
        auto* theirs =
            engine::GameObject::create("EnemyCircle" + std::to_string(i))->addComponent<engine::RawImage>();
        d.logic->mycircles.emplace_back(mine->gameObject());
        d.logic->EnemyCircles.emplace_back(theirs->gameObject());
        d.myCircles.push_back(mine);
        d.enemyCircles.push_back(theirs);
    }
    return d;
}

/// Captures trace lines while alive.
struct TraceCapture {
    std::vector<std::string> lines;
    TraceCapture() {
        // The sink holds this object's address, so a capture must stay where it was constructed
        // and not be copied or moved elsewhere.
        engine::Trace::setSink([this](const std::string& l) { lines.push_back(l); });
        engine::Trace::setOn(true);
    }
    // Tracing is left off with no sink, whatever was set before, so captures should not be nested:
    // the inner one's end would also silence the outer.
    ~TraceCapture() {
        engine::Trace::setOn(false);
        engine::Trace::setSink(nullptr);
    }
    std::vector<std::string> withEvent(const std::string& event) const {
        std::vector<std::string> out;
        // The search text includes both quotes around the name, so asking for "Turn" does not also
        // return an event called "TurnOver".
        for (auto& l : lines)
            if (l.find("\"event\":\"" + event + "\"") != std::string::npos)
                out.push_back(l);
        return out;
    }
};

} // namespace duel_test
