/*
 * Runs the shop and the statistics screen. A purchase goes through GameData under the name of the
 * item's object, and the result is read back to decide whether the buy button stays. A ball is put
 * in use by changing the main texture of one shared material, and that texture also tells a
 * reopened shop which ball is in use. Stadium browsing moves a private page number, and only
 * ActiveStadium copies it to the shared StadiumNum. The statistics are worked out once from saved
 * preferences in start; after that only the coin balance is polled.
 */
#include "game/menus/Shop.h"

#include "engine/core/Log.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/renderdata/Material.h"
#include "engine/ui/Widgets.h"
#include "game/menus/GameData.h"
#include "game/scenery/Scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace game {
std::shared_ptr<engine::Material> gameBallMaterial() {
    // One per engine: a new game starts with the default ball.
    struct BallMaterial {
        std::shared_ptr<engine::Material> m = [] {
            auto mat = engine::Material::create("Standard", engine::Color(1.0f));
            mat->name = "Ball";
            mat->mainTexture = kDefaultBallTexture;
            return mat;
        }();
    };
    // The engine's state store owns the holder, so each caller gets the same material and a
    // texture set through one pointer shows through all of them.
    return engine::state<BallMaterial>().m;
}

engine::Color stadiumGrass(int num) {
    static constexpr std::array<engine::Color, kStadiumCount> kGrass{
        {{0.09f, 0.45f, 0.065f, 1.0f}, {0.075f, 0.27f, 0.04f, 1.0f}, {0.085f, 0.43f, 0.07f, 1.0f}}};
    // An unknown number falls back to stadium 0 before the array is indexed: 3 or -1 both give the
    // first colour.
    if (num < 0 || num >= kStadiumCount)
        num = 0;
    return kGrass[static_cast<std::size_t>(num)];
}

// ---- Shop ----

void Shop::showBalance() {
    const std::string b = std::to_string(GameData::coins());
    if (TotalCoins)
        TotalCoins->text = b;
    if (mMCoinsPanel)
        mMCoinsPanel->text = b;
}

void Shop::onEnable() {
    CheckMYstatus();
    // The item in use is found by comparing textures, so no separate record of the choice is
    // needed. Items without a material, such as stadiums, skip this block.
    if (ActualMaterial && ActualMaterial->mainTexture == NewTexture) {
        if (MyUSeButton)
            if (auto* img = MyUSeButton->getComponent<engine::Image>()) {
                if (UsingSprite.empty())
                    img->color = engine::Color(0.2f, 0.7f, 0.3f, 1.0f);
                else
                    img->sprite = UsingSprite;
            }
        if (MySelectBtn)
            if (auto* sel = MySelectBtn->getComponent<Ball_selection>())
                sel->Selected();
    }
    showBalance();
}

void Shop::Buy() {
    const std::string& key = gameObject()->name();
    // A refused purchase opens the coins panel and hides both shop pages; the balance is redrawn
    // only when the purchase succeeds.
    if (!GameData::buyItem(key, Price)) {
        if (CoinsPanel)
            CoinsPanel->setActive(true);
        if (ballShop)
            ballShop->setActive(false);
        if (stadiumShop)
            stadiumShop->setActive(false);
        TB_TRACE("ShopBuy", {"item", engine::Trace::v(key)}, {"price", engine::Trace::v(Price)},
                 {"bought", engine::Trace::v(false)});
    } else {
        showBalance();
        TB_TRACE("ShopBuy", {"item", engine::Trace::v(key)}, {"price", engine::Trace::v(Price)},
                 {"bought", engine::Trace::v(true)});
    }
    CheckMYstatus();
}

// Only ever hides the buy button. It works from the stored flag, so it can run on enabling and
// after either outcome of Buy.
void Shop::CheckMYstatus() {
    if (GameData::isFlagSet(gameObject()->name()) && MyBuyBtn)
        MyBuyBtn->setActive(false);
}

void Shop::UseBall() {
    if (ActualMaterial)
        ActualMaterial->mainTexture = NewTexture;
    if (MySelectBtn)
        if (auto* sel = MySelectBtn->getComponent<Ball_selection>())
            sel->Selected();
    TB_TRACE("BallInUse", {"item", engine::Trace::v(gameObject()->name())},
             {"texture", engine::Trace::v(NewTexture)});
}

void Ball_selection::Selected() {
    // All spins stop before the chosen one starts, because `my` may itself be in `all` and would
    // otherwise be switched off again.
    for (auto& d : all)
        if (d)
            if (auto* r = d->getComponent<ObjectRotation>())
                r->setEnabled(false);
    if (my)
        if (auto* r = my->getComponent<ObjectRotation>())
            r->setEnabled(true);
}

// ---- StadiumManager ----

void StadiumManager::show() {
    for (std::size_t i = 0; i < Stadiums.size(); ++i)
        if (Stadiums[i])
            Stadiums[i]->setActive(static_cast<int>(i) == browsed_);
    if (ViewText)
        ViewText->text = std::to_string(browsed_);
}

void StadiumManager::awake() {
    // The browser opens on the stadium in play; a number with no page in this list opens page 0
    // and leaves StadiumNum as it was.
    browsed_ = StadiumNum >= 0 && StadiumNum < static_cast<int>(Stadiums.size()) ? StadiumNum : 0;
    show();
}

void StadiumManager::nextStadium() {
    // The size is cast to int before the subtraction: an empty list gives -1 and the step is
    // refused, where an unsigned size would wrap to a huge limit.
    if (browsed_ < static_cast<int>(Stadiums.size()) - 1) {
        ++browsed_;
        show();
    }
}

void StadiumManager::previousStadium() {
    if (browsed_ > 0) {
        --browsed_;
        show();
    }
}

void StadiumManager::backStadium() {
    browsed_ = 0;
    show();
}

void StadiumManager::ActiveStadium() {
    // With an empty list browsed_ is 0 and not below the size 0, so StadiumNum keeps its value.
    if (browsed_ < 0 || browsed_ >= static_cast<int>(Stadiums.size()))
        return;
    StadiumNum = browsed_;
    show();
    TB_TRACE("StadiumActive", {"StadiumNum", engine::Trace::v(StadiumNum)});
}

// ---- StatsManager ----

float StatsManager::percentage(float won, float played) {
    // The negated comparison also catches a NaN in `played`, which `played <= 0` would let
    // through.
    if (!(played > 0.0f) || !std::isfinite(won))
        return 0.0f; // nothing played yet: 0 %, never a division by zero
    return won / played * 100.0f;
}

std::string StatsManager::counter(float v) {
    std::ostringstream os;
    os << v; // 3 shows as 3, 2.5 as 2.5
    return os.str();
}

void StatsManager::start() {
    // Saved counters that disagree (a save from a version that counted a video as another win,
    // a value edited outside the game) are shown within sense: nothing below 0 and never more
    // won than played. The stored values stay as they are.
    auto sane = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    const float played = sane(engine::Prefs::getFloat(keys::MatchPLayed));
    // Wins are capped at matches played so that the losses below can't go negative: 7 won of 5
    // played shows 5 won and 0 lost.
    const float won = std::min(sane(engine::Prefs::getFloat(keys::Matchwon)), played);
    const float tPlayed = sane(engine::Prefs::getFloat(keys::TOurnamentPLayed));
    const float tWon = std::min(sane(engine::Prefs::getFloat(keys::TOurnamentwon)), tPlayed);
    if (Name)
        Name->text = engine::Prefs::getString(keys::Name);
    if (totalCOins) {
        shownCoins_ = GameData::coins();
        totalCOins->text = std::to_string(shownCoins_);
    }
    if (Matcheslost)
        Matcheslost->text = counter(played - won);
    if (tournamentLost)
        tournamentLost->text = counter(tPlayed - tWon);
    // The won label is filled only when the total label exists too.
    if (totalMatches) {
        totalMatches->text = counter(played);
        if (matchesWon)
            matchesWon->text = counter(won);
    }
    winPercentage = percentage(won, played);
    if (Matches)
        Matches->setValue(winPercentage);
    // The slider has already taken the exact share; only the text is cut to a whole number. With 2
    // won of 3 the slider gets about 66.67 and the label reads 66%.
    winPercentage = std::trunc(winPercentage);
    if (WinPercentage)
        WinPercentage->text = counter(winPercentage) + "%";
    if (TotalTournaments) {
        TotalTournaments->text = counter(tPlayed);
        if (TournamentsWon)
            TournamentsWon->text = counter(tWon);
    }
    PercentageTournament = percentage(tWon, tPlayed);
    if (TournamentMatches)
        TournamentMatches->setValue(PercentageTournament);
    PercentageTournament = std::trunc(PercentageTournament);
    if (WinPercentageTournament)
        WinPercentageTournament->text = counter(PercentageTournament) + "%";
    if (NameReciver)
        NameReciver->setTextWithoutNotify(engine::Prefs::getString(keys::Name));
}

// Follows the balance only while `u` is set, and rewrites the label only when the amount differs
// from the one last shown.
void StatsManager::update() {
    if (!u || !totalCOins)
        return;
    const int c = GameData::coins();
    if (c != shownCoins_) {
        shownCoins_ = c;
        totalCOins->text = std::to_string(c);
    }
}

void StatsManager::Setname() {
    if (!NameReciver)
        return;
    engine::Prefs::setString(keys::Name, NameReciver->text());
    if (Name)
        Name->text = engine::Prefs::getString(keys::Name);
    TB_TRACE("NameSet", {"name", engine::Trace::v(NameReciver->text())});
}

} // namespace game
