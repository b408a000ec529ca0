/*
 * Defines the storage behind the cross-scene statics and one function that returns them to their
 * starting values. A namespace-scope constant hands that function to the engine during static
 * initialisation, so no scene or component has to register it.
 */
#include "game/menus/StaticValues.h"

#include "engine/core/Engine.h"

namespace game {

int StaticValues::SelectTeamManager::myIndex = 1;
bool StaticValues::Tournament_Manager::Tournament = false;
bool StaticValues::mainmenuscript::firstTime = false;
int StaticValues::mainmenuscript::tournamentAi = 0;
int StaticValues::Level_manager::levelNum = 0;
int StaticValues::LevelTarget::PerfectShot = 0;
bool StaticValues::My_ballkick::kick = false;
float StaticValues::My_ballkick::factor = 0.0f;
bool StaticValues::Second_cam::Secondcam = false;
int StaticValues::StadiumManager::StadiumNum = 0;
bool StaticValues::SinglePlayerPanelties::isFromSingleMatch = false;
int StaticValues::SimpleMatchLogic::_count = 0;

// Repeats the initialisers above by hand, so the two lists must change together. A value added
// only above would keep its last state through a reset and leak into the next run.
void StaticValues::resetAll() {
    SelectTeamManager::myIndex = 1;
    Tournament_Manager::Tournament = false;
    mainmenuscript::firstTime = false;
    mainmenuscript::tournamentAi = 0;
    Level_manager::levelNum = 0;
    LevelTarget::PerfectShot = 0;
    My_ballkick::kick = false;
    My_ballkick::factor = 0.0f;
    Second_cam::Secondcam = false;
    StadiumManager::StadiumNum = 0;
    SinglePlayerPanelties::isFromSingleMatch = false;
    SimpleMatchLogic::_count = 0;
}

namespace {
// Lives in the same file as the values: whoever uses one of them links this file, and with it
// the registration.
[[maybe_unused]] const bool kRegistered = [] {
    engine::Engine::registerStaticReset(&StaticValues::resetAll);
    return true;
}();
} // namespace

} // namespace game
