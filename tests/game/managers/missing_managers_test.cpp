// Scenes that lack a manager: the reference check names what is missing, the step that needed it
// is skipped, and the rest goes on (the start screen still gives way, the completion still stores
// the progress, the car still stands without control).
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/text/text_label.h"
#include "engine/trace/trace.h"
#include "game/controllers/path_follow_controller.h"
#include "game/game_world.h"
#include "game/managers/game_manager.h"
#include "game/ui/level_start_panel.h"
#include "support/content_runtime.h"

using game::managers::GameManager;

namespace {

// A filler scene: it fills the later build indices, so the index 5 stored in the first test stands
// for a real scene.
const char* kEmpty = R"({"name": "Empty", "objects": []})";

// Each test reads what a step reported from an in-memory trace. The world is a local of the test
// body, so it is built after SetUp and gone before TearDown: the sink outlives it and also catches
// the lines of its loading.
class MissingManagers : public ::testing::Test {
protected:
    void SetUp() override {
        sink.OpenInMemory();
        engine::TraceSink::SetCurrent(&sink);
    }
    // The sink is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { engine::TraceSink::SetCurrent(nullptr); }
    // The trace's event, load and log lines so far, without frame and time, and forgets them.
    std::vector<nlohmann::json> Take() {
        std::vector<nlohmann::json> out;
        for (nlohmann::json j : testsupport::ParseJsonLines(sink.Memory().substr(read))) {
            // Other kinds of lines, such as watch lines, would break the exact comparison of whole
            // lists.
            if (!j.contains("ev") && !j.contains("load") && !j.contains("log")) continue;
            // Frame and time vary with the run; without them a line equals what Error and Ev
            // build.
            j.erase("f");
            j.erase("t");
            out.push_back(j);
        }
        // The sink's text is never cleared; moving the offset to its end is what forgets the
        // lines.
        read = sink.Memory().size();
        return out;
    }
    static nlohmann::json Error(const std::string& msg) { return {{"log", "error"}, {"msg", msg}}; }
    static nlohmann::json Ev(const char* name) { return {{"ev", name}}; }

    engine::TraceSink sink;
    size_t read = 0;
};

TEST_F(MissingManagers, WithoutUIManagerCompletionStoresTheProgressAndFailureStopsAfterItsEvent) {
    const char* level = R"({"name": "L", "objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "LevelManager", "components": [{"type": "LevelManager"}]}
    ]})";
    game_test::GameWorld world({level, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty});
    world.Settings().SetInt("TotalSceneCount", 6);
    world.Open();
    world.Frames(1);
    // Drops the start-up lines, so the next Take holds only what the completion caused.
    Take();

    GameManager::Instance()->LevelComplete();
    // 1.5 s at 60 frames a second, beyond the 1 s the panels wait, so a late panel or load would
    // still show in the list.
    world.Frames(90);
    EXPECT_EQ(Take(), (std::vector<nlohmann::json>{Ev("GameManager.OnLevelComplete"), Error("No instance of UIManager found!")}));
    // No index is stored beforehand, so the progress counts from the first level, 4 by default: 4
    // + 1 = 5, still below the 6 scenes.
    EXPECT_EQ(world.Settings().GetInt("LastPlayedSceneIndex"), 5) << "advanced all the same";

    GameManager::Instance()->LevelFail();
    world.Frames(90);
    EXPECT_EQ(Take(), (std::vector<nlohmann::json>{Ev("GameManager.OnLevelFail"), Error("No instance of UIManager found!")}));
    // A reload would also leave index 0 active; the list above, which has no load line, is what
    // rules one out.
    EXPECT_EQ(world.rt().ActiveSceneBuildIndex(), 0);
}

TEST_F(MissingManagers, OverlayWithoutManagersNeverSubscribesButTheStartScreenStillGivesWay) {
    game_test::GameWorld world({game_test::GameContentFile("scenes/overlay.json")}, true);
    world.Open();
    world.Frames(1);
    const std::vector<nlohmann::json> atStart = Take();
    // Counts this one message instead of comparing the whole list, so other start-up lines do not
    // matter.
    EXPECT_EQ(std::count(atStart.begin(), atStart.end(), Error("No instance of UIManager found!")), 3)
        << "the complete panel, the fail panel and the hurt flash";

    world.Get<game::ui::LevelStartPanel>("Overlay/Canvas/StartPanel")->LevelStart();
    // No frame has run since the call, so the error comes from LevelStart itself, and the swap of
    // the screens checked below happens within the same call.
    EXPECT_EQ(Take(), (std::vector<nlohmann::json>{Error("No instance of GameManager found!")}));
    EXPECT_FALSE(world.Object("Overlay/Canvas/StartPanel/Group")->ActiveInHierarchy());
    EXPECT_TRUE(world.Object("Overlay/Canvas/ScorePanel")->ActiveInHierarchy());
    // The score panel was inactive until LevelStart showed it, so its own error comes a frame
    // after that and is not among the three above.
    world.Frames(1);
    EXPECT_EQ(Take(), (std::vector<nlohmann::json>{Error("No instance of UIManager found!")})) << "the score panel's first frame";
    EXPECT_EQ(world.Get<engine::TextLabel>("Overlay/Canvas/ScorePanel")->Text(), "$0");
}

TEST_F(MissingManagers, CarWithoutGameManagerOrRoadIsReportedAndNeverMoves) {
    const char* level = R"({"name": "L", "objects": [
      {"name": "Car", "components": [{"type": "PathFollowController"}],
       "children": [{"name": "Steering", "components": [{"type": "RunnerController"}]}]}
    ]})";
    game_test::GameWorld world({level});
    world.Open();
    world.Frames(1);
    // The order and the repeats count: the GameManager error must come twice, with the missing
    // road in between.
    EXPECT_EQ(Take(), (std::vector<nlohmann::json>{Error("No instance of GameManager found!"),
                                                   Error("No reference of RoadPath found in Car!"),
                                                   Error("No instance of GameManager found!")}));
    auto* car = world.Get<game::controllers::PathFollowController>("Car");
    // Called by hand, since no GameManager is there to announce a start.
    car->StartFollowing();
    world.Frames(30);
    EXPECT_EQ(car->transform().Position(), engine::Vec3(0, 0, 0));
    // Half a second of frames adds nothing: the missing references are reported once, not every
    // frame.
    EXPECT_EQ(Take(), std::vector<nlohmann::json>{});
}

}  // namespace
