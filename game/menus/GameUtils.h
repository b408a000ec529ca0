#pragma once
#include "engine/core/PerEngine.h"
#include "engine/core/Random.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

/// Static helpers around the ball and stadium choice, scene-tree walks and shuffling, plus a few
/// cross-scene flags. No screen of the game calls the ball/stadium operations (the shop uses its
/// own item keys); they keep their keys "BALL", "STADIUM", "BALL_STATUS<n>", "STADIUM_STATUS<n>".
class GameUtils {
public:
    /// An element of the packed (index, status) argument of `BallStatus` / `StadiumStatus`.
    using Value = std::variant<int, float, bool, std::string>;
    /// Called for each visited scene object.
    using ChildHandler = std::function<void(engine::GameObject*)>;

    /// Currency key name; nothing uses it.
    static constexpr std::string_view COINS = "COINS";

    /// First-start work of the ad layer done (set by the ad placements on their first run).
    static inline engine::PerEngine<bool> isGameStarted{false};
    // Declared for the menus; nothing reads them.
    static inline engine::PerEngine<bool> directMainMenu{false};
    static inline engine::PerEngine<bool> isQuickMatch{false};
    static inline engine::PerEngine<bool> isTournament{false};
    static inline engine::PerEngine<int> lastSelectedBallIndex{0};
    static inline engine::PerEngine<int> lastSelectedStadiumIndex{0};
    static inline engine::PerEngine<int> noOfTournamentWins{0};
    static inline engine::PerEngine<int> duration{60};
    static inline engine::PerEngine<bool> changePlayerNow{false};

    /// The int at "BALL" (0 when absent).
    static int SelectedBall();
    static void SelectedBall(int index);
    /// The int at "STADIUM" (0 when absent).
    static int SelectedStadium();
    static void SelectedStadium(int index);

    /// True when the int at "BALL_STATUS" + ballIndex equals 1.
    static bool BallStatus(int ballIndex);
    /// Stores under "BALL_STATUS" + the text of element 0 the int of element 1. A list that is not
    /// (index, int status), or an index that is neither a whole number nor digits, is refused
    /// with a log line and nothing is written.
    static void BallStatus(const std::vector<Value>& ballIndexAndStatus);
    static bool StadiumStatus(int stadiumIndex);
    static void StadiumStatus(const std::vector<Value>& stadiumIndexAndStatus);

    /// Visits every descendant of `sceneObject` depth first, parent before its children,
    /// children in their stored order; the object itself is not visited. A null object or an
    /// empty handler does nothing.
    static void IterateChildren(engine::GameObject* sceneObject, const ChildHandler& childHandler);

    /// Fisher-Yates in place: for n from the size down to 2, k = random(0, n) (upper bound
    /// excluded), swap elements n-1 and k. `random(lo, hi)` returns an int in [lo, hi).
    template <class T, class Rng> static void Shuffle(Rng&& random, std::vector<T>& list) {
        for (std::size_t n = list.size(); n > 1; --n) {
            const int k = random(0, static_cast<int>(n));
            std::swap(list[n - 1], list[static_cast<std::size_t>(k)]);
        }
    }
    /// Shuffles with the game's seeded random source.
    template <class T> static void Shuffle(std::vector<T>& list) {
        Shuffle([](int lo, int hi) { return engine::Random::range(lo, hi); }, list);
    }

private:
    static void storeStatus(std::string_view prefix, const std::vector<Value>& indexAndStatus);
};

} // namespace game
