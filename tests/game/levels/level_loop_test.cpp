// Whole launches of the game, through the executable and its trace: the first launch's splash,
// returning launches, level completion and the wrap, a stored level the build no longer has,
// and a level failure.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/levels/run_game.h"

using levels_test::GameRun;
using levels_test::json;
using levels_test::RunGame;

namespace {

// These three build trace lines as GameRun::Body leaves them, without frame and time, so they
// compare directly with Flow(). The double braces matter: the inner pair makes a key and its
// value, the outer an object; with single braces, {"loaded", 4} would be an array of two elements.
json Load(int index, const char* mode = "single") { return {{"load", index}, {"mode", mode}}; }
json Loaded(int index) { return {{"loaded", index}}; }
json Set(const char* key, int value) { return {{"set", key}, {"value", value}}; }

TEST(LevelLoopTest, FirstLaunchShowsTheSplashForThreeSecondsThenTheFirstLevelWithItsOverlay) {
    testsupport::TempDir data;
    // The splash takes 3 s, which leaves half a second for the level and its overlay to load.
    const GameRun r = RunGame(data, "--seconds 3.5");
    ASSERT_EQ(r.exitCode, 0);
    // The whole list is compared, so an extra load or setting fails as well as a missing one. The
    // order counts too: FirstTimePlaying is stored between the request for the splash and its
    // arrival.
    EXPECT_EQ(r.Flow(), (std::vector<json>{Load(0), Loaded(0), Set("TotalSceneCount", 16), Set("FirstLevelSceneIndex", 4),
                                            Load(2), Set("FirstTimePlaying", 1), Loaded(2), Load(4), Loaded(4),
                                            Load(3, "additive"), Loaded(3)}));
    std::ifstream buildFile(std::string(TUNERUN_CONTENT_DIR) + "/build.json");
    const json build = json::parse(buildFile);
    EXPECT_EQ(build.size(), 16u);
    std::ifstream startup(std::string(TUNERUN_CONTENT_DIR) + "/" + build[0].get<std::string>());
    const json startupScene = json::parse(startup);
    json authored;
    // Objects without components are passed over through the empty default. If no Initializer is
    // found, authored stays null and the comparison with the build's length fails.
    for (const json& o : startupScene["objects"])
        for (const json& c : o.value("components", json::array()))
            if (c["type"] == "Initializer") authored = c["_totalSceneCount"];
    EXPECT_EQ(authored, build.size()) << "the start-up scene's _totalSceneCount is the build's length";
    const json& level = r.lines[r.Find("load", 4)];
    EXPECT_EQ(level["f"], 180) << "the bar's 3 s at 60 frames per second";
    EXPECT_DOUBLE_EQ(level["t"].get<double>(), 3.0);
    // The whole file is compared: LastPlayedSceneIndex must be absent, since merely opening the
    // first level does not store it. RunGame gives the game the data subfolder of the temporary
    // folder, hence the path.
    EXPECT_EQ(json::parse(data.Read("data/settings.json")),
              (json{{"FirstLevelSceneIndex", 4}, {"FirstTimePlaying", 1}, {"TotalSceneCount", 16}}));
}

TEST(LevelLoopTest, ReturningLaunchOpensTheStoredLevelOrTheFirstWhenTheBuildHasNoSuchLevel) {
    struct Case {
        json store;
        int opens;
        // Whether the launch also writes the first level's index over the stored one.
        bool mended;
    };
    // The build has 16 scenes, so 15 is the last valid index and 16 the first one past the end.
    // With no stored level the first one opens too, but nothing is written back.
    const Case cases[] = {
        {{{"FirstTimePlaying", 1}}, 4, false},
        {{{"FirstTimePlaying", 1}, {"LastPlayedSceneIndex", 15}}, 15, false},
        // Left by a build with more levels: the first level instead of a load error.
        {{{"FirstTimePlaying", 1}, {"LastPlayedSceneIndex", 16}}, 4, true},
        {{{"FirstTimePlaying", 1}, {"LastPlayedSceneIndex", 20}}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store.dump());
        testsupport::TempDir data;
        data.Write("data/settings.json", c.store.dump());
        // Half a second is enough only because FirstTimePlaying skips the 3 s splash.
        const GameRun r = RunGame(data, "--seconds 0.5");
        ASSERT_EQ(r.exitCode, 0);
        std::vector<json> flow{Load(0), Loaded(0), Set("TotalSceneCount", 16), Set("FirstLevelSceneIndex", 4)};
        if (c.mended) flow.push_back(Set("LastPlayedSceneIndex", 4));
        for (const json& l : {Load(c.opens), Loaded(c.opens), Load(3, "additive"), Loaded(3)}) flow.push_back(l);
        EXPECT_EQ(r.Flow(), flow);
    }
}

TEST(LevelLoopTest, CompletionStoresTheNextLevelAtOnceShowsTheScoreASecondLaterAndTheButtonLoadsIt) {
    struct Case {
        int level, next;
        int delayFrames;  // the level's GameManager._levelLoadDelay at 60 frames per second
    };
    // The last level wraps to the first; like the first it ends in a garage, whose panel shows
    // after 1 s.
    for (const Case c : {Case{4, 5, 60}, Case{15, 4, 60}}) {
        SCOPED_TRACE(c.level);
        testsupport::TempDir data;
        const GameRun r = RunGame(data, "--level " + std::to_string(c.level) + " --autoplay --seconds 70");
        ASSERT_EQ(r.exitCode, 0);
        const size_t start = r.Find("ev", "GameManager.OnLevelStart");
        const size_t done = r.Find("ev", "GameManager.OnLevelComplete", start);
        ASSERT_LT(done, r.lines.size()) << "the car reaches the end of its road";
        const int64_t f = r.lines[done]["f"];
        // The level's records first (its best price, the lifetime cash), then the progress.
        EXPECT_EQ(r.lines[done + 1].value("set", ""), "BestPrice" + std::to_string(c.level));
        EXPECT_EQ(r.lines[done + 2].value("set", ""), "LifetimeCash");
        EXPECT_EQ(GameRun::Body(r.lines[done + 3]), Set("LastPlayedSceneIndex", c.next));
        EXPECT_EQ(GameRun::Body(r.lines[done + 4]), Set("InGameLevelCount", 2));
        EXPECT_EQ(r.lines[done + 4]["f"], f) << "stored in the frame of the completion";

        const size_t shown = r.Find("ev", "UIManager.OnLevelComplete", done);
        ASSERT_LT(shown, r.lines.size());
        EXPECT_EQ(r.lines[shown]["f"], f + c.delayFrames) << "the level's delay of game time later";
        EXPECT_EQ(r.lines[shown]["args"], json::array({"action"}));
        const size_t score = r.Find("text", "Overlay/Canvas/CompletePanel/Panel/Score", shown);
        ASSERT_LT(score, r.lines.size());
        EXPECT_EQ(r.lines[score]["f"], f + c.delayFrames);
        // The score the level's cash made, as the score panel last showed it.
        std::string collected;
        for (size_t i = start; i < shown; ++i)
            if (r.lines[i].contains("text") && r.lines[i]["text"] == "Overlay/Canvas/ScorePanel") collected = r.lines[i]["value"];
        EXPECT_NE(collected, "$0") << "the autoplay collects cash on the way";
        EXPECT_EQ(r.lines[score]["value"], collected);

        const size_t next = r.Find("load", c.next, shown);
        ASSERT_LT(next, r.lines.size()) << "the autoplay taps the button";
        EXPECT_EQ(GameRun::Body(r.lines[next]), Load(c.next));
        // The complete panel's count-up may still be writing its label until the level is in.
        const size_t loaded = r.Find("loaded", nullptr, next);
        ASSERT_LT(loaded, r.lines.size());
        EXPECT_EQ(GameRun::Body(r.lines[loaded]), Loaded(c.next));
        for (size_t i = next + 1; i < loaded; ++i) EXPECT_FALSE(r.lines[i].contains("load")) << r.lines[i];
        EXPECT_EQ(json::parse(data.Read("data/settings.json"))["LastPlayedSceneIndex"], c.next);
    }
}

TEST(LevelLoopTest, FailureFadesInAndReloadsTheSameLevelWithoutTouchingProgress) {
    testsupport::TempDir data;
    // The gear-race level fades over its GameManager's 1 s (the drift levels wait longer, for
    // the parking).
    // Start, then the overlay's restart button (top right).
    data.Write("input.json", R"([{"t": 0.5, "tap": [0.5, 0.5]}, {"t": 2.0, "tap": [0.8625, 0.956]}])");
    // The restart tap at 2.0 s plus the 1 s fade puts the reload at about 3.0 s, so the run ends
    // half a second after it.
    const GameRun r = RunGame(data, "--level 9 --seconds 3.5 --input " + levels_test::Quoted(data.Path() + "/input.json"));
    ASSERT_EQ(r.exitCode, 0);
    const size_t fail = r.Find("ev", "GameManager.OnLevelFail");
    ASSERT_LT(fail, r.lines.size());
    const int64_t f = r.lines[fail]["f"];
    EXPECT_EQ(GameRun::Body(r.lines[fail + 1]), (json{{"ev", "UIManager.OnLevelFail"}, {"args", {1, "action"}}}));
    EXPECT_EQ(GameRun::Body(r.lines[fail + 2]), (json{{"active", "Overlay/Canvas/FailPanel/Cover"}, {"value", true}}));
    // Searched without an index, so that reloading some other level shows up as a mismatch.
    const size_t reload = r.Find("load", nullptr, fail);
    ASSERT_LT(reload, r.lines.size());
    EXPECT_EQ(GameRun::Body(r.lines[reload]), Load(9));
    EXPECT_EQ(r.lines[reload]["f"], f + 60) << "the cover takes 1 s to become opaque";
    // The scan starts once the level is in, which leaves out settings stored during the launch,
    // and runs to the end of the trace, past the reload.
    for (size_t i = r.Find("loaded", 9); i < r.lines.size(); ++i) EXPECT_FALSE(r.lines[i].contains("set")) << r.lines[i];
}

}  // namespace

TEST(LevelLoopTest, WithoutContentOptionTheGameStartsFromItsOwnStartUpScene) {
    // As scripts/play starts it: no --content.
    testsupport::TempDir data;
    std::string out;
    // The command is built by hand because RunGame passes --content every time. The temporary
    // folder holds no settings, so this counts as a first launch and goes to the splash, scene 2.
    const int code = testsupport::RunCommand(levels_test::Quoted(TUNERUN_EXE) + " --headless --seconds 0.1 --data-dir " +
                                                 levels_test::Quoted(data.Path()) + " --trace - 2>/dev/null",
                                             &out);
    EXPECT_EQ(code, 0);
    // The text is searched raw, without the line's braces, so its frame and time do not matter,
    // but load and mode must stand side by side without spaces.
    EXPECT_NE(out.find(R"("load":2,"mode":"single")"), std::string::npos) << "the splash of a first launch\n" << out;
}
