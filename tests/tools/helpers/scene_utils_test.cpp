// SceneUtils: loads are asked for at once (a `load` trace line) and applied at the start of the
// next frame; a reload takes the active scene, never an added one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"
#include "tools/helpers/scene_utils.h"

using tools::helpers::SceneUtils;

TEST(SceneUtilsTest, LoadsByIndexAndModeAndReloadsTheActiveScene) {
    testsupport::ContentRuntime content;
    content.Write("scenes/a.json", R"({"name": "A", "objects": []})");
    content.Write("scenes/b.json", R"({"name": "B", "objects": []})");
    engine::Runtime& rt = content.Start({"scenes/a.json", "scenes/b.json"});
    ASSERT_EQ(content.Load(0), std::vector<std::string>{});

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

    EXPECT_EQ(testsupport::LinesOf(content.TraceLines(), "load"), nlohmann::json::parse(R"([
        {"load": 1, "mode": "single"},
        {"load": 0, "mode": "additive"},
        {"load": 1, "mode": "single"}])"));
}
