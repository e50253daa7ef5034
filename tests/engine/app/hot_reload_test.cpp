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
#include "engine/graphics/mesh_renderer.h"
#include "engine/runtime/test_types.h"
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
    const GameObject* ErrorsOnScreen() { return run_->GetRuntime().FindObject("Survivors/HotReloadErrors/Panel/Text"); }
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
        const GameObject* text = run_->GetRuntime().FindObject("Survivors/HotReloadErrors/Panel/Text");
        ASSERT_TRUE(text) << "the errors are on the screen";
        const std::string shown = text->GetComponent<TextLabel>()->Text();
        EXPECT_NE(shown.find(c.place), std::string::npos) << shown;
        if (*c.named) {
            EXPECT_EQ(shown.rfind(c.named, 0), 0u) << "the object first: " << shown;
        }

        Save(c.file, original);
        Frames();
        EXPECT_NE(run_->GetRuntime().FindObject("Box"), box) << "a good save loads the level again";
        EXPECT_FALSE(run_->GetRuntime().FindObject("Survivors/HotReloadErrors")) << "and takes the errors off the screen";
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


// An editor that saves in place can leave a broken file between the reload's check and its load:
// the load fails, and the level goes on with its errors on the screen (it once ended the run).
TEST_F(HotReloadRun, AFileThatBreaksBetweenTheCheckAndTheLoadKeepsTheLevelRunning) {
    GameObject* box = run_->GetRuntime().FindObject("Box");
    std::vector<std::string> errors;
    ASSERT_TRUE(run_->GetRuntime().ReloadContent(&errors)) << "the check passes, and the load is queued";
    const std::string scene = Original(kScene);
    Save(kScene, scene.substr(0, scene.size() / 2));
    Frames();
    EXPECT_EQ(run_->GetRuntime().FindObject("Box"), box) << "the level runs on with the objects it had";
    ASSERT_TRUE(ErrorsOnScreen());
    EXPECT_NE(ErrorsOnScreen()->GetComponent<TextLabel>()->Text().find("scenes/demo.json:$"), std::string::npos);
    Save(kScene, scene);
    Frames();
    EXPECT_NE(run_->GetRuntime().FindObject("Box"), box);
    EXPECT_FALSE(ErrorsOnScreen());
}

// Only the files the game uses are watched: a save elsewhere in the folder leaves the level alone,
// and a file the level names but which was missing reloads it when it comes.
TEST_F(HotReloadRun, OnlyFilesTheGameNamesAreWatchedMissingOnesToo) {
    GameObject* box = run_->GetRuntime().FindObject("Box");
    Save("notes/unrelated.json", "{}");
    Save("materials/unused.mat.json", R"({"shader": "Lit"})");
    Frames();
    EXPECT_EQ(run_->GetRuntime().FindObject("Box"), box);

    std::string scene = Original(kScene);
    const std::string red = "materials/demo_red.mat.json";
    scene.replace(scene.find(red), red.size(), "materials/blue.mat.json");
    Save(kScene, scene);
    Frames();
    ASSERT_TRUE(ErrorsOnScreen()) << "the scene names a material that is not there yet";
    Save("materials/blue.mat.json", R"({"shader": "Lit", "_Color": [0, 0, 1, 1]})");
    Frames();
    EXPECT_FALSE(ErrorsOnScreen()) << "the material came, and the level loaded with it";
    EXPECT_NE(run_->GetRuntime().FindObject("Box"), box);
}

// Reload after reload, the old level's assets and prefab templates go with it: the objects (the
// templates among them) stay as many as after the first reloads. Broken saves in between free
// what their check read as well.
TEST_F(HotReloadRun, ManyReloadsKeepAsManyObjectsAsOne) {
    Save("prefabs/crate.json", R"({"name": "Crate", "components": [{"type": "MeshRenderer",
        "_parts": [{"shape": "box"}], "_materials": ["materials/demo_red.mat.json"]}]})");
    std::string scene = Original(kScene);
    scene.replace(scene.find("\"objects\": ["), 12, R"("objects": [{"prefab": "prefabs/crate.json"}, )");
    Save(kScene, scene);
    Frames();
    ASSERT_TRUE(run_->GetRuntime().FindObject("Crate"));
    const std::string material = Original(kMaterial);
    size_t settled = 0;
    for (int i = 0; i < 12; ++i) {
        Save(kMaterial, i % 3 == 2 ? R"({"shader": "Lit", "_Color": "red"})" : material + std::string(size_t(i), ' '));
        Frames();
        ASSERT_TRUE(run_->GetRuntime().FindObject("Box"));
        if (i == 3) settled = run_->GetRuntime().AllObjects().size();
    }
    Save(kMaterial, material);
    Frames();
    EXPECT_EQ(run_->GetRuntime().AllObjects().size(), settled);
}

}  // namespace

// A component that keeps its object across loads, as a singleton with "_dontDestroyOnLoad" does.
class KeptAcrossLoads : public Component {
public:
    static void Describe(TypeBuilder<KeptAcrossLoads>&) {}

protected:
    void OnCreated() override { runtime().KeepAcrossSceneLoads(&gameObject()); }
};
TUNERUN_COMPONENT(KeptAcrossLoads, "KeptAcrossLoads");

namespace {

// An object that survives loads may hold what was loaded before it was kept: a reload does not
// free that, though it frees the rest of the old level (the sanitizer build reads the kept data
// asset after many reloads).
TEST(HotReloadSurvivors, WhatAKeptObjectHoldsOutlivesTheReloads) {
    testsupport::TempDir dir;
    dir.Write("content/build.json", R"(["scenes/s.json"])");
    dir.Write("content/data/a.json", R"({"type": "TestSO", "_value": 7})");
    const std::string scene = R"({"name": "S", "objects": [{"name": "Level"},
        {"name": "Keeper", "components": [{"type": "Holder", "_data": "data/a.json"}, {"type": "KeptAcrossLoads"}]}]})";
    dir.Write("content/scenes/s.json", scene);
    RunOptions o;
    o.headless = true;
    o.hotReload = true;
    o.contentDir = dir.Path() + "/content";
    o.dataDir = dir.Path() + "/data";
    GameRun run(o);
    std::string error;
    int code = 0;
    ASSERT_TRUE(run.Setup(&error, &code)) << error;
    const auto* keeper = run.GetRuntime().FindObject("Survivors/Keeper")->GetComponent<datatests::Holder>();
    ASSERT_TRUE(keeper && keeper->_data);
    for (int i = 0; i < 6; ++i) {
        dir.Write("content/data/a.json", R"({"type": "TestSO", "_value": )" + std::to_string(10 + i) + "}");
        for (int f = 0; f < 20; ++f) ASSERT_TRUE(run.Step(run.FrameDelta()));
    }
    EXPECT_EQ(keeper->_data->_value, 7) << "the first keeper still reads the asset it was made with";
}

}  // namespace
}  // namespace engine
