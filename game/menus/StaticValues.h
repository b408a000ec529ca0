#pragma once
#include "engine/core/PerEngine.h"

namespace game {

/// Cross-scene values (they survive scene loads and are lost with the engine that runs the game)
/// whose owning classes live in other parts of the game: the team selector, the tournament flow,
/// the main menu, the hurdle levels, the penalty mode and the stadium choice. Each lives in the
/// current engine's state (engine::PerEngine), so a second engine in the process starts from the
/// initial values and leaves this one's alone. Each nested struct is named after the class that
/// owns the value, and that class may expose it under its own name with a reference member, e.g.
/// `static inline auto& myIndex = StaticValues::SelectTeamManager::myIndex;`.
///
/// Values owned by classes of this folder and of the duel live in those classes, the same way:
/// `SimpleMatchLogic::MyGoal`, `AiGoal` (game/modes/SimpleMatchLogic.h) and
/// `GameUtils::isGameStarted` with its unused companions (game/menus/GameUtils.h).
struct StaticValues {
    struct SelectTeamManager {
        /// Tournament stage and opponent index (1 at start; a won duel adds 1).
        static inline engine::PerEngine<int> myIndex{1};
    };
    struct Tournament_Manager {
        /// A tournament is being played.
        static inline engine::PerEngine<bool> Tournament{false};
    };
    struct mainmenuscript {
        /// The tournament opponent has been drawn in this run.
        static inline engine::PerEngine<bool> firstTime{false};
        /// Index into the team list of the tournament's computer team (1 to 6 once drawn).
        static inline engine::PerEngine<int> tournamentAi{0};
    };
    struct Level_manager {
        /// Current hurdle level number.
        static inline engine::PerEngine<int> levelNum{0};
    };
    struct LevelTarget {
        /// Points scored in the current hurdle level.
        static inline engine::PerEngine<int> PerfectShot{0};
    };
    struct My_ballkick {
        /// The visible ball follows the physical ball.
        static inline engine::PerEngine<bool> kick{false};
        /// Follow fraction of the visible ball.
        static inline engine::PerEngine<float> factor{0.0f};
    };
    struct Second_cam {
        /// The computer's turn camera of the penalty scene is active.
        static inline engine::PerEngine<bool> Secondcam{false};
    };
    struct StadiumManager {
        /// Selected stadium.
        static inline engine::PerEngine<int> StadiumNum{0};
    };
    struct SinglePlayerPanelties {
        /// The penalty scene was entered from a full match.
        static inline engine::PerEngine<bool> isFromSingleMatch{false};
    };
    struct SimpleMatchLogic {
        /// Shots of the current duel finished: even = the next shot is the player's, odd = the
        /// computer's. Kept here because the AI shooter reads it too.
        static inline engine::PerEngine<int> _count{0};
    };
};

} // namespace game
