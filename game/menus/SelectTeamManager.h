#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Geometry.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Ref.h"
#include "game/menus/StaticValues.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Graphic;
class Image;
class RawImage;
class Text;
} // namespace engine

namespace game {

/// The seven sides of team selection and the match, in the index order used everywhere.
inline constexpr std::array<std::string_view, 7> kTeamList{"Argentina", "Brazil",  "EEUU", "England",
                                                           "France",    "Germany", "Italy"};
/// Whether `name` is one of the seven sides (a stored name is checked before it names a file or
/// a texture).
bool isTeamName(std::string_view name);
/// Entry `i` of the team list; an index outside the list gives nullopt (never reads past it).
std::optional<std::string_view> teamAt(int i);
/// Kit number of a side ("France" 0, "England" 1, "Brazil" 2, "Argentina" 3, "Italy" 4,
/// "Germany" 5); nullopt for "EEUU" and anything else.
std::optional<int> kitNumber(std::string_view team);
/// The kit texture of a side ("Uniform/UniformFootball_<name>", "EEUU" wears the USA kit), or "".
std::string kitTexture(std::string_view team);
/// The shield sprite of a side ("Shields/<name>"), or "" for a name that is not a side.
std::string shieldSprite(std::string_view team);
/// The colours of a side's team file (at most eight), empty when it cannot be read.
std::vector<engine::Color> teamColors(std::string_view team);

/// One side's selector in "SelectTeams" (and, in "Football_Match", the tournament's stage and
/// opponent): a shield, a preview player dressed in the side's kit and colours, arrows that wrap
/// round the list. Each selector stores its side under its own key ("Local" or "Visit").
class SelectTeamManager : public engine::Component {
public:
    /// The most recently started selector.
    static inline engine::PerEngine<engine::Ref<SelectTeamManager>> Instance;
    /// Tournament stage and opponent index (shared across scenes; 1 at start).
    static inline auto& myIndex = StaticValues::SelectTeamManager::myIndex;

    /// Name of the shield shown.
    std::string S;
    /// The shield image (the Image on the component's own object when not set).
    engine::Ref<engine::Image> escudo;
    engine::Ref<engine::Text> Matchname;
    engine::Ref<engine::GameObject> CongratsMsg;
    engine::Ref<engine::GameObject> Group_Shields, Group_Shields1, SemiFinal_Shields, Final_Shields;
    /// "Local" or "Visit".
    std::string localOrVisiting_PlayerSetting = "Local";
    /// The preview's shirt and numbers (show the kit texture); `Shirt` may be absent.
    engine::Ref<engine::RawImage> Shirt, NUm, num1;
    /// The preview footballer, drawn in the shown side's kit (`MenuPlayerFadeControl::
    /// figureTexture`); may be absent.
    engine::Ref<engine::RawImage> figure;
    /// One shield sprite name per side, in team-list order (the sprite's name is its side's).
    std::vector<std::string> shields;
    /// Current position in the team list.
    int index = 0;
    engine::Ref<SelectTeamManager> otherManager;
    /// The preview player's parts, coloured with the side's colours in order; may be empty.
    std::vector<engine::Ref<engine::Graphic>> meshPlayer;
    std::array<engine::Color, 8> colorsTeam{};

    void start() override;
    void update() override;
    void Up();
    void Down();
    /// Next tournament opponent (button of the match scene).
    void MyDown();
    /// Shows the stage panels for `myIndex`.
    void checkLEvel();
    /// Applies `index` (wrapping it into the list).
    void IndexChanged();

private:
    void step(int dir);
    void showShield(std::string_view name);
    void applyKit(std::string_view team, std::string_view kitKey);
    std::string shownSprite() const;
    std::string appliedOppo_;
    std::string stagedVisit_;
};

/// The tournament's computer team, drawn once per run, shown and stored under its key.
class tounamentstartAi : public engine::Component {
public:
    std::string localOrVisiting_PlayerSetting = "Visit";
    std::vector<std::string> shields;
    int index = 0;
    engine::Ref<engine::Image> escudo;
    engine::Ref<engine::RawImage> Shirt, NUm, num1;
    /// The preview footballer in the drawn side's kit; may be absent.
    engine::Ref<engine::RawImage> figure;
    std::string S;
    std::vector<engine::Ref<engine::Graphic>> meshPlayer;
    std::array<engine::Color, 8> colorsTeam{};
    void start() override;
};

/// Shows the player's side ("Local", "Argentina" when empty) on its image when enabled.
class AskLocalShield : public engine::Component {
public:
    std::vector<std::string> shields = std::vector<std::string>(10);
    void onEnable() override;
};

/// Shows the opponent ("Visit", "Brazil" when empty) on its image when enabled.
class AskVisitShield : public engine::Component {
public:
    std::vector<std::string> shields = std::vector<std::string>(10);
    engine::Ref<engine::Image> image;
    int index = 0;
    void start() override;
    void onEnable() override;
};

/// Shows the player's side on its first frame when one is stored.
class ShowMyTeam : public engine::Component {
public:
    std::vector<std::string> shields = std::vector<std::string>(10);
    void start() override;
};

/// A dummy flag beside the player's: drawn once after each visit to the main menu (from shields
/// 7 to 12) and kept until the next.
class Dummylocal_manager : public engine::Component {
public:
    std::vector<std::string> shields;
    int index = 0;
    void start() override;
    void update() override;
};

/// The menu's player figure that fades through the kits of several sides, 5 s per side. The
/// front and back figures are drawn by images: `matTraje` / `matTrajeBack` show the footballer
/// drawn in a side's kit (`figureTexture`), `matCarne` / `matCarneBack` an optional separate skin.
/// The back figure (`backGuy`) stands just behind the front one (`matTraje`'s object) and steps
/// forward while it fades in.
class MenuPlayerFadeControl : public engine::Component {
public:
    engine::Ref<engine::GameObject> backGuy;
    float timeToFade = 0.0f;
    static constexpr float periodTimeFade = 5.0f;
    engine::Ref<engine::RawImage> matTraje, matTrajeBack;
    engine::Ref<engine::Graphic> matCarne, matCarneBack;
    float alpha = 1.0f;
    std::array<std::string, 8> teamNames{"Argentina", "EEUU",  "England", "France",
                                         "Germany",   "Italy", "Spain",   "Brazil"};
    int indexTeam = 1;
    bool onlyOneTick = true;
    void start() override;
    void update() override;
    /// The drawing of the footballer in `team`'s kit ("Textures/player_Brazil_figure").
    static std::string figureTexture(const std::string& team);

private:
    static void setAlpha(engine::Graphic* g, float a);
    std::string suitTexture() const;
};

/// Gives the scene's keeper the look of the prepared keeper (their first images' colours and
/// textures).
class uniformChanger : public engine::Component {
public:
    engine::Ref<engine::GameObject> actualkeeper, mykeeper;
    void start() override;
};

/// The "up" arrow: steps its selector; `enablepanel` shows `rawimage`.
class OnClickUp : public engine::Component {
public:
    engine::Ref<engine::GameObject> rawimage;
    engine::Ref<SelectTeamManager> selectTeamManager;
    void OnClick();
    void enablepanel();
};

/// The "down" arrow's holder: its click does nothing (the button calls `Down` directly).
class OnClickDown : public engine::Component {
public:
    engine::Ref<SelectTeamManager> selectTeamManager;
    void OnClick() {}
};

} // namespace game
