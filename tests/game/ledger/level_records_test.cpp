// The player's records (LevelRecords): a level's best car price and the lifetime cash, as a
// completion leaves them in the settings store; both go in one write, and a game killed at any
// moment leaves a store that reads back whole, with records that never went backwards.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/settings/settings_store.h"
#include "game/ledger/level_records.h"
#include "support/temp_content.h"

namespace {

using game::LevelRecords;
using Outcome = LevelRecords::Outcome;

int g_saves = 0;
int CountSaves(engine::SettingsStore::WriteStep step) {
    if (step == engine::SettingsStore::WriteStep::Rename) ++g_saves;
    return 0;
}

TEST(LevelRecordsTest, ABestPriceIsKeptUntilBeatenAndTheCashAddsUpInOneWriteEachTime) {
    testsupport::TempDir dir;
    engine::SettingsStore store;
    std::string warning;
    ASSERT_TRUE(store.Open(dir.Path() + "/data", &warning)) << warning;
    struct Step {
        const char* what;
        int level;
        float price, cash;
        bool hadBest, newBest;
        int previousBest, best, lifetimeCash;
    };
    const Step steps[] = {
        {"the first completion sets the best, without a stamp", 4, 2050, 3500, false, false, 0, 2050, 3500},
        {"a cheaper car keeps the best", 4, 700, 1600, true, false, 2050, 2050, 5100},
        {"the same price is no new best", 4, 2050, 0, true, false, 2050, 2050, 5100},
        {"a dearer car beats it", 4, 2400.4f, 100, true, true, 2050, 2400, 5200},
        {"another level has its own best, below zero too", 5, -300, 0, false, false, 0, -300, 5200},
        {"and beats it with $0", 5, 0, 0, true, true, -300, 0, 5200},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        g_saves = 0;
        engine::SettingsStore::writeStepHook = &CountSaves;
        const Outcome o = LevelRecords::Record(store, s.level, s.price, s.cash);
        engine::SettingsStore::writeStepHook = nullptr;
        EXPECT_EQ(g_saves, 1) << "the best price and the lifetime cash in one write";
        EXPECT_TRUE(o.valid);
        EXPECT_EQ(o.hadBest, s.hadBest);
        EXPECT_EQ(o.newBest, s.newBest);
        if (s.hadBest) {
            EXPECT_EQ(o.previousBest, s.previousBest);
        }
        EXPECT_EQ(o.best, s.best);
        EXPECT_EQ(o.lifetimeCash, s.lifetimeCash);
        EXPECT_EQ(store.GetInt(LevelRecords::BestPriceKey(s.level)), s.best);
        EXPECT_EQ(store.GetInt(LevelRecords::LIFETIME_CASH), s.lifetimeCash);
    }
    // They survive a restart.
    engine::SettingsStore again;
    ASSERT_TRUE(again.Open(dir.Path() + "/data", &warning));
    EXPECT_EQ(again.GetInt("BestPrice4"), 2400);
    EXPECT_EQ(again.GetInt("BestPrice5"), 0);
    EXPECT_EQ(again.GetInt("LifetimeCash"), 5200);
}

// Stored values from a hand-edited or broken store stay within the integers.
TEST(LevelRecordsTest, TheLifetimeCashStopsAtTheLargestIntegerAndACorruptNegativeTotalStartsAgain) {
    struct Case {
        int stored;
        float cash;
        int after;
    } cases[] = {{INT_MAX - 50, 100, INT_MAX}, {INT_MAX, 1e12f, INT_MAX}, {-5000, 300, 300}, {100, -400, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.cash));
        engine::SettingsStore store;
        store.SetInt(LevelRecords::LIFETIME_CASH, c.stored);
        EXPECT_EQ(LevelRecords::Record(store, 4, 500, c.cash).lifetimeCash, c.after);
        EXPECT_EQ(store.GetInt(LevelRecords::LIFETIME_CASH), c.after);
    }
    engine::SettingsStore store;
    EXPECT_EQ(LevelRecords::Record(store, 4, 1e12f, 0).best, INT_MAX) << "a price past the integers is kept at the largest";
}

// The game itself, autoplayed from a first launch through level after level, is killed (SIGKILL)
// at some moment; what it leaves must read back without a fault, and no record may have gone
// backwards since the kill before. The kills come later each round, so completions happen also
// on a slow machine (or under the sanitizers); it stops once a few kills have cut into records.
TEST(LevelRecordsTest, AKilledGameLeavesWholeRecordsThatNeverGoBack) {
    testsupport::TempDir dir;
    const std::string data = dir.Path() + "/data";
    nlohmann::json last = nlohmann::json::object();
    int rounds = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const double seconds = 0.1 + 0.1 * round;
        const std::string cmd = "timeout -s KILL " + std::to_string(seconds) + " " + testsupport::Quoted(TUNERUN_EXE) +
                                " --headless --autoplay --content " + testsupport::Quoted(TUNERUN_CONTENT_DIR) +
                                " --data-dir " + testsupport::Quoted(data) + " --seconds 2000 >/dev/null 2>&1";
        std::string out;
        const int status = testsupport::RunCommand(cmd, &out);
        if (status == 0) continue;  // done before the kill (a fast machine): nothing cut short
        ++rounds;
        const std::string text = dir.Read("data/settings.json");
        const nlohmann::json now = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(now.is_object()) << "a whole settings file: " << text;
        for (const auto& [key, value] : last.items()) {
            if (key != LevelRecords::LIFETIME_CASH && key.rfind(LevelRecords::BEST_PRICE_PREFIX, 0) != 0) continue;
            ASSERT_TRUE(now.contains(key)) << key << " is kept";
            EXPECT_GE(now[key].get<int>(), value.get<int>()) << key << " never goes back";
        }
        engine::SettingsStore reopened;
        std::string warning;
        ASSERT_TRUE(reopened.Open(data, &warning));
        EXPECT_EQ(warning, "") << "the file the kill left reads back";
        last = now;
        if (rounds >= 5 && last.value(LevelRecords::LIFETIME_CASH, 0) > 0) break;
    }
    EXPECT_GT(rounds, 3) << "the kills came while the game ran";
    EXPECT_GT(last.value(LevelRecords::LIFETIME_CASH, 0), 0) << "levels were completed between the kills";
    EXPECT_TRUE(last.contains("BestPrice4"));
}

}  // namespace
