#pragma once
#include "engine/core/Prefs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The saved game data: every key of the preference store the game uses, with its kind and the
/// value an absent key reads as. Components read and write the store by these literal keys at
/// the moment they need a value (`engine::Prefs`); nothing is cached or batched here.
///
/// Keys built at run time are not listed: the name of a shop item's scene object (1 = owned),
/// the name of the active scene (1 = its flick tutorial was shown), and the `GameUtils` keys
/// "BALL_STATUS" / "STADIUM_STATUS" followed by a decimal index.
namespace keys {
inline constexpr std::string_view TotalCOins = "TotalCOins";
inline constexpr std::string_view unlockstatus = "unlockstatus";
inline constexpr std::string_view MatchPLayed = "MatchPLayed";
inline constexpr std::string_view Matchwon = "Matchwon";
inline constexpr std::string_view TOurnamentPLayed = "TOurnamentPLayed";
inline constexpr std::string_view TOurnamentwon = "TOurnamentwon";
inline constexpr std::string_view Goals = "Goals";
inline constexpr std::string_view ScoreLocal = "ScoreLocal";
inline constexpr std::string_view ScoreVisit = "ScoreVisit";
inline constexpr std::string_view Name = "Name";
inline constexpr std::string_view AgeConfirm = "AgeConfirm";
inline constexpr std::string_view KindCompetition = "KindCompetition";
inline constexpr std::string_view Local = "Local";
inline constexpr std::string_view Visit = "Visit";
inline constexpr std::string_view PlayerKit = "PlayerKit";
inline constexpr std::string_view OppoKit = "OppoKit";
inline constexpr std::string_view CupTeam = "CupTeam";
inline constexpr std::string_view NeverPlayed = "NeverPlayed";
inline constexpr std::string_view LevelOfDifficulty = "LevelOfDifficulty";
inline constexpr std::string_view TimeMatch = "TimeMatch";
inline constexpr std::string_view DummyLocal = "DummyLocal";
inline constexpr std::string_view DummyFlagIndex = "DummyFlagIndex";
inline constexpr std::string_view instrruction = "instrruction";
inline constexpr std::string_view BALL = "BALL";
inline constexpr std::string_view STADIUM = "STADIUM";
inline constexpr std::string_view BALL_STATUS = "BALL_STATUS";
inline constexpr std::string_view STADIUM_STATUS = "STADIUM_STATUS";
/// The player's sound switches (1 on, 0 off; absent reads 1), kept across scenes and restarts.
inline constexpr std::string_view SoundOn = "SoundOn";
inline constexpr std::string_view MusicOn = "MusicOn";
} // namespace keys

/// Kind of a stored value.
enum class PrefKind { Int, Float, String };

/// One saved key: its literal name, kind and what reading it yields when it is absent.
struct SavedKey {
    std::string_view name;
    PrefKind kind;
    /// Absent value as the readers use it (ints and floats as numbers, strings as text).
    double absentNumber = 0.0;
    std::string_view absentText = "";
};

/// Every literal key of the store. "LevelOfDifficulty" reads "Medium" when absent (the full match
/// writes that default), "TimeMatch" reads 5 when absent (a presence check); every other key
/// reads 0, 0.0 or "". Some counters are floats although they only ever hold whole numbers
/// (the statistics screen formats them as floats); they must stay floats.
inline constexpr std::array<SavedKey, 27> kSavedKeys{{
    {keys::TotalCOins, PrefKind::Int},
    {keys::unlockstatus, PrefKind::Int},
    {keys::MatchPLayed, PrefKind::Float},
    {keys::Matchwon, PrefKind::Float},
    {keys::TOurnamentPLayed, PrefKind::Float},
    {keys::TOurnamentwon, PrefKind::Float},
    {keys::Goals, PrefKind::Int},
    {keys::ScoreLocal, PrefKind::Int},
    {keys::ScoreVisit, PrefKind::Int},
    {keys::Name, PrefKind::String},
    {keys::AgeConfirm, PrefKind::Float},
    {keys::KindCompetition, PrefKind::String},
    {keys::Local, PrefKind::String},
    {keys::Visit, PrefKind::String},
    {keys::PlayerKit, PrefKind::Int},
    {keys::OppoKit, PrefKind::Int},
    {keys::CupTeam, PrefKind::String},
    {keys::NeverPlayed, PrefKind::String},
    {keys::LevelOfDifficulty, PrefKind::String, 0.0, "Medium"},
    {keys::TimeMatch, PrefKind::Int, 5.0},
    {keys::DummyLocal, PrefKind::Int},
    {keys::DummyFlagIndex, PrefKind::Int},
    {keys::instrruction, PrefKind::Int},
    {keys::BALL, PrefKind::Int},
    {keys::STADIUM, PrefKind::Int},
    {keys::SoundOn, PrefKind::Int, 1.0},
    {keys::MusicOn, PrefKind::Int, 1.0},
}};

/// The table entry of a literal key, or nullptr for a key the game does not define.
const SavedKey* findSavedKey(std::string_view name);

/// Operations on saved data that need more than one plain read or write.
class GameData {
public:
    /// Coins paid for a won duel and for a reached hurdle-level target.
    static constexpr int kCoinsPerWin = 50;

    /// The coin balance ("TotalCOins", 0 when absent), held at the largest int for callers that
    /// show it in an int; `balance` gives the whole amount.
    static int coins();
    /// The whole coin balance. A stored balance is kept whatever kind it was written with as long
    /// as it reads as a whole number (a balance beyond the int range stays as it is); one that
    /// does not (text that is no number, a fraction, a negative amount) counts as 0 and is kept
    /// aside, with a log line, before the next change replaces it.
    static std::int64_t balance();
    /// Adds earned coins in one step that no other copy of the game can split, and returns the
    /// new balance (held at the largest int, like `coins`). A negative amount is refused with a
    /// log line (spending goes through `spendCoins`).
    static int addCoins(int amount);
    /// Takes `price` coins in one step when the balance covers it. Returns false, logs and keeps
    /// the balance unchanged for a negative price or a price above the balance, so play never
    /// makes the balance negative.
    [[nodiscard]] static bool spendCoins(int price);
    /// Buys the item whose flag key is `itemKey` for `price` coins: the balance is checked and
    /// lowered and the item marked owned (1) in one step against the stored values, so that a kill
    /// leaves both or neither and another copy's spending is always seen. An item already owned
    /// is not paid for again. Returns whether the item is owned afterwards; false (with a log line,
    /// nothing written) for a negative price or a price above the balance.
    [[nodiscard]] static bool buyItem(std::string_view itemKey, int price);
    /// Sets the balance outright (the coin-grant component of the menu). Negative values are
    /// refused with a log line.
    static void setCoins(int balance);
    /// What `balance` makes of a stored row: the amount, or nullopt when it is not a readable
    /// balance (absent reads 0).
    static std::optional<std::int64_t> readBalance(const std::optional<engine::StoredPref>& row);

    /// A flag key (item owned, tutorial seen, instructions seen) counts as set only when its int
    /// is exactly 1.
    static bool isFlagSet(std::string_view key);
    /// Adds 1 to one of the float counters ("MatchPLayed", "Matchwon", "TOurnamentPLayed",
    /// "TOurnamentwon"), keeping it a float; returns the new value.
    static float incrementFloatCounter(std::string_view key);
    /// Match length option: "TimeMatch" if the key is present, else 5.
    static int timeMatch();
    /// Starts the player's progress again, as the options screen's confirmed reset asks: the
    /// coins, the hurdle levels, the match and tournament statistics, the last scores and the
    /// owned shop items (`itemKeys`, the items' object names) go back to a fresh install's
    /// values. Settings stay: the name, the age answer, sound, music, difficulty and the chosen
    /// sides.
    static void resetProgress(const std::vector<std::string>& itemKeys);
};

} // namespace game
