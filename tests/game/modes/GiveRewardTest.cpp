/*
 * Drives a reward component through an in-memory preference store and a scene loaded by the
 * engine, and reads the coin total each time its panel is hidden or shown.
 */
#include "game/modes/GiveReward.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

// Outside the full match a shown reward panel pays coins only; every showing pays again.
TEST(GiveReward, PaysEachTimeItsPanelShowsAndCountsNoMatchOutsideTheMatch) {
    engine::Engine e;
    engine::Prefs::setBackend(engine::makeMemoryPrefs());
    engine::SceneRegistry::add("RewardLevel", [] {
        auto* panel = engine::GameObject::create("WinPanel");
        // Hidden before the component is added, so that loading the scene cannot already pay the
        // 50.
        panel->setActive(false);
        panel->addComponent<game::GiveReward>()->Reward = 50;
    });
    engine::SceneManager::loadScene("RewardLevel");
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(engine::Prefs::getInt("TotalCOins"), 0) << "a hidden panel pays nothing";
    engine::Prefs::setInt("TotalCOins", 10);
    // The panel is still inactive here, so the search is told to include inactive objects.
    auto* panel = engine::GameObject::findObjectOfType<game::GiveReward>(true)->gameObject();
    panel->setActive(true);
    EXPECT_EQ(engine::Prefs::getInt("TotalCOins"), 60);
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_EQ(engine::Prefs::getInt("TotalCOins"), 110);
    EXPECT_FALSE(engine::Prefs::hasKey("Matchwon"));
}
