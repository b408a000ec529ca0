#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/renderdata/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/menus/AdPlacements.h"
#include "game/menus/Competition.h"
#include "game/menus/GameData.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectTeamManager.h"
#include "game/menus/Shop.h"
#include "game/menus/SoundManager.h"
#include "game/menus/StaticValues.h"
#include "game/modes/Hurdles.h"
#include "game/scenery/Scenery.h"
#include "scenes/FrontEnd.h"
#include "scenes/LevelMenu.h"
#include "scenes/MenuKit.h"
#include "scenes/prefabs/Stadium.h"

#include <array>
#include <memory>
#include <string>

namespace scenes {
namespace {
using namespace menu;
using engine::GameObject;
using engine::Ref;

// One ball on sale. key names the item's object and also forms the Buy_ and Use_ button names, and
// a press on USE looks ownership up under it, so a changed key no longer finds the flag set under
// the old one. A price of 0 means free.
struct BallItem {
    const char* key;
    const char* label;
    int price;
    const char* texture;
};
// The shop's balls: the object name is the store key (1 = owned). The first costs what one won
// duel pays; the classic ball every run starts with is free.
// What one watched video pays on the menus.
constexpr int kVideoCoins = 100;

// The order here is the order on the page, left to right. The size is written out, so a new ball
// needs the 6 raised, and the spacing in buildShop has to change with it.
constexpr std::array<BallItem, 6> kBalls{{{"Ball_Street", "STREET", 50, "Textures/Ball_Street"},
                                          {"Ball_Fire", "FIRE", 300, "Textures/Ball_Fire"},
                                          {"Ball_Ice", "ICE", 600, "Textures/Ball_Ice"},
                                          {"Ball_Gold", "GOLD", 1000, "Textures/Ball_Gold"},
                                          {"Ball_Night", "NIGHT", 2000, "Textures/Ball_Night"},
                                          {"Ball_Classic", "CLASSIC", 0, "Textures/Ball"}}};

// The shop's picture of a stadium as a match shows it: its sky, the stand full of supporters with
// the boards in front, the floodlights (lit in the evening and at night) and the striped pitch.
void buildStadiumPreview(GameObject* item, int look) {
    auto* view = panel("StadiumLook", item, {0.5f, 1.0f}, {0, -70}, {460, 120}, stadiumSky(look));
    // square-cornered pieces: the skin rounds only whole panels
    auto flat = [](const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   engine::Color c) {
        GameObject* go = panel(name, parent, anchor, pos, size, c);
        go->getComponent<engine::Image>()->type = engine::ImageType::Sliced;
        return go;
    };
    auto picture = [](const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size, const char* sprite,
                      engine::Color c) {
        engine::Image* img = image(name, parent, {0.5f, 1.0f}, pos, size, sprite);
        img->preserveAspect = false;
        img->color = c;
    };
    // the stand full of supporters, darker under a night sky, with the boards in front
    const float shade = look == static_cast<int>(StadiumLook::Night) ? 0.6f : 0.95f;
    const engine::Color shaded(shade, shade, shade, 1.0f);
    picture("StadiumStand", view, {0, -20}, {444, 50}, "Textures/Stand", shaded);
    picture("StadiumCrowd", view, {0, -24}, {430, 40}, "Textures/Crowd", shaded);
    picture("StadiumBoards", view, {0, -68}, {460, 8}, "Textures/Boards", engine::Color(1.0f));
    // the floodlights on their masts, lit in the evening and at night
    const bool lit = stadiumLampsLit(look);
    for (float x : {-212.0f, 212.0f}) {
        flat("StadiumMast", view, {0.5f, 1.0f}, {x, -12}, {4, 44}, engine::Color(0.35f, 0.36f, 0.4f, 1.0f));
        picture("StadiumLamps", view, {x, -4}, {30, 14}, "Textures/Lamps",
                lit ? engine::Color(1.0f, 0.97f, 0.85f, 1.0f) : engine::Color(0.5f, 0.52f, 0.55f, 1.0f));
    }
    // the pitch with mown stripes as the match has them, a shade darker, and the halfway line
    const engine::Color grass = game::stadiumGrass(look);
    const engine::Color mown(grass.r * 0.82f, grass.g * 0.82f, grass.b * 0.82f, 1.0f);
    GameObject* pitch = flat("StadiumPitch", view, {0.5f, 0.0f}, {0, 0}, {460, 46}, grass);
    for (float x : {-153.0f, 0.0f, 153.0f})
        flat("StadiumStripe", pitch, {0.5f, 0.5f}, {x, 0}, {76, 46}, mown);
    flat("StadiumLine", pitch, {0.5f, 0.5f}, {0, 0}, {4, 46}, engine::Color(1, 1, 1, 0.8f));
}

// Unlike a ball, a stadium has no texture: its look comes from game::stadiumGrass, called with the
// index in kStadiums, so reordering the table changes which ground goes with which name.
struct StadiumItem {
    const char* key;
    const char* label;
    int price;
};
// Stadium 0 is the ground every player has; the others are bought.
constexpr std::array<StadiumItem, 3> kStadiums{{{"Stadium_Day", "DAY STADIUM", 0},
                                                {"Stadium_Evening", "EVENING STADIUM", 800},
                                                {"Stadium_Night", "NIGHT STADIUM", 1500}}};

void buildShop(GameObject* root, Wiring& w, GameObject* shopPanel) {
    auto* coins = text("ShopCoins", shopPanel, {1.0f, 1.0f}, {-150, -40}, {260, 50}, "0", 30, kGold);
    text("ShopCoinsLabel", shopPanel, {1.0f, 1.0f}, {-150, -80}, {260, 30}, "COINS", 18);
    text("ShopTitle", shopPanel, {0.5f, 1.0f}, {0, -40}, {400, 60}, "SHOP", 40, kGold);
    auto* ballPage = GameObject::create("BallShop", shopPanel);
    ballPage->addComponent<engine::UIRect>()->stretchToParent();
    auto* stadiumPage = GameObject::create("StadiumShop", shopPanel);
    stadiumPage->addComponent<engine::UIRect>()->stretchToParent();
    stadiumPage->setActive(false);

    // Not enough coins.
    // Title, balance and hint above the video and OK buttons (the hint stood under the video's).
    auto* coinsPanel = modalPanel("CoinsPanel", root, {0.5f, 0.5f}, {0, 0}, {560, 360},
                                  engine::Color(0.12f, 0.16f, 0.28f, 1.0f));
    text("CoinsPanelText", coinsPanel, {0.5f, 0.5f}, {0, 130}, {520, 50}, "NOT ENOUGH COINS", 34, kGold);
    auto* balance = text("CoinsPanelBalance", coinsPanel, {0.5f, 0.5f}, {0, 82}, {520, 40}, "0", 28);
    text("CoinsPanelHint", coinsPanel, {0.5f, 0.5f}, {0, 40}, {540, 34},
         "Win duels and matches to earn coins", 20);
    Ref<GameObject> cp(coinsPanel), bp(ballPage);
    button("CoinsPanelOk", coinsPanel, {0.5f, 0.0f}, {0, 25}, {200, 56}, "OK", w, [cp, bp] {
        if (cp)
            cp->setActive(false);
        if (bp)
            bp->setActive(true);
    });
    // A video pays the coins the player is short of (a part of them at least).
    auto* coinsVideo = button("CoinsPanelVideo", coinsPanel, {0.5f, 0.0f}, {0, 95}, {360, 56},
                              "WATCH A VIDEO: +" + std::to_string(kVideoCoins), w, {}, kButtonAlt, 22);
    coinsVideo->gameObject()->addComponentWith<game::WatchVideo>([](game::WatchVideo& v) {
        v.RewadFunction = [] {
            if (auto* mm = engine::GameObject::findObjectOfType<game::mainmenuscript>())
                mm->WatchReward(kVideoCoins);
        };
    });
    coinsPanel->setActive(false);

    Ref<GameObject> sp(stadiumPage);
    button(
        "BallsTab", shopPanel, {0.5f, 1.0f}, {-130, -110}, {220, 50}, "BALLS", w,
        [bp, sp] {
            if (bp)
                bp->setActive(true);
            if (sp)
                sp->setActive(false);
        },
        kButtonAlt);
    button(
        "StadiumsTab", shopPanel, {0.5f, 1.0f}, {130, -110}, {220, 50}, "STADIUMS", w,
        [bp, sp] {
            if (bp)
                bp->setActive(false);
            if (sp)
                sp->setActive(true);
        },
        kButtonAlt);

    std::vector<Ref<GameObject>> displays;
    std::vector<game::Ball_selection*> selections;
    // the use buttons show which ball is in play
    auto inUse = std::make_shared<std::vector<std::pair<Ref<game::Shop>, Ref<engine::Image>>>>();
    auto markInUse = [inUse] {
        for (auto& [shop, img] : *inUse)
            if (shop && img)
                img->color = shop->ActualMaterial && shop->ActualMaterial->mainTexture == shop->NewTexture
                                 ? engine::Color(0.2f, 0.7f, 0.3f, 1.0f)
                                 : kButtonAlt;
    };
    for (std::size_t i = 0; i < kBalls.size(); ++i) {
        const BallItem& b = kBalls[i];
        const glm::vec2 pos{-500.0f + static_cast<float>(i) * 200.0f, -45.0f};
        auto* item = GameObject::create(b.key, ballPage);
        rect(item, {0.5f, 0.5f}, pos, {180, 380});
        item->addComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0.06f);
        auto* look = rawImage("BallLook", item, {0.5f, 1.0f}, {0, -15}, {120, 120}, b.texture);
        look->gameObject()
            ->addComponentWith<game::ObjectRotation>([](game::ObjectRotation& r) {
                r.v = {0.0f, 0.0f, 2.0f};
            })
            ->setEnabled(false);
        displays.emplace_back(look->gameObject());
        text("BallName", item, {0.5f, 1.0f}, {0, -142}, {170, 36}, b.label, 22);
        text("BallPrice", item, {0.5f, 1.0f}, {0, -178}, {170, 32},
             b.price ? std::to_string(b.price) + " COINS" : "FREE", 18, kGold);
        auto* shop = item->addComponentWith<game::Shop>([&](game::Shop& s) {
            s.Price = b.price;
            s.NewTexture = b.texture;
            s.ActualMaterial = game::gameBallMaterial();
            s.TotalCoins = coins->getComponent<engine::Text>();
            s.CoinsPanel = coinsPanel;
            s.mMCoinsPanel = balance->getComponent<engine::Text>();
            s.ballShop = ballPage;
            s.stadiumShop = stadiumPage;
        });
        Ref<game::Shop> sh(shop);
        const std::string buyName = std::string("Buy_") + b.key;
        auto* buy = button(buyName.c_str(), item, {0.5f, 0.0f}, {0, 75}, {150, 48}, "BUY", w, [sh] {
            if (sh)
                sh->Buy();
        });
        const std::string useName = std::string("Use_") + b.key;
        auto* use = button(
            useName.c_str(), item, {0.5f, 0.0f}, {0, 20}, {150, 44}, "USE", w,
            [sh, markInUse, free = b.price == 0] {
                // an item not bought yet is not put in use
                if (sh && (free || game::GameData::isFlagSet(sh->gameObject()->name())))
                    sh->UseBall();
                else if (sh)
                    sh->Buy();
                markInUse();
            },
            kButtonAlt);
        inUse->emplace_back(Ref<game::Shop>(shop),
                            Ref<engine::Image>(use->gameObject()->getComponent<engine::Image>()));
        auto* sel = use->gameObject()->addComponent<game::Ball_selection>();
        sel->my = look->gameObject();
        selections.push_back(sel);
        shop->MyBuyBtn = buy->gameObject();
        shop->MySelectBtn = use->gameObject();
        shop->MyUSeButton = use->gameObject();
        if (b.price == 0) // nothing to buy
            buy->gameObject()->setActive(false);
    }
    for (auto* s : selections)
        s->all = displays;

    // Stadiums: the browser steps through them; each has its item, bought once and then chosen.
    auto* manager = stadiumPage->addComponent<game::StadiumManager>();
    Ref<game::StadiumManager> mgr(manager);
    for (std::size_t i = 0; i < kStadiums.size(); ++i) {
        const StadiumItem& st = kStadiums[i];
        auto* item = GameObject::create(st.key, stadiumPage);
        rect(item, {0.5f, 0.5f}, {0, -20}, {520, 330});
        buildStadiumPreview(item, static_cast<int>(i));
        text("StadiumName", item, {0.5f, 1.0f}, {0, -188}, {460, 40}, st.label, 26);
        text("StadiumPrice", item, {0.5f, 1.0f}, {0, -220}, {460, 30},
             st.price ? std::to_string(st.price) + " COINS" : "FREE", 20, kGold);
        auto* shop = item->addComponentWith<game::Shop>([&](game::Shop& s) {
            s.Price = st.price;
            s.TotalCoins = coins->getComponent<engine::Text>();
            s.CoinsPanel = coinsPanel;
            s.mMCoinsPanel = balance->getComponent<engine::Text>();
            s.ballShop = ballPage;
            s.stadiumShop = stadiumPage;
        });
        Ref<game::Shop> sh(shop);
        const std::string buyName = std::string("Buy_") + st.key;
        auto* buy = button(buyName.c_str(), item, {0.5f, 0.0f}, {-90, 12}, {160, 50}, "BUY", w, [sh] {
            if (sh)
                sh->Buy();
        });
        const std::string useName = std::string("Use_") + st.key;
        const bool free = st.price == 0;
        auto* use = button(
            useName.c_str(), item, {0.5f, 0.0f}, {90, 12}, {160, 50}, "SELECT", w,
            [sh, mgr, free] {
                if (!sh || !mgr)
                    return;
                if (free || game::GameData::isFlagSet(sh->gameObject()->name()))
                    mgr->ActiveStadium();
                else
                    sh->Buy();
            },
            kButtonAlt);
        shop->MyBuyBtn = buy->gameObject();
        shop->MyUSeButton = use->gameObject();
        if (free)
            buy->gameObject()->setActive(false);
        manager->Stadiums.emplace_back(item);
    }
    // No number label: the stadium's name says which one is shown.
    button(
        "StadiumPrev", stadiumPage, {0.5f, 0.5f}, {-330, 0}, {70, 90}, "<", w,
        [mgr] {
            if (mgr) {
                mgr->previousStadium();
            }
        },
        kButtonAlt, 40);
    button(
        "StadiumNext", stadiumPage, {0.5f, 0.5f}, {330, 0}, {70, 90}, ">", w,
        [mgr] {
            if (mgr) {
                mgr->nextStadium();
            }
        },
        kButtonAlt, 40);
}

// Fills the statistics panel: a name field at the top, then one row per figure. Each figure starts
// as "0", and its Text is handed to StatsManager.
void buildStats(GameObject* statsPanel, Wiring& w) {
    text("StatsTitle", statsPanel, {0.5f, 1.0f}, {0, -40}, {400, 60}, "STATISTICS", 40, kGold);
    auto* stats = statsPanel->addComponent<game::StatsManager>();
    // Makes a caption on the left and a value on the right at the same height, and returns the
    // value's Text. The caption's object takes the name plus "Label", so the plain name finds the
    // value: TotalMatchesLabel stands beside TotalMatches.
    auto row = [&](const char* name, const char* label, float y) {
        text((std::string(name) + "Label").c_str(), statsPanel, {0.5f, 1.0f}, {-170, y}, {300, 40}, label,
             24);
        return text(name, statsPanel, {0.5f, 1.0f}, {170, y}, {300, 40}, "0", 24, kGold)
            ->getComponent<engine::Text>();
    };
    text("NameLabel", statsPanel, {0.5f, 1.0f}, {-170, -110}, {300, 40}, "NAME", 24);
    auto* field =
        panel("NameField", statsPanel, {0.5f, 1.0f}, {170, -110}, {300, 44}, engine::Color(1, 1, 1, 0.15f));
    auto* fieldText = text("NameFieldText", field, {0.5f, 0.5f}, {0, 0}, {290, 40}, "", 24);
    auto* placeholder = text("NameFieldHint", field, {0.5f, 0.5f}, {0, 0}, {290, 40}, "Type your name", 20,
                             engine::Color(1, 1, 1, 0.4f));
    auto* in = field->addComponent<engine::InputField>();
    in->characterLimit = 16;
    in->textComponent = fieldText->getComponent<engine::Text>();
    in->placeholder = placeholder->getComponent<engine::Text>();
    stats->NameReciver = in;
    stats->Name = row("PlayerName", "PLAYER", -165);
    stats->totalCOins = row("StatsCoins", "COINS", -215);
    stats->totalMatches = row("TotalMatches", "MATCHES PLAYED", -265);
    stats->matchesWon = row("MatchesWon", "MATCHES WON", -305);
    stats->Matcheslost = row("MatchesLost", "MATCHES LOST", -345);
    stats->WinPercentage = row("WinPercentage", "WIN RATE", -385);
    stats->TotalTournaments = row("TotalTournaments", "TOURNAMENTS PLAYED", -435);
    stats->TournamentsWon = row("TournamentsWon", "TOURNAMENTS WON", -475);
    stats->tournamentLost = row("TournamentsLost", "TOURNAMENTS LOST", -515);
    stats->WinPercentageTournament = row("WinPercentageTournament", "TOURNAMENT WIN RATE", -555);
    stats->u = true;
    Ref<game::StatsManager> sm(stats);
    // The typed text is ignored here, as Setname takes no argument and StatsManager already holds
    // the field through NameReciver.
    w.bag.add(in->onEndEdit.subscribe([sm](const std::string&) {
        if (sm)
            sm->Setname();
    }));
}

/// The practice modes: the free kick and the penalty shoot-out.
GameObject* buildPractice(GameObject* root, Wiring& w, game::FriendlyMatch* friendly) {
    auto* p = modalPanel("PracticePanel", root, {0.5f, 0.5f}, {0, 0}, {600, 380}, kPanel);
    text("PracticeTitle", p, {0.5f, 1.0f}, {0, -45}, {500, 60}, "PRACTICE", 40, kGold);
    Ref<game::FriendlyMatch> fm(friendly);
    button("FreeKickButton", p, {0.5f, 0.5f}, {0, 40}, {360, 60}, "FREE KICK", w, [fm] {
        if (fm)
            fm->QuickPlay("FreeKick");
    });
    button("PenaltyButton", p, {0.5f, 0.5f}, {0, -35}, {360, 60}, "PENALTIES", w, [fm] {
        if (fm) {
            // a shoot-out of its own, not the tail of a drawn match
            game::FriendlyMatch::ResetValues();
            game::StaticValues::SinglePlayerPanelties::isFromSingleMatch = false;
            fm->QuickPlay("Penalty");
        }
    });
    Ref<GameObject> pr(p);
    button(
        "PracticeClose", p, {0.5f, 0.0f}, {0, 45}, {200, 54}, "CLOSE", w,
        [pr] {
            if (pr)
                pr->setActive(false);
        },
        kButtonAlt);
    p->setActive(false);
    return p;
}

std::vector<std::string> shopItemKeys() {
    std::vector<std::string> keys;
    keys.reserve(kBalls.size() + kStadiums.size());
    for (const BallItem& b : kBalls)
        keys.emplace_back(b.key);
    for (const StadiumItem& s : kStadiums)
        keys.emplace_back(s.key);
    return keys;
}

/// The options screen: sound, music, the computer's difficulty, the advertising consent and a
/// progress reset behind a question. Returns the reset question's panel.
GameObject* buildOptions(GameObject* root, GameObject* options, Wiring& w,
                         const Ref<game::SoundManager>& smRef) {
    text("OptionsTitle", options, {0.5f, 1.0f}, {0, -40}, {400, 60}, "OPTIONS", 40, kGold);
    const glm::vec2 wide{420, 52};
    // A switch button that shows its state: "SOUND: ON" / "SOUND: OFF".
    using Saved = bool (*)();
    using Choose = void (game::SoundManager::*)(bool);
    auto soundSwitch = [&](const char* name, const std::string& what, float y, Saved saved, Choose choose) {
        auto caption = [what, saved] { return what + (saved() ? ": ON" : ": OFF"); };
        auto* b = button(name, options, {0.5f, 0.5f}, {0, y}, wide, caption(), w, {}, kButtonAlt, 22);
        Ref<engine::Text> label(b->gameObject()->getComponentInChildren<engine::Text>());
        w.bag.add(b->onClick.subscribe([smRef, label, caption, saved, choose] {
            if (!smRef)
                return;
            (smRef.get()->*choose)(!saved());
            if (label)
                label->text = caption();
            game::SoundManager::onClick_Button();
        }));
    };
    soundSwitch("SoundButton", "SOUND", 165, &game::SoundManager::savedSFXOn,
                &game::SoundManager::chooseSFXOn);
    soundSwitch("MusicButton", "MUSIC", 105, &game::SoundManager::savedMusicOn,
                &game::SoundManager::chooseMusicOn);

    // The match reads "LevelOfDifficulty" ("Easy", "Medium", "Hard"), as team selection writes it.
    auto* chosen =
        text("DifficultyValue", options, {0.5f, 0.5f}, {0, 55}, {420, 34},
             "DIFFICULTY: " + engine::Prefs::getString(game::keys::LevelOfDifficulty, "Medium"), 22, kGold);
    difficultyButtons(options, w, {"OptionsEasy", "OptionsMedium", "OptionsHard"}, {-150, 12}, {150, 0},
                      {136, 46}, chosen->getComponent<engine::Text>(), "DIFFICULTY: ", 20);

    auto* consentBtn = button("ConsentButton", options, {0.5f, 0.5f}, {0, -52}, wide, "ADVERTISING CONSENT",
                              w, {}, kButtonAlt, 22);
    auto* consentStatus = text("ConsentStatus", options, {0.5f, 0.5f}, {0, -92}, {700, 30}, "", 18);
    auto* consent = consentBtn->gameObject()->addComponentWith<game::ConsentChoice>(
        [&](game::ConsentChoice& c) { c.status = consentStatus->getComponent<engine::Text>(); });
    Ref<game::ConsentChoice> consentRef(consent);
    w.bag.add(consentBtn->onClick.subscribe([consentRef] {
        if (consentRef)
            consentRef->change();
    }));

    // a shade lighter than the options under it, so the question reads as a panel of its own
    auto* confirm = modalPanel("ResetConfirmPanel", root, {0.5f, 0.5f}, {0, 0}, {620, 300},
                               engine::Color(0.12f, 0.16f, 0.28f, 1.0f));
    text("ResetQuestion", confirm, {0.5f, 0.5f}, {0, 80}, {580, 50}, "RESET ALL PROGRESS?", 34, kGold);
    text("ResetNote", confirm, {0.5f, 0.5f}, {0, 25}, {580, 40},
         "Coins, levels, statistics and bought items start again", 20);
    Ref<GameObject> cf(confirm);
    auto* resetStatus = text("ResetStatus", options, {0.5f, 0.5f}, {0, -180}, {700, 30}, "", 18);
    Ref<engine::Text> resetText(resetStatus->getComponent<engine::Text>());
    button(
        "ResetYes", confirm, {0.5f, 0.5f}, {-120, -70}, {200, 60}, "RESET", w,
        [cf, resetText] {
            game::GameData::resetProgress(shopItemKeys());
            game::StaticValues::StadiumManager::StadiumNum = 0;
            if (auto* mat = game::gameBallMaterial().get())
                mat->mainTexture = game::kDefaultBallTexture;
            if (resetText)
                resetText->text = "Progress reset";
            if (cf)
                cf->setActive(false);
        },
        engine::Color(0.55f, 0.16f, 0.14f, 0.95f));
    button(
        "ResetNo", confirm, {0.5f, 0.5f}, {120, -70}, {200, 60}, "KEEP IT", w,
        [cf] {
            if (cf)
                cf->setActive(false);
        },
        kButtonAlt);
    confirm->setActive(false);
    button(
        "ResetProgressButton", options, {0.5f, 0.5f}, {0, -140}, wide, "RESET PROGRESS", w,
        [cf] {
            if (cf)
                cf->setActive(true);
        },
        engine::Color(0.55f, 0.16f, 0.14f, 0.95f), 22);

    Ref<GameObject> op(options);
    button(
        "OptionsClose", options, {0.5f, 0.0f}, {0, 45}, {200, 54}, "CLOSE", w,
        [op] {
            if (op)
                op->setActive(false);
        },
        kButtonAlt);
    // No app-open ad may cover the options on a return.
    options->addComponent<game::OpenAppChecker>();
    return confirm;
}

/// The menu on a screen held upright (a phone's browser, mostly): a 720-unit-wide canvas, so its
/// words and buttons are no smaller than sideways at the same dpi. Under the flags and coins, the
/// title, the modes in one column with the footballer beside it, and the other buttons two by two
/// under them; each panel narrowed or rearranged to the width. A place's position is that of the
/// widget's point at its anchor (its top edge for the top anchors).
void arrangeUpright(GameObject* root) {
    auto* a = root->addComponent<Arrangement>();
    const glm::vec2 top{0.5f, 1.0f}, middle{0.5f, 0.5f};
    a->portrait(root, "Title", {top, {0, -180}, {680, 90}});
    a->portrait(root, "ShareMessage", {top, {0, -280}, {680, 26}});
    const char* modes[] = {"FriendlyButton", "TournamentButton", "QuickPlayButton", "DuelButton",
                           "HurdlesButton",  "LevelMenuButton",  "PracticeButton"};
    for (std::size_t i = 0; i < std::size(modes); ++i)
        a->portrait(root, modes[i], {top, {-110, -320.0f - 70.0f * static_cast<float>(i)}, {440, 60}});
    a->portrait(root, "MenuPlayer", {top, {250, -415}, {180, 290}});
    const char* others[] = {"ShopButton",  "StatsButton",     "OptionsButton",
                            "ShareButton", "MoreGamesButton", "QuitButton"};
    for (std::size_t i = 0; i < std::size(others); ++i) {
        const std::size_t row = i / 2; // two to a row
        a->portrait(
            root, others[i],
            {top, {i % 2 == 0 ? -170.0f : 170.0f, -820.0f - 64.0f * static_cast<float>(row)}, {320, 54}});
    }
    a->portrait(root, "TipLine", {{0.5f, 0.0f}, {0, 74}, {680, 30}});

    // The shop: the balls three by two under the tabs, the stadium's arrows inside the panel.
    a->portrait(root, "ShopPanel", {middle, {0, 0}, {700, 1080}});
    a->portrait(root, "ShopTitle", {top, {0, -40}, {300, 60}});
    a->portrait(root, "ShopCoins", {{1.0f, 1.0f}, {-20, -40}, {180, 50}});
    a->portrait(root, "ShopCoinsLabel", {{1.0f, 1.0f}, {-20, -80}, {180, 30}});
    a->portrait(root, "BallsTab", {top, {-130, -130}, {220, 50}});
    a->portrait(root, "StadiumsTab", {top, {130, -130}, {220, 50}});
    for (std::size_t i = 0; i < kBalls.size(); ++i)
        a->portrait(
            root, kBalls[i].key,
            {middle, {-200.0f + 200.0f * static_cast<float>(i % 3), i < 3 ? 160.0f : -230.0f}, {180, 380}});
    a->portrait(root, "StadiumPrev", {middle, {-300, 0}, {70, 90}});
    a->portrait(root, "StadiumNext", {middle, {300, 0}, {70, 90}});

    // the statistics' close button under the rows: beside the title it stood over its words
    a->portrait(root, "StatsPanel", {middle, {0, 0}, {700, 740}});
    a->portrait(root, "StatsClose", {{0.5f, 0.0f}, {0, 25}, {200, 54}});
    a->portrait(root, "OptionsPanel", {middle, {0, 0}, {700, 600}});
    a->portrait(root, "AgeQuestion", {middle, {0, 90}, {680, 110}});
    a->portrait(root, "AgeNote", {middle, {0, 10}, {680, 60}});

    // The levels three to a row (the tenth alone under the middle).
    a->portrait(root, "LevelMenu", {middle, {0, 0}, {560, 820}});
    a->portrait(root, "LevelMenuTitle", {top, {0, -50}, {400, 60}});
    for (int n = 1; n <= game::Level_manager::kLastLevel; ++n) {
        const int col = (n - 1) % 3, row = (n - 1) / 3;
        const float x = n == game::Level_manager::kLastLevel && col == 0
                            ? 0.0f
                            : -160.0f + 160.0f * static_cast<float>(col);
        a->portrait(root, "LevelButton" + std::to_string(n),
                    {middle, {x, 215.0f - 160.0f * static_cast<float>(row)}, {130, 130}});
    }
    a->apply();
}

} // namespace

void buildMainMenu() {
    Wiring* w = nullptr;
    auto* root = canvas("MenuCanvas", w);
    cover("Backdrop", root, kBackdrop);
    text("Title", root, {0.5f, 1.0f}, {0, -60}, {800, 90}, "TOP BINS", 72, kGold);

    auto* sound = GameObject::create("SoundManager");
    auto* sm = sound->addComponent<game::SoundManager>();
    Ref<game::SoundManager> smRef(sm);

    auto* managers = GameObject::create("MenuManagers", root);
    auto* bm = managers->addComponent<game::buttonmanager1>();
    auto* mms = managers->addComponent<game::mainmenuscript>();
    // The banner along the bottom (under the tip line); the first menu of a run preloads a video.
    managers->addComponentWith<game::BannerPlacement>(
        [](game::BannerPlacement& b) { b.position = platform::AdPosition::Bottom; });
    managers->addComponent<game::AdRequestRemaining>();
    Ref<game::mainmenuscript> mmsRef(mms);
    auto* friendly = managers->addComponent<game::FriendlyMatch>();
    auto* tm = managers->addComponent<game::Tournament_Manager>();
    bm->setlink("https://play.google.com/store/search?q=football&c=apps");
    Ref<game::buttonmanager1> bmRef(bm);
    Ref<game::FriendlyMatch> fm(friendly);
    Ref<game::Tournament_Manager> tmRef(tm);

    // The main panel, shown once the age question is answered.
    auto* mainPanel = GameObject::create("MainPanel", root);
    mainPanel->addComponent<engine::UIRect>()->stretchToParent();
    auto* coins = text("TotalCoins", mainPanel, {1.0f, 1.0f}, {-140, -50}, {240, 50}, "0", 32, kGold);
    text("CoinsLabel", mainPanel, {1.0f, 1.0f}, {-140, -90}, {240, 30}, "COINS", 18);
    tm->TotalCoins = coins->getComponent<engine::Text>();

    // My side's flag and a dummy flag beside it.
    auto* myFlag = image("MyTeamFlag", mainPanel, {0.0f, 1.0f}, {90, -70}, {70, 88}, "");
    myFlag->color.a = 0.0f; // shown once a side has been chosen
    myFlag->gameObject()->addComponentWith<game::ShowMyTeam>([](game::ShowMyTeam& s) {
        s.shields.clear();
        for (auto t : game::kTeamList)
            s.shields.push_back(game::shieldSprite(t));
    });
    auto* dummy = image("DummyFlag", mainPanel, {0.0f, 1.0f}, {170, -70}, {70, 88}, "");
    dummy->gameObject()->addComponentWith<game::Dummylocal_manager>([](game::Dummylocal_manager& d) {
        for (auto t : game::kTeamList)
            d.shields.push_back(game::shieldSprite(t));
        for (const char* t : {"Spain", "Portugal", "Japan", "Mexico", "Chile", "Uruguay"})
            d.shields.push_back(std::string("Shields/") + t);
    });

    // The menu's footballer, fading from kit to kit: the next side's man stands just behind him
    // (drawn first) and steps forward into his place. The drawings keep the textures' 5:8.
    auto* figure = GameObject::create("MenuPlayer", mainPanel);
    rect(figure, {1.0f, 0.5f}, {-170, -30}, {180, 290});
    auto* back = rawImage("MenuPlayerBack", figure, {0.5f, 0.5f}, {0, 8}, {175, 280},
                          game::MenuPlayerFadeControl::figureTexture("EEUU"));
    auto* front = rawImage("MenuPlayerFront", figure, {0.5f, 0.5f}, {0, 0}, {175, 280},
                           game::MenuPlayerFadeControl::figureTexture("Argentina"));
    back->raycastTarget = front->raycastTarget = false;
    figure->addComponentWith<game::MenuPlayerFadeControl>([&](game::MenuPlayerFadeControl& m) {
        m.backGuy = back->gameObject();
        m.matTraje = front;
        m.matTrajeBack = back;
    });

    // The two columns fit between the share message under the title and the tip line; the screen
    // is laid out above the banner's band, so the seventh button may stand where the tip line was
    // (starting the column higher would put FRIENDLY under the share message).
    const glm::vec2 big{330, 56};
    float y = 160;
    auto left = [&](const char* name, const char* label, std::function<void()> fn) {
        button(name, mainPanel, {0.5f, 0.5f}, {-190, y}, big, label, *w, std::move(fn));
        y -= 62;
    };
    left("FriendlyButton", "FRIENDLY", [tmRef, fm] {
        if (tmRef)
            tmRef->simpleGame();
        if (fm)
            fm->OnClick();
    });
    left("TournamentButton", "TOURNAMENT", [tmRef, bmRef] {
        if (tmRef)
            tmRef->tournament();
        if (bmRef)
            bmRef->loadscene("SelectTeams");
    });
    left("QuickPlayButton", "QUICK MATCH", [tmRef, fm] {
        if (tmRef)
            tmRef->simpleGame();
        engine::Prefs::setString(game::keys::KindCompetition, "Friendly");
        if (fm)
            fm->QuickPlay("Football_Match");
    });
    left("DuelButton", "DUEL", [fm] {
        if (fm) {
            game::FriendlyMatch::ResetValues();
            fm->QuickPlay("7.SimpleMatchLogic");
        }
    });
    left("HurdlesButton", "SOCCER HURDLES", [fm] {
        if (fm) {
            game::FriendlyMatch::ResetValues();
            fm->QuickPlay("soccer hurdles");
        }
    });

    auto* levelMenu = buildLevelMenu(root);
    Ref<GameObject> lm(levelMenu);
    left("LevelMenuButton", "LEVELS", [lm] {
        if (lm)
            lm->setActive(true);
    });
    auto* practice = buildPractice(root, *w, friendly);
    Ref<GameObject> pr(practice);
    left("PracticeButton", "FREE KICK / PENALTIES", [pr] {
        if (pr)
            pr->setActive(true);
    });

    // Right column.
    auto* shopPanel = modalPanel("ShopPanel", root, {0.5f, 0.5f}, {0, 0}, {1240, 640}, kPanel);
    auto* statsPanel = modalPanel("StatsPanel", root, {0.5f, 0.5f}, {0, 0}, {760, 640}, kPanel);
    y = 165;
    const glm::vec2 small{250, 46};
    auto right = [&](const char* name, const char* label, std::function<void()> fn) {
        auto* b =
            button(name, mainPanel, {0.5f, 0.5f}, {150, y}, small, label, *w, std::move(fn), kButtonAlt, 20);
        y -= 54;
        return b;
    };
    Ref<GameObject> shopRef(shopPanel), statsRef(statsPanel);
    right("ShopButton", "SHOP", [shopRef] {
        if (shopRef)
            shopRef->setActive(true);
    });
    right("StatsButton", "STATISTICS", [statsRef] {
        if (statsRef)
            statsRef->setActive(true);
    });
    auto* options = modalPanel("OptionsPanel", root, {0.5f, 0.5f}, {0, 0}, {760, 600}, kPanel);
    Ref<GameObject> optionsRef(options);
    right("OptionsButton", "OPTIONS", [optionsRef] {
        if (optionsRef)
            optionsRef->setActive(true);
    });
    // under the title, above the two columns, and clear of the coin video button at the right
    auto* shareMsg = text("ShareMessage", mainPanel, {0.5f, 1.0f}, {0, -132}, {640, 26}, "", 18, kGold);
    shareMsg->setActive(false);
    auto* shareBtn = right("ShareButton", "SHARE", {});
    auto* share = shareBtn->gameObject()->addComponentWith<game::SocialMedia_Sharing>(
        [&](game::SocialMedia_Sharing& s) {
            s.AppstoreLink =
                "https://play.google.com/store/apps/details?id=" + engine::Application::identifier();
            s.Message = shareMsg->getComponent<engine::Text>();
        });
    Ref<game::SocialMedia_Sharing> shareRef(share);
    w->bag.add(shareBtn->onClick.subscribe([shareRef] {
        if (shareRef)
            shareRef->ShareOnAllAppsInstalled();
    }));
    right("MoreGamesButton", "MORE GAMES", [bmRef] {
        if (bmRef)
            bmRef->OpnenMore();
    });

    auto* quitPanel = modalPanel("QuitPanel", root, {0.5f, 0.5f}, {0, 0}, {520, 260}, kPanel);
    text("QuitQuestion", quitPanel, {0.5f, 0.5f}, {0, 60}, {480, 60}, "QUIT THE GAME?", 34, kGold);
    Ref<GameObject> qp(quitPanel);
    button("QuitYes", quitPanel, {0.5f, 0.5f}, {-110, -50}, {180, 60}, "YES", *w, [bmRef] {
        if (bmRef)
            bmRef->quit();
    });
    button(
        "QuitNo", quitPanel, {0.5f, 0.5f}, {110, -50}, {180, 60}, "NO", *w,
        [qp] {
            if (qp)
                qp->setActive(false);
        },
        kButtonAlt);
    // No app-open ad may cover the quit question on a return.
    quitPanel->addComponent<game::OpenAppChecker>();
    quitPanel->setActive(false);
    right("QuitButton", "QUIT", [qp] {
        if (qp)
            qp->setActive(true);
    });

    // under the columns (the screen is laid out around the banner's band, so it may sit low)
    auto* tip = text("TipLine", mainPanel, {0.5f, 0.0f}, {0, 74}, {1100, 30}, "", 20);
    // beside the coin balance it adds to
    auto* video = button("WatchVideoButton", mainPanel, {1.0f, 1.0f}, {-140, -118}, {240, 48},
                         "FREE COINS: VIDEO", *w, {}, kButtonAlt, 18);
    video->gameObject()->addComponentWith<game::WatchVideo>([mmsRef](game::WatchVideo& v) {
        v.RewadFunction = [mmsRef] {
            if (mmsRef)
                mmsRef->WatchReward(kVideoCoins);
        };
    });
    tip->addComponent<game::TipsTeller>();

    // Shop and statistics, each with its close button.
    buildShop(root, *w, shopPanel);
    button("ShopClose", shopPanel, {1.0f, 0.0f}, {-110, 20}, {180, 54}, "CLOSE", *w, [shopRef] {
        if (shopRef)
            shopRef->setActive(false);
    });
    shopPanel->setActive(false);
    buildStats(statsPanel, *w);
    button("StatsClose", statsPanel, {1.0f, 1.0f}, {-90, -30}, {150, 50}, "CLOSE", *w, [statsRef] {
        if (statsRef)
            statsRef->setActive(false);
    });
    statsPanel->addComponent<game::OpenAppChecker>();
    statsPanel->setActive(false);

    // The age question, asked until it is answered once.
    auto* age = cover("AgePanel", root, engine::Color(0.02f, 0.05f, 0.04f, 0.97f));
    text("AgeQuestion", age, {0.5f, 0.5f}, {0, 80}, {900, 70}, "ARE YOU 13 YEARS OR OLDER?", 40, kGold);
    text("AgeNote", age, {0.5f, 0.5f}, {0, 20}, {900, 40},
         "Tournaments and adverts are for players of 13 and over", 22);
    button("AgeYes", age, {0.5f, 0.5f}, {0, -70}, {300, 70}, "YES, I AM", *w, [tmRef] {
        if (tmRef)
            tmRef->COnnfirm_Age();
    });

    auto* loading = loadingOverlay(root);
    // The native card rides on the loading overlay: nothing there to press or read past, so it
    // covers no button and takes no key.
    loading->addComponentWith<game::NativeAdScript>([](game::NativeAdScript& n) { n.IsNative = true; });
    bm->LoadingScreen = loading;
    friendly->loading = loading;
    tm->loading = loading;
    tm->mainmenu = mainPanel;
    tm->Confirmation_Panel = age;
    mainPanel->setActive(false);

    auto* confirm = buildOptions(root, options, *w, smRef);
    options->setActive(false);
    // The store-update prompt, when the published version is newer than this one.
    managers->addComponent<game::UpdatePromptCheck>();

    auto* backKey = managers->addComponent<game::MenuBackKey>();
    backKey->panels = {Ref<GameObject>(levelMenu), Ref<GameObject>(practice), shopRef, statsRef, optionsRef,
                       Ref<GameObject>(confirm)};
    backKey->panels.emplace_back(root->findChild("CoinsPanel"));
    backKey->quitPanel = quitPanel;

    arrangeUpright(root);

    auto* music = GameObject::create("MenuMusic");
    music->addComponentWith<MenuThemeStarter>([](MenuThemeStarter&) {});
}

// Starts the theme from the component's start and not while the menu is being built. It reaches
// the sound manager through the shared handle, and does nothing if there is none.
void MenuThemeStarter::start() {
    if (auto* sm = game::SoundManager::share.get())
        sm->playSoundBackGround(game::SOUND_NAME::BG_Menu);
}

} // namespace scenes
