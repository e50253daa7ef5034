// SceneUtils: loads are asked for at once (a `load` trace line) and applied at the start of the
// next frame; a reload takes the active scene, never an added one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/trace/trace.h"
#include "support/temp_content.h"
#include "tools/helpers/scene_utils.h"

using tools::helpers::SceneUtils;

TEST(SceneUtilsTest, LoadsByIndexAndModeAndReloadsTheActiveScene) {
    testsupport::TempDir dir;
    dir.Write("build.json", R"(["scenes/a.json", "scenes/b.json"])");
    dir.Write("scenes/a.json", R"({"name": "A", "objects": []})");
    dir.Write("scenes/b.json", R"({"name": "B", "objects": []})");
    engine::TraceSink sink;
    sink.OpenInMemory();
    engine::TraceSink::SetCurrent(&sink);
    engine::Runtime rt{engine::RuntimeConfig{dir.Path()}};
    std::vector<std::string> errors;
    ASSERT_TRUE(rt.LoadBuildList(&errors));
    ASSERT_TRUE(rt.LoadSceneNow(0, engine::LoadMode::Single, &errors));

    SceneUtils::LoadSpecificScene(1);
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 0);  // not before the next frame
    rt.Frame(1.0f / 60);
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 1);

    SceneUtils::LoadSpecificScene(0, engine::LoadMode::Additive);
    rt.Frame(1.0f / 60);
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 1);
    EXPECT_EQ(rt.LoadedScenes().size(), 2u);

    SceneUtils::ReloadScene();
    rt.Frame(1.0f / 60);
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 1);
    ASSERT_EQ(rt.LoadedScenes().size(), 1u);  // the single load took the added scene away
    engine::TraceSink::SetCurrent(nullptr);

    std::string loads;
    const std::string& m = sink.Memory();
    for (size_t at = m.find("\"load\":"); at != std::string::npos; at = m.find("\"load\":", at + 1))
        loads += m.substr(at, m.find('}', at) - at) + "\n";
    EXPECT_EQ(loads,
              "\"load\":1,\"mode\":\"single\"\n"
              "\"load\":0,\"mode\":\"additive\"\n"
              "\"load\":1,\"mode\":\"single\"\n");
}
