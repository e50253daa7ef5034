// Progress through the build: the next level after each completion, with the wrap from the last
// level to the first (also from a stored index beyond the build), and the level a returning
// player opens.
#include <gtest/gtest.h>

#include <climits>

#include "game/managers/level_manager.h"
#include "game/persistent/initializer.h"
#include "game/game_world.h"
#include "support/temp_content.h"

using game::managers::LevelManager;

namespace {

const char* kLevel = R"({"name": "L", "objects": [{"name": "LevelManager", "components": [{"type": "LevelManager"}]}]})";

TEST(LevelProgressTest, NextSceneIndexWrapsFromTheLastLevelToTheFirst) {
    struct Case {
        int stored;  // -1: absent
        int next;
    };
    // N = 8, F = 4: 4, 5, 6, 7, then 4 again; a stored 9 (a bigger build's) wraps too.
    for (const Case c : {Case{-1, 5}, Case{4, 5}, Case{5, 6}, Case{6, 7}, Case{7, 4}, Case{9, 4}}) {
        SCOPED_TRACE(c.stored);
        game_test::GameWorld world({kLevel});
        world.Settings().SetInt("TotalSceneCount", 8);
        world.Settings().SetInt("FirstLevelSceneIndex", 4);
        if (c.stored >= 0) world.Settings().SetInt("LastPlayedSceneIndex", c.stored);
        world.Open();
        EXPECT_EQ(LevelManager::Instance()->GetNextSceneIndex(), c.next);
        EXPECT_EQ(world.Settings().GetInt("LastPlayedSceneIndex"), c.next);
        EXPECT_EQ(world.Settings().GetInt("InGameLevelCount"), 2) << "from 1 (absent) to 2 at the first completion";
    }
}

TEST(LevelProgressTest, CompletionsWalkTheLevelsAndCountThem) {
    game_test::GameWorld world({kLevel});
    world.Settings().SetInt("TotalSceneCount", 8);
    world.Settings().SetInt("FirstLevelSceneIndex", 4);
    world.Open();
    for (int next : {5, 6, 7, 4, 5}) EXPECT_EQ(LevelManager::Instance()->GetNextSceneIndex(), next);
    EXPECT_EQ(world.Settings().GetInt("InGameLevelCount"), 6);
}

// A kill between two writes would keep the new index with the old count: both go in one write.
TEST(LevelProgressTest, ACompletionSavesTheNextIndexAndTheCountInOneWrite) {
    testsupport::TempDir dir;
    game_test::GameWorld world({kLevel});
    ASSERT_TRUE(world.Settings().Open(dir.Path(), nullptr));
    world.Settings().SetInt("TotalSceneCount", 8);
    world.Settings().SetInt("FirstLevelSceneIndex", 4);
    world.Open();
    static int saves = 0;
    engine::SettingsStore::writeStepHook = [](engine::SettingsStore::WriteStep step) {
        saves += step == engine::SettingsStore::WriteStep::Open;
        return 0;
    };
    EXPECT_EQ(LevelManager::Instance()->GetNextSceneIndex(), 5);
    engine::SettingsStore::writeStepHook = nullptr;
    EXPECT_EQ(saves, 1);
    engine::SettingsStore onDisk;
    ASSERT_TRUE(onDisk.Open(dir.Path(), nullptr));
    EXPECT_EQ(onDisk.GetInt("LastPlayedSceneIndex"), 5);
    EXPECT_EQ(onDisk.GetInt("InGameLevelCount"), 2);
}

// Values no run of the game writes (a hand-edited or corrupt store, a broken start-up scene)
// keep the progress in range instead of overflowing: a count that cannot grow restarts from
// the default, and a scene count with no room for a next level wraps to the first.
TEST(LevelProgressTest, CorruptCountsStayInRange) {
    struct Case {
        int storedCount;  // INT_MIN: absent
        int totalSceneCount;
        int next, count;
    };
    const Case cases[] = {
        {41, 8, 5, 42},
        {INT_MAX, 8, 5, 2},
        {INT_MAX - 1, 8, 5, INT_MAX},
        {0, 8, 5, 2},
        {-7, 8, 5, 2},
        {INT_MIN, INT_MIN, 4, 2},
        {INT_MIN, INT_MAX, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedCount) + " of " + std::to_string(c.totalSceneCount));
        game_test::GameWorld world({kLevel});
        world.Settings().SetInt("TotalSceneCount", c.totalSceneCount);
        world.Settings().SetInt("FirstLevelSceneIndex", 4);
        world.Settings().SetInt("LastPlayedSceneIndex", 4);
        if (c.storedCount != INT_MIN) world.Settings().SetInt("InGameLevelCount", c.storedCount);
        world.Open();
        EXPECT_EQ(LevelManager::Instance()->GetNextSceneIndex(), c.next);
        EXPECT_EQ(world.Settings().GetInt("InGameLevelCount"), c.count);
    }
}

TEST(LevelProgressTest, AStoredIndexAtTheTopOfTheIntegersWraps) {
    game_test::GameWorld world({kLevel});
    world.Settings().SetInt("TotalSceneCount", INT_MAX);
    world.Settings().SetInt("FirstLevelSceneIndex", 4);
    world.Settings().SetInt("LastPlayedSceneIndex", INT_MAX);
    world.Open();
    EXPECT_EQ(LevelManager::Instance()->GetNextSceneIndex(), 4);
}

TEST(LevelProgressTest, WithoutStoredCountsTheOneLevelBuildRepeatsItself) {
    game_test::GameWorld world({kLevel});
    world.Open();
    EXPECT_EQ(LevelManager::Instance()->TotalSceneCount(), 4);
    EXPECT_EQ(LevelManager::Instance()->GetNextSceneIndex(), 4);
}

TEST(LevelProgressTest, AReturningPlayerOpensTheStoredLevelOrTheFirstWhenItIsNoLevelOfTheBuild) {
    using game::persistent::Initializer;
    struct Case {
        int stored, opens;
    };
    // A build of 7 scenes: levels 4, 5, 6.
    for (const Case c : {Case{4, 4}, Case{6, 6}, Case{7, 4}, Case{12, 4}, Case{3, 4}, Case{0, 4}, Case{-1, 4}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Initializer::LevelToOpen(c.stored, 4, 7), c.opens);
    }
}

}  // namespace
