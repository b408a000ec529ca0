#include "scenes/FreeKick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UIKit.h"
#include "game/menus/AdPlacements.h"
#include "game/menus/SoundManager.h"
#include "game/modes/ShotEngineStage.h"
#include "game/modes/SimpleMatchLogic.h"
#include "game/shot/CameraManager.h"
#include "game/shot/DemoShoot.h"
#include "game/shot/GoalKeeper.h"
#include "game/shot/Shoot.h"
#include "game/shot/Wall.h"
#include "scenes/KeeperDemoKit.h"
#include "scenes/SetPiecePause.h"
#include "scenes/ShotFeedback.h"
#include "scenes/prefabs/SetPiecePrefabs.h"
#include "scenes/prefabs/Stadium.h"

namespace scenes {
namespace {

/// Switches the swipe on once the shot camera has been placed and has stood for a moment.
class FreeKickTouchSwitch : public engine::Component {
public:
    float delaySeconds = kFreeKickTouchDelaySeconds;
    void start() override { startRoutine(enableLater()); }

private:
    engine::Routine enableLater() {
        co_await engine::wait::seconds(delaySeconds);
        if (game::Shoot* s = game::Shoot::share.get())
            s->enableTouch();
    }
};

} // namespace

void buildFreeKick() {
    buildSetPiecePitch();
    buildStadium(setPieceStadiumFrame(), chosenStadiumLook());
    const GoalRig goal = buildGoal();
    const BallRig ball = buildBall(goal, kFreeKickBallControlLimit, attachShootAI);
    const CameraRig cams = buildShotCameras(ball.ball->transform());
    equipSteeredKeeper(buildKeeper(goal, "Brazil", cams.backCameraRig));
    game::Wall* wall = buildWall(goal, 7, "Germany");
    (void)wall;

    auto* demo = engine::GameObject::create("DemoShoot");
    demo->addComponent<game::DemoShoot>();
    demo->addComponent<game::AutoResetAfterShootFinish>();
    demo->addComponent<FreeKickTouchSwitch>();

    // sound: the goal, the crowd and the keeper's catch as in the duel; the kick, the net and the
    // wall with the feedback
    engine::GameObject::create("SoundManager")->addComponent<game::SoundManager>();
    engine::GameObject::create("SoundLogic")->addComponent<game::SimpleSoundLogic>()->stage =
        std::make_shared<game::ShotEngineStage>();
    auto* canvasGo = engine::uikit::canvas("FreeKickCanvas");
    buildShotFeedback(canvasGo, true);
    buildSetPiecePause(canvasGo, {});
    // The banner along the top: the ball, the wall and the goal are below it.
    auto* ads = engine::GameObject::create("AdPlacements");
    ads->addComponentWith<game::BannerPlacement>(
        [](game::BannerPlacement& b) { b.position = platform::AdPosition::Top; });
    ads->addComponent<game::AdRequestRemaining>();
}

} // namespace scenes
