#pragma once

namespace game {

/// Cross-scene values (they survive scene loads and are lost when the process ends) whose
/// owning classes live in other parts of the game: the team selector, the tournament flow, the
/// main menu, the hurdle levels, the penalty mode and the stadium choice. They are kept together
/// here so that one reset can put them all back; each nested struct is named after the class
/// that owns the value, and that class may expose it under its own name with a reference
/// member, e.g. `static inline int& myIndex = StaticValues::SelectTeamManager::myIndex;`.
///
/// Values owned by classes of this folder and of the duel live in those classes:
/// `SimpleMatchLogic::MyGoal`, `AiGoal` (game/modes/SimpleMatchLogic.h) and
/// `GameUtils::isGameStarted` with its unused companions (game/menus/GameUtils.h). Each of those
/// registers its own reset with `engine::Engine::registerStaticReset`;
/// `engine::Engine::resetStatics()` puts everything back.
struct StaticValues {
    struct SelectTeamManager {
        /// Tournament stage and opponent index (1 at start; a won duel adds 1).
        static int myIndex;
    };
    struct Tournament_Manager {
        /// A tournament is being played.
        static bool Tournament;
    };
    struct mainmenuscript {
        /// The tournament opponent has been drawn in this run.
        static bool firstTime;
        /// Index into the team list of the tournament's computer team (1 to 6 once drawn).
        static int tournamentAi;
    };
    struct Level_manager {
        /// Current hurdle level number.
        static int levelNum;
    };
    struct LevelTarget {
        /// Points scored in the current hurdle level.
        static int PerfectShot;
    };
    struct My_ballkick {
        /// The visible ball follows the physical ball.
        static bool kick;
        /// Follow fraction of the visible ball.
        static float factor;
    };
    struct Second_cam {
        /// The computer's turn camera of the penalty scene is active.
        static bool Secondcam;
    };
    struct StadiumManager {
        /// Selected stadium.
        static int StadiumNum;
    };
    struct SinglePlayerPanelties {
        /// The penalty scene was entered from a full match.
        static bool isFromSingleMatch;
    };
    struct SimpleMatchLogic {
        /// Shots of the current duel finished: even = the next shot is the player's, odd = the
        /// computer's. Kept here because the AI shooter reads it too.
        static int _count;
    };

    /// Puts every value above back to its initial value (also registered with
    /// `engine::Engine::registerStaticReset`, so `Engine::resetStatics()` runs it).
    static void resetAll();
};

} // namespace game
