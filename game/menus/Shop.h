#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "game/menus/StaticValues.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class InputField;
class Material;
class Slider;
class Text;
} // namespace engine

namespace game {

/// The material of the game's ball, shared by every scene's ball for the whole run: the ball put
/// in use in the shop changes its main texture, and so the ball of every mode.
std::shared_ptr<engine::Material> gameBallMaterial();
/// The ball every run starts with.
inline constexpr const char* kDefaultBallTexture = "Textures/Ball";

/// Number of stadiums (`StadiumManager::StadiumNum` runs from 0 to one less).
inline constexpr int kStadiumCount = 3;
/// The grass colour of stadium `num` as its pitch shows it in play (in the day's sun, the evening
/// haze, under the floodlights); a number outside the stadiums gives stadium 0.
engine::Color stadiumGrass(int num);

/// One shop item (a ball or a stadium). Its store key is its own object's name (1 = owned).
class Shop : public engine::Component {
public:
    int Price = 0;
    engine::Ref<engine::GameObject> MyBuyBtn, MySelectBtn, MyUSeButton;
    /// The item's look (texture resource).
    std::string NewTexture;
    /// The game's ball material; absent for stadium items.
    std::shared_ptr<engine::Material> ActualMaterial;
    /// Image of the use button while the item is in use (a sprite, or a colour when empty).
    std::string UsingSprite;
    engine::Ref<engine::Text> TotalCoins, priceT;
    engine::Ref<engine::GameObject> CoinsPanel;
    engine::Ref<engine::Text> mMCoinsPanel;
    engine::Ref<engine::GameObject> ballShop, stadiumShop;

    void onEnable() override;
    void Buy();
    void UseBall();
    void CheckMYstatus();

private:
    void showBalance();
};

/// A ball's display in the shop: only the selected one spins.
class Ball_selection : public engine::Component {
public:
    engine::Ref<engine::GameObject> my;
    std::vector<engine::Ref<engine::GameObject>> all;
    void Selected();
};

/// The stadium browser: steps through the stadiums' pages and puts the chosen one in play. The
/// stadium builders read `StadiumNum`, the stadium in play; browsing only moves the page shown
/// (`browsed()`), so looking at a stadium never plays it, bought or not.
class StadiumManager : public engine::Component {
public:
    static inline auto& StadiumNum = StaticValues::StadiumManager::StadiumNum;
    std::vector<engine::Ref<engine::GameObject>> Stadiums;
    engine::Ref<engine::Text> ViewText;
    void awake() override;
    /// Shows the next page; at the last stadium nothing happens.
    void nextStadium();
    /// Shows the previous page; at the first nothing happens.
    void previousStadium();
    /// Back to the first page.
    void backStadium();
    /// Puts the page shown in play (`StadiumNum`). The caller decides whether the player may
    /// have it (the shop's select button asks for it bought or free).
    void ActiveStadium();
    /// The page shown (0 .. stadium count - 1).
    int browsed() const { return browsed_; }

private:
    void show();
    int browsed_ = 0;
};

/// Marks a coin display; no behaviour.
class Coins : public engine::Component {};

/// The statistics screen: name (editable), balance, matches and tournaments with win shares.
class StatsManager : public engine::Component {
public:
    engine::Ref<engine::Text> totalMatches, matchesWon, WinPercentage, TotalTournaments, TournamentsWon,
        WinPercentageTournament, Name, Matcheslost, tournamentLost, totalCOins;
    float winPercentage = 0.0f;
    float PercentageTournament = 0.0f;
    engine::Ref<engine::Slider> Matches, TournamentMatches;
    engine::Ref<engine::InputField> NameReciver;
    bool u = false;

    void start() override;
    void update() override;
    void Setname();
    /// won / played x 100, 0 when nothing was played.
    static float percentage(float won, float played);
    /// A whole-number counter in its shortest form (3 shows as "3").
    static std::string counter(float v);

private:
    int shownCoins_ = -1;
};

} // namespace game
