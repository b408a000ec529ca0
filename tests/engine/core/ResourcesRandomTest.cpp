/*
 * Checks how asset names are screened and looked up on disk, and how random ranges and seeds
 * behave. The lookup test builds two throwaway root folders, swaps them in for the configured ones
 * and puts the old roots back, because roots and the random seed are shared static state.
 */
#include "engine/core/Random.h"
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

TEST(Resources, RefusesPathsThatLeaveTheAssetFolders) {
    for (const char* bad :
         {"/etc/passwd", "../secret", "Teams/../../x", "Teams/..", "", "C:\\x", "a\\..\\b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Resources::isSafePath(bad));
        EXPECT_TRUE(Resources::loadText(bad).empty());
    }
    EXPECT_TRUE(Resources::isSafePath("Teams/Brazil"));
    EXPECT_TRUE(Resources::isSafePath("Sound/se_burst07"));
}

TEST(Resources, FindsFilesWithOrWithoutExtensionInRootOrder) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders.
    const fs::path a = fs::temp_directory_path() / ("topbins-res-a-" + std::to_string(::getpid()));
    const fs::path b = fs::temp_directory_path() / ("topbins-res-b-" + std::to_string(::getpid()));
    fs::create_directories(a / "Teams");
    fs::create_directories(b / "Teams");
    std::ofstream(a / "Teams" / "Brazil.xml") << "first";
    std::ofstream(b / "Teams" / "Brazil.xml") << "second";
    std::ofstream(b / "Teams" / "Italy") << "plain";
    const auto saved = Resources::roots();
    Resources::clearRoots();
    Resources::addRoot(a.string());
    Resources::addRoot(b.string());
    // Both roots hold Brazil.xml, so the root added first wins. Italy exists only in the second
    // root and has no extension, which exercises the fallback on both counts.
    EXPECT_EQ(Resources::loadText("Teams/Brazil"), "first");
    EXPECT_EQ(Resources::loadText("Teams/Italy"), "plain");
    EXPECT_EQ(Resources::loadText("Teams/Nowhere"), "");
    Resources::clearRoots();
    for (auto& r : saved)
        Resources::addRoot(r);
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(Random, RangesAndSeeding) {
    Random::seed(42);
    bool sawLo = false, sawHiMinusOne = false;
    // With 20000 draws from three values, missing 0 or 2 by chance is practically impossible.
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "integer ranges exclude the upper end";
        sawLo |= v == 0;
        sawHiMinusOne |= v == 2;
        const float f = Random::range(-15.0f, 15.0f);
        ASSERT_GE(f, -15.0f);
        ASSERT_LE(f, 15.0f);
    }
    EXPECT_TRUE(sawLo && sawHiMinusOne);
    // An empty range returns its bound.
    EXPECT_EQ(Random::range(5, 5), 5);
    Random::seed(7);
    const auto a = Random::next();
    Random::seed(7);
    EXPECT_EQ(Random::next(), a);
}
