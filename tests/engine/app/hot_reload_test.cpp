// --hot-reload: the designer saves files under a running game. A save that loads starts the level
// again from the files (the trace shows the load and the changed object); a save that does not
// load leaves the level running and puts its errors in the log and on the screen.
#include "engine/app/game_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text/text_label.h"
#include "support/temp_content.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const char* kScene = "scenes/demo.json";
const char* kMaterial = "materials/demo_red.mat.json";

std::vector<Json> TraceLines(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(Json::parse(line));
    return out;
}

class HotReloadRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(TUNERUN_DEMO_CONTENT_DIR, dir_.Path() + "/content", fs::copy_options::recursive);
        RunOptions o;
        o.headless = true;
        o.hotReload = true;
        o.contentDir = dir_.Path() + "/content";
        o.dataDir = dir_.Path() + "/data";
        o.traceFile = dir_.Path() + "/trace.jsonl";
        o.watch = {"Box"};
        run_ = std::make_unique<GameRun>(o);
        std::string error;
        int code = 0;
        ASSERT_TRUE(run_->Setup(&error, &code)) << error;
        Frames(6);
    }
    // Enough frames for the files to be looked at again (a look every 0.2 s of game time).
    void Frames(int n = 20) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(run_->Step(run_->FrameDelta()));
    }
    void Save(const std::string& rel, const std::string& text) { dir_.Write("content/" + rel, text); }
    std::string Original(const std::string& rel) { return dir_.Read("content/" + rel); }
    // The trace lines written from frame `from` on (the run is still going: its trace is flushed
    // by reading a copy of the file written so far).
    std::vector<Json> LinesFrom(long long from) {
        run_.reset();  // closes the trace; the tests read it once, at the end
        std::vector<Json> out;
        for (const Json& j : TraceLines(dir_.Read("trace.jsonl")))
            if (j["f"].get<long long>() >= from) out.push_back(j);
        return out;
    }
    static bool Has(const std::vector<Json>& lines, const char* key, const Json& value) {
        for (const Json& j : lines)
            if (j.contains(key) && j[key] == value) return true;
        return false;
    }
    static std::vector<float> BoxX(const std::vector<Json>& lines) {
        std::vector<float> xs;
        for (const Json& j : lines)
            if (j.contains("watch")) xs.push_back(j["pos"][0].get<float>());
        return xs;
    }

    testsupport::TempDir dir_;
    std::unique_ptr<GameRun> run_;
};

TEST_F(HotReloadRun, ASavedSceneReloadsTheLevelWithTheChangedObject) {
    std::string scene = Original(kScene);
    const std::string before = "\"name\": \"Box\", \"position\": [0, 0.5, 0]";
    ASSERT_NE(scene.find(before), std::string::npos);
    scene.replace(scene.find(before), before.size(), "\"name\": \"Box\", \"position\": [2.5, 0.5, 0]");
    const long long savedAt = run_->FramesRun();
    Save(kScene, scene);
    Frames();
    EXPECT_TRUE(run_->GetRuntime().FindObject("Box")) << "the level runs";
    const auto lines = LinesFrom(savedAt);
    EXPECT_TRUE(Has(lines, "loaded", 0)) << "the level was loaded again";
    const auto xs = BoxX(lines);
    ASSERT_FALSE(xs.empty());
    EXPECT_FLOAT_EQ(xs.front(), 0) << "the box stood where it was until the reload";
    EXPECT_FLOAT_EQ(xs.back(), 2.5f) << "and stands where the saved file puts it after it";
}

TEST_F(HotReloadRun, AMaterialSaveReloadsTheLevelThatUsesIt) {
    const long long savedAt = run_->FramesRun();
    Save(kMaterial, R"({"shader": "Lit", "_Color": [0.1, 0.2, 0.9, 1]})");
    Frames();
    EXPECT_TRUE(Has(LinesFrom(savedAt), "loaded", 0));
}

// Each broken save: the file, the place the error names, and what the designer fixes it with.
struct BrokenSave {
    const char* file;
    std::string (*broken)(const std::string& original);
    const char* place;  // what the error starts with: file:json-path
    const char* named;  // the object the banner names beside it ("" when none)
};

TEST_F(HotReloadRun, ABrokenSaveKeepsTheLevelRunningAndShowsItsErrorUntilAGoodSave) {
    const BrokenSave cases[] = {
        {kMaterial, [](const std::string&) -> std::string { return R"({"shader": "Lit", "_Color": "red"})"; },
         "materials/demo_red.mat.json:$._Color", ""},
        {kScene, [](const std::string& s) { return s.substr(0, s.size() / 2); }, "scenes/demo.json:$", ""},
        {kScene,
         [](const std::string& s) {
             std::string out = s;
             const std::string at = "\"name\": \"Box\", \"position\": [0,";
             return out.replace(out.find(at), at.size(), "\"name\": \"Box\", \"position\": [\"left\",");
         },
         "scenes/demo.json:$.objects[", "Demo/Box, field position"},
    };
    for (const BrokenSave& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string original = Original(c.file);
        GameObject* box = run_->GetRuntime().FindObject("Box");
        ASSERT_TRUE(box);
        Save(c.file, c.broken(original));
        Frames();
        EXPECT_EQ(run_->GetRuntime().FindObject("Box"), box) << "the level runs on with the objects it had";
        const GameObject* text = run_->GetRuntime().FindObject("DontDestroyOnLoad/HotReloadErrors/Panel/Text");
        ASSERT_TRUE(text) << "the errors are on the screen";
        const std::string shown = text->GetComponent<TextLabel>()->Text();
        EXPECT_NE(shown.find(c.place), std::string::npos) << shown;
        if (*c.named) EXPECT_EQ(shown.rfind(c.named, 0), 0u) << "the object first: " << shown;

        Save(c.file, original);
        Frames();
        EXPECT_NE(run_->GetRuntime().FindObject("Box"), box) << "a good save loads the level again";
        EXPECT_FALSE(run_->GetRuntime().FindObject("DontDestroyOnLoad/HotReloadErrors")) << "and takes the errors off the screen";
    }
    // The log names each file and place; the screen's text is in the trace too.
    const auto lines = LinesFrom(0);
    for (const BrokenSave& c : cases) {
        bool logged = false, shown = false;
        for (const Json& j : lines) {
            if (j.contains("log") && j["log"] == "error" && j["msg"].get<std::string>().rfind(c.place, 0) == 0)
                logged = true;
            if (j.contains("text") && j["value"].get<std::string>().find(c.place) != std::string::npos) shown = true;
        }
        EXPECT_TRUE(logged) << c.place;
        EXPECT_TRUE(shown) << c.place;
    }
}

}  // namespace
}  // namespace engine
