// Progress that cannot be saved is never lost without a word: a failed save puts a short notice
// on the screen, a later save that works takes it away, and a run whose last save failed ends
// with exit status 3.
#include "engine/app/save_notice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/game_run.h"
#include "engine/text/text_label.h"
#include "support/temp_content.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SaveNoticeRun : public ::testing::Test {
protected:
    void SetUp() override {
        RunOptions o;
        o.headless = true;
        o.contentDir = TUNERUN_DEMO_CONTENT_DIR;
        o.dataDir = dir_.Path() + "/data";
        run_ = std::make_unique<GameRun>(o);
        std::string error;
        int code = 0;
        ASSERT_TRUE(run_->Setup(&error, &code)) << error;
        Seconds(0.5);
    }
    void Seconds(double s) {
        for (int f = 0; f < int(s * 60 + 0.5); ++f) ASSERT_TRUE(run_->Step(run_->FrameDelta()));
    }
    const TextLabel* Title() {
        const GameObject* o = run_->GetRuntime().FindObject("Survivors/SaveNotice/Strip/Title");
        return o ? o->GetComponent<TextLabel>() : nullptr;
    }
    // settings.json turned into a folder: every save fails until it is taken away.
    void BreakTheFile() { fs::create_directories(dir_.Path() + "/data/settings.json/inside"); }
    void MendTheFile() { fs::remove_all(dir_.Path() + "/data/settings.json"); }
    SettingsStore& Store() { return run_->GetRuntime().Settings(); }

    testsupport::TempDir dir_;
    std::unique_ptr<GameRun> run_;
};

TEST_F(SaveNoticeRun, AFailedSaveShowsTheNoticeForAFewSeconds) {
    EXPECT_FALSE(Title());
    BreakTheFile();
    Store().SetInt("LastPlayedSceneIndex", 5);
    Seconds(0.1);
    ASSERT_TRUE(Title());
    EXPECT_EQ(Title()->Text(), SaveNotice::kTitle);
    Seconds(SaveNotice::kShowSeconds);
    EXPECT_FALSE(Title()) << "gone after its seconds";
    // The next failure shows it again; the run ends as one that could not save.
    Store().SetInt("InGameLevelCount", 2);
    Seconds(0.1);
    EXPECT_TRUE(Title());
    EXPECT_EQ(run_->Finish(0), GameRun::kExitProgressNotSaved);
}

TEST_F(SaveNoticeRun, ASaveThatWorksAgainTakesTheNoticeAwayAndTheRunEndsWell) {
    BreakTheFile();
    Store().SetInt("LastPlayedSceneIndex", 5);
    Seconds(0.1);
    ASSERT_TRUE(Title());
    MendTheFile();
    Store().SetInt("InGameLevelCount", 2);  // the whole store again, the failed value with it
    Seconds(0.1);
    EXPECT_FALSE(Title());
    SettingsStore onDisk;
    ASSERT_TRUE(onDisk.Open(dir_.Path() + "/data", nullptr));
    EXPECT_EQ(onDisk.GetInt("LastPlayedSceneIndex"), 5);
    EXPECT_EQ(onDisk.GetInt("InGameLevelCount"), 2);
    EXPECT_EQ(run_->Finish(0), 0);
}

}  // namespace
}  // namespace engine
