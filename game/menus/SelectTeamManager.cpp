/*
 * Turns a position in the list of sides into what the menus show (shield, kit sheets, drawn
 * footballer, preview colours) and into the stored choice that other scenes read. The free
 * functions at the top map a side's name to its resources. The selectors and the tournament draw
 * use them and write the result to `Prefs`, and the shield displays read it back from there. A
 * side's name is the common key throughout: it is the last part of a shield's path, the name of a
 * team file and the stored value. The rest is a timed cross-fade of two figures and small helpers
 * for buttons and the keeper's kit.
 */
#include "game/menus/SelectTeamManager.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "engine/xml/Xml.h"
#include "game/menus/GameData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace game {

namespace {

// A shield sprite is named after its side: the last part of its resource path.
std::string_view spriteName(std::string_view path) {
    // "Shields/Brazil" gives "Brazil", and a path without a slash is returned whole. The result is
    // a view into `path`, so it must not outlive that text.
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Writes a string key only when it changes: the selectors run every frame.
void storeIfChanged(std::string_view key, std::string_view value) {
    if (engine::Prefs::getString(key) != value)
        engine::Prefs::setString(key, value);
}
void storeIfChanged(std::string_view key, int value) {
    // The fallback `value + 1` differs from `value`, so a read that falls back counts as a change
    // and is written. The callers pass kit numbers 0 to 5, so the sum cannot overflow.
    if (!engine::Prefs::hasKey(key) || engine::Prefs::getInt(key, value + 1) != value)
        engine::Prefs::setInt(key, value);
}

void setTexture(engine::RawImage* img, const std::string& tex) {
    if (img)
        img->texture = tex;
}

// The parts of a team file that team selection reads: its colours and how many players it has.
struct TeamLook {
    // As many as the file lists, possibly more than the eight a preview holds; the users of this
    // list cut it.
    std::vector<engine::Color> colors;
    std::size_t players = 0;
};

// Empty when the name is no side or the file does not load, with a warning for each. A file
// without "colors" or "players" still counts as loaded and gives no colours or 0 players.
std::optional<TeamLook> loadLook(std::string_view team) {
    // Only the seven sides name a file: no other stored text ever becomes a path.
    if (!isTeamName(team)) {
        engine::Log::warning(
            engine::str("Team \"", team, "\" is not one of the game's sides; nothing is shown for it"));
        return std::nullopt;
    }
    std::string err;
    auto doc = engine::XmlDocument::load("Teams/" + std::string(team), &err);
    if (!doc) {
        engine::Log::warning(engine::str("Team file Teams/", team, " cannot be loaded (", err, ")"));
        return std::nullopt;
    }
    TeamLook look;
    // Turns a 0 to 255 attribute into 0 to 1: "51" gives 0.2 and "300" is cut to 1. The whole text
    // must be a finite number, so "12x", "nan" or a missing attribute gives 0.
    auto channel = [](const engine::XmlNode& c, const char* n) {
        const std::string v = c.attributeOr(n, "0");
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        const double k = (end && *end == '\0' && std::isfinite(d)) ? std::clamp(d, 0.0, 255.0) : 0.0;
        return static_cast<float>(k / 255.0);
    };
    if (const engine::XmlNode* colors = doc->root().child("colors"))
        for (const engine::XmlNode& c : colors->children())
            look.colors.push_back(
                engine::Color(channel(c, "red"), channel(c, "green"), channel(c, "blue"), 1.0f));
    if (const engine::XmlNode* players = doc->root().child("players"))
        look.players = players->children().size();
    return look;
}

void colourPreview(std::string_view team, std::array<engine::Color, 8>& colorsTeam,
                   std::vector<engine::Ref<engine::Graphic>>& meshPlayer) {
    const auto file = loadLook(team);
    if (!file)
        return;
    // A file with five colours replaces entries 0 to 4, and entries 5 to 7 keep what they held.
    const std::size_t n = std::min<std::size_t>(file->colors.size(), colorsTeam.size());
    for (std::size_t i = 0; i < n; ++i)
        colorsTeam[i] = file->colors[i];
    // one pass per player of the file, as the kit preview always did; the result is the same
    if (file->players == 0 || meshPlayer.empty())
        return;
    // Graphic `i` takes colour `i`, so the order of `meshPlayer` in the scene decides which part
    // gets which colour. Unset references are skipped without shifting the rest.
    for (std::size_t i = 0; i < meshPlayer.size() && i < colorsTeam.size(); ++i)
        if (auto* g = meshPlayer[i].get())
            g->color = colorsTeam[i];
}

bool isStageScene() { return engine::SceneManager::activeSceneName() == "Football_Match"; }

} // namespace

bool isTeamName(std::string_view name) {
    return std::find(kTeamList.begin(), kTeamList.end(), name) != kTeamList.end();
}

// Takes a signed number because callers pass raw counters: a selector's index or a tournament
// stage may lie outside the list, and then the result is empty.
std::optional<std::string_view> teamAt(int i) {
    if (i < 0 || i >= static_cast<int>(kTeamList.size()))
        return std::nullopt;
    return kTeamList[static_cast<std::size_t>(i)];
}

std::optional<int> kitNumber(std::string_view team) {
    // The position here is the number stored under the kit keys (France 0, Germany 5), so
    // reordering the names would change what a saved number means. It is separate from the order
    // of `kTeamList`.
    static constexpr std::array<std::string_view, 6> kKits{"France",    "England", "Brazil",
                                                           "Argentina", "Italy",   "Germany"};
    for (std::size_t i = 0; i < kKits.size(); ++i)
        if (kKits[i] == team)
            return static_cast<int>(i);
    return std::nullopt;
}

std::string kitTexture(std::string_view team) {
    if (!isTeamName(team))
        return {};
    // "EEUU" is the one side whose sheet is filed under another name:
    // "Uniform/UniformFootball_USA".
    return "Uniform/UniformFootball_" + std::string(team == "EEUU" ? "USA" : team);
}

std::string shieldSprite(std::string_view team) {
    if (!isTeamName(team))
        return {};
    return "Shields/" + std::string(team);
}

// The colours of a side's file, at most eight, or an empty list when the file cannot be read.
std::vector<engine::Color> teamColors(std::string_view team) {
    auto file = loadLook(team);
    if (!file)
        return {};
    auto c = file->colors;
    if (c.size() > 8)
        c.resize(8);
    return c;
}

// ---- SelectTeamManager ----

void SelectTeamManager::start() {
    Instance = this;
    if (!escudo)
        escudo = getComponent<engine::Image>();
    // Leaves before the writes below, so starting in this scene does not replace the stored teams.
    if (engine::SceneManager::activeSceneName() == "7.SimpleMatchLogic")
        return;
    // The opponent's selector opens on a random side; the draw starts at 1, so position 0 is not
    // among them.
    if (localOrVisiting_PlayerSetting == "Visit")
        index = engine::Random::range(1, 6);
    engine::Prefs::setString(keys::CupTeam, "Italy");
    IndexChanged();
}

// `S` records the side whose shield was found, even when there is no image to show it on. Without
// a match both the image and `S` stay as they were.
void SelectTeamManager::showShield(std::string_view name) {
    for (const auto& s : shields)
        if (spriteName(s) == name) {
            if (escudo)
                escudo->sprite = s;
            S = std::string(name);
        }
}

void SelectTeamManager::applyKit(std::string_view team, std::string_view kitKey) {
    const auto kit = kitNumber(team);
    if (!kit) // "EEUU" has no kit of its own here: the preview keeps what it wore
        return;
    const std::string tex = kitTexture(team);
    setTexture(Shirt.get(), tex);
    setTexture(NUm.get(), tex);
    setTexture(num1.get(), tex);
    storeIfChanged(kitKey, *kit);
}

void SelectTeamManager::IndexChanged() {
    const int count = static_cast<int>(shields.size());
    if (count == 0)
        return;
    // Wraps at both ends: with seven shields, 7 becomes 0 and -1 becomes 6. Any overshoot lands on
    // the end position, not on a remainder.
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;
    const auto team = teamAt(index);
    if (!team) { // a scene with more shields than sides: nothing of the list to show
        engine::Log::warning(
            engine::str("SelectTeamManager: position ", index, " is not one of the seven sides"));
        // `index` stays on this position and nothing is stored, so a further step simply moves on
        // from here.
        return;
    }
    showShield(*team);
    if (isTeamName(S))
        applyKit(S, keys::PlayerKit);
    // every side has its drawn footballer, the one without a kit sheet of its own too
    setTexture(figure.get(), MenuPlayerFadeControl::figureTexture(std::string(*team)));
    // The field's text is itself the storage key, which lets one class serve both the player's and
    // the opponent's selector. `step` reads this value back to compare the two.
    engine::Prefs::setString(localOrVisiting_PlayerSetting, *team);
    colourPreview(*team, colorsTeam, meshPlayer);
    TB_TRACE("TeamSelected", {"key", engine::Trace::v(localOrVisiting_PlayerSetting)},
             {"team", engine::Trace::v(*team)}, {"index", engine::Trace::v(index)});
}

// Moves one place and, in a friendly, passes over the side the other selector holds. With the
// other on 3, Up from 2 goes through 3 to 4. `IndexChanged` must run before the comparison, since
// it wraps the index and stores the side being compared. One extra step is enough because only one
// other selector is checked.
void SelectTeamManager::step(int dir) {
    index += dir;
    IndexChanged();
    const bool friendly = engine::Prefs::getString(keys::KindCompetition) == "Friendly";
    if (friendly && otherManager &&
        engine::Prefs::getString(localOrVisiting_PlayerSetting) ==
            engine::Prefs::getString(otherManager->localOrVisiting_PlayerSetting)) {
        index += dir;
        IndexChanged();
    }
}

void SelectTeamManager::Up() { step(+1); }
void SelectTeamManager::Down() { step(-1); }

// Reads the image on this object, not `escudo`, so the answer follows whatever last set that
// sprite.
std::string SelectTeamManager::shownSprite() const {
    if (auto* img = getComponent<engine::Image>())
        return std::string(spriteName(img->sprite));
    return {};
}

void SelectTeamManager::update() {
    if (isStageScene()) {
        // The stage runs on past the seven sides (a won duel adds one each time): the stage
        // number stays as it is, and the opponent is only taken from inside the list.
        if (const auto team = teamAt(myIndex); team && stagedVisit_ != *team) {
            // Remembering the side limits the store and sprite work to the frame on which the
            // stage's opponent changes.
            stagedVisit_ = std::string(*team);
            storeIfChanged(keys::Visit, *team);
            if (auto* img = getComponent<engine::Image>())
                img->sprite = shieldSprite(*team);
        }
        checkLEvel();
    }
    // The opponent's kit follows the opponent's shield. Only the opponent's selector writes it:
    // with both doing so, two selectors showing different sides would rewrite the key each frame.
    if (localOrVisiting_PlayerSetting != "Visit")
        return;
    const std::string shown = shownSprite();
    if (shown == appliedOppo_) // applied already: no store access every frame
        return;
    // Noted before the kit is looked up, so a shield without a kit number is also handled once and
    // not retried every frame.
    appliedOppo_ = shown;
    if (kitNumber(shown))
        applyKit(shown, keys::OppoKit);
}

// Moves to the next stage and shows its opponent. Stages run 1 to 6 here: from 6 the counter
// reaches 7 and goes straight back to 1, so position 0 is not returned to.
void SelectTeamManager::MyDown() {
    if (myIndex < 7) {
        ++myIndex;
        if (myIndex == 7)
            myIndex = 1;
        if (const auto team = teamAt(myIndex))
            engine::Prefs::setString(keys::Visit, *team);
    } else if (myIndex == 7) {
        myIndex = 1;
    } else {
        // beyond the list (several duel wins): the stage number is kept and "Visit" too
        engine::Log::info(
            engine::str("Tournament stage ", myIndex, " is past the list of sides; opponent kept"));
    }
    if (const auto team = teamAt(myIndex))
        showShield(*team);
    checkLEvel();
    TB_TRACE("TournamentStage", {"myIndex", engine::Trace::v(myIndex)},
             {"visit", engine::Trace::v(engine::Prefs::getString(keys::Visit))});
}

// Brings up the panels and the title of the current stage. It only switches things on: nothing
// shown for an earlier stage is hidden again, and stages outside 1 to 7 change nothing.
void SelectTeamManager::checkLEvel() {
    auto show = [](engine::Ref<engine::GameObject>& g) {
        // In the match scene this runs every frame, so an object that is already on is left alone.
        if (g && !g->activeSelf())
            g->setActive(true);
    };
    switch (myIndex) {
    case 1: show(Group_Shields); break;
    case 2:
        show(Group_Shields1);
        show(SemiFinal_Shields);
        break;
    case 3:
        show(Final_Shields);
        show(CongratsMsg);
        break;
    case 4: show(CongratsMsg); break;
    case 5:
        if (Matchname)
            Matchname->text = "Champion";
        show(CongratsMsg);
        break;
    case 6:
    case 7:
        if (Matchname)
            Matchname->text = "Final Match";
        break;
    default: break;
    }
}

// ---- tounamentstartAi ----

void tounamentstartAi::start() {
    if (!escudo)
        escudo = getComponent<engine::Image>();
    // The opponent is drawn once and then kept in shared state, so coming back to this screen
    // shows the same side until `firstTime` is cleared.
    if (!StaticValues::mainmenuscript::firstTime) {
        StaticValues::mainmenuscript::tournamentAi = engine::Random::range(1, 7);
        StaticValues::mainmenuscript::firstTime = true;
    }
    const auto team = teamAt(StaticValues::mainmenuscript::tournamentAi);
    if (!team)
        return;
    for (const auto& s : shields)
        if (spriteName(s) == *team) {
            if (escudo)
                escudo->sprite = s;
            S = std::string(*team);
        }
    // Uses the sheet directly, without asking for a kit number as `applyKit` does, so "EEUU" gets
    // its sheet here too. No kit key is written.
    if (isTeamName(S)) {
        const std::string tex = kitTexture(S);
        setTexture(Shirt.get(), tex);
        setTexture(NUm.get(), tex);
        setTexture(num1.get(), tex);
    }
    setTexture(figure.get(), MenuPlayerFadeControl::figureTexture(std::string(*team)));
    engine::Prefs::setString(localOrVisiting_PlayerSetting, *team);
    colourPreview(*team, colorsTeam, meshPlayer);
    TB_TRACE("TournamentOpponent", {"team", engine::Trace::v(*team)});
}

// ---- shield displays ----

namespace {
// Shows the shield named `team` on the component's own image and makes it opaque, so an image that
// starts out transparent appears only once a shield is found. Without a match the image is not
// touched.
void showNamed(engine::Component& c, const std::vector<std::string>& shields, std::string_view team) {
    auto* img = c.getComponent<engine::Image>();
    for (const auto& s : shields)
        if (!s.empty() && spriteName(s) == team && img) {
            img->sprite = s;
            img->color.a = 1.0f;
        }
}
} // namespace

// Read on every enable, so a choice made while the shield was hidden appears when it is next
// shown.
void AskLocalShield::onEnable() {
    std::string team = engine::Prefs::getString(keys::Local, "Argentina");
    // The fallback above covers a missing key; this covers a key stored with empty text.
    if (team.empty())
        team = "Argentina";
    showNamed(*this, shields, team);
}

void AskVisitShield::start() { image = getComponent<engine::Image>(); }

void AskVisitShield::onEnable() {
    std::string team = engine::Prefs::getString(keys::Visit, "Brazil");
    if (team.empty())
        team = "Brazil";
    showNamed(*this, shields, team);
}

// Read once at start and without a default side: with no stored team the image stays as the scene
// has it.
void ShowMyTeam::start() {
    const std::string team = engine::Prefs::getString(keys::Local);
    if (!team.empty())
        showNamed(*this, shields, team);
}

// `DummyLocal` steers the choice: 1 draws a new flag and stores its index, 2 takes the stored one
// again, and other values keep the index the component already has.
void Dummylocal_manager::start() {
    const std::string team = engine::Prefs::getString(keys::Local);
    const int count = static_cast<int>(shields.size());
    const int dummy = engine::Prefs::getInt(keys::DummyLocal);
    if (dummy == 1) {
        index = engine::Random::range(7, 13);
        engine::Prefs::setInt(keys::DummyFlagIndex, index);
    } else if (dummy == 2) {
        index = engine::Prefs::getInt(keys::DummyFlagIndex);
    }
    // Must come before `index` is used on `shields` below. An empty list is let through here and
    // handled by the return that follows.
    if (count > 0 && (index < 0 || index >= count)) {
        // a stored index (or a scene with fewer flags) outside the list: pick a flag that exists
        const int lo = std::min(7, count - 1);
        const int fixed = engine::Random::range(lo, count);
        engine::Log::warning(engine::str("Dummylocal_manager: flag ", index, " is outside the ", count,
                                         " flags; showing flag ", fixed));
        index = fixed;
        engine::Prefs::setInt(keys::DummyFlagIndex, index);
    }
    if (count == 0)
        return;
    bool named = false;
    for (const auto& s : shields)
        named = named || spriteName(s) == team;
    if (named) {
        if (auto* img = getComponent<engine::Image>())
            img->sprite = shields[static_cast<std::size_t>(index)];
        // Marks the drawn flag as used, so the next start repeats it. If the player's team is not
        // in this list the mark is not set, and a pending request for a new flag stays open.
        engine::Prefs::setInt(keys::DummyLocal, 2);
    }
}

void Dummylocal_manager::update() {
    // Still needed after `start`, which leaves the index uncorrected when the list is empty.
    if (index < 0 || index >= static_cast<int>(shields.size()))
        return;
    if (auto* img = getComponent<engine::Image>())
        img->sprite = shields[static_cast<std::size_t>(index)];
}

// ---- MenuPlayerFadeControl ----

void MenuPlayerFadeControl::setAlpha(engine::Graphic* g, float a) {
    if (g)
        g->color.a = std::clamp(a, 0.0f, 1.0f);
}

// "Brazil" gives "Textures/player_Brazil_figure". The name is not checked here; the selectors pass
// names taken from the list of sides.
std::string MenuPlayerFadeControl::figureTexture(const std::string& team) {
    return "Textures/player_" + team + "_figure";
}

// `indexTeam` must be a valid position in `teamNames`, since nothing checks it here; `update`
// wraps it to keep that so.
std::string MenuPlayerFadeControl::suitTexture() const {
    return figureTexture(teamNames[static_cast<std::size_t>(indexTeam)]);
}

// Also called by `update` at the end of each cycle, to hide the back figure and return it to its
// place 8 units from the front one.
void MenuPlayerFadeControl::start() {
    // Behind the front figure, its sibling: placed from the front figure's own rectangle (this
    // component's holder is their frame, laid out in another parent's units).
    const engine::UIRect* frontRect = matTraje ? matTraje->getComponent<engine::UIRect>() : nullptr;
    if (backGuy && frontRect)
        if (auto* r = backGuy->getComponent<engine::UIRect>())
            r->anchoredPosition = frontRect->anchoredPosition + glm::vec2(0.0f, 8.0f);
    setAlpha(matTrajeBack.get(), 0.0f);
    setAlpha(matCarneBack.get(), 0.0f);
}

// One cycle: the front figure stands for 3 s, then for 1 s fades out while the back one fades in
// wearing the next suit (at 3.5 s both are near 0.5). After 4 s the front figure returns in that
// suit. `periodTimeFade` needs to be about 5 s or more for this return to finish by itself;
// otherwise the reset cuts it short.
void MenuPlayerFadeControl::update() {
    const float dt = engine::Time::deltaTime();
    timeToFade += dt;
    if (timeToFade > 3.0f && timeToFade < 4.0f) {
        if (matTrajeBack)
            matTrajeBack->texture = suitTexture();
        alpha -= dt;
        setAlpha(matTraje.get(), alpha);
        setAlpha(matCarne.get(), alpha);
        if (backGuy)
            if (auto* r = backGuy->getComponent<engine::UIRect>())
                r->anchoredPosition.y -= 8.0f * dt; // walks forward
        setAlpha(matTrajeBack.get(), 1.0f - alpha);
        setAlpha(matCarneBack.get(), 1.0f - alpha);
    } else if (timeToFade > 4.0f) {
        // The front figure changes suit once per cycle, at the moment it has faded out, so the
        // change is not seen.
        if (onlyOneTick) {
            onlyOneTick = false;
            if (matTraje)
                matTraje->texture = suitTexture();
        }
        alpha += dt;
        setAlpha(matTraje.get(), alpha);
        setAlpha(matCarne.get(), alpha);
    }
    if (timeToFade > periodTimeFade) {
        // `alpha` has been growing without a limit since 4 s and only `setAlpha` clamped it, so it
        // is put back to exactly 1 for the next fade.
        alpha = 1.0f;
        setAlpha(matTraje.get(), 1.0f);
        setAlpha(matCarne.get(), 1.0f);
        onlyOneTick = true;
        timeToFade = 0.0f;
        indexTeam = indexTeam + 1 >= static_cast<int>(teamNames.size()) ? 0 : indexTeam + 1;
        // Comes after the front figure is made opaque: it already wears the same suit, so hiding
        // the back one leaves no gap.
        start();
    }
}

// ---- uniformChanger, arrows ----

void uniformChanger::start() {
    if (!actualkeeper || !mykeeper)
        return;
    auto from = mykeeper->getComponentsInChildren<engine::RawImage>(true);
    auto to = actualkeeper->getComponentsInChildren<engine::RawImage>(true);
    // Images are paired by their order under each keeper, so both need the same arrangement of
    // children. Extra images on the longer side are left as they are.
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
        to[i]->texture = from[i]->texture;
        to[i]->color = from[i]->color;
    }
}

void OnClickUp::OnClick() {
    if (selectTeamManager)
        selectTeamManager->Up();
}

void OnClickUp::enablepanel() {
    // The panel is revealed by its scale and not by `setActive`, so its object must already be
    // active to be seen.
    if (rawimage)
        rawimage->transform()->setLocalScale(glm::vec3(1.0f));
}

} // namespace game
