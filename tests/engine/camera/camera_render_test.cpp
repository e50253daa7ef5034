// The live virtual camera, seen in the pixels: two virtual cameras look at a red and a blue box;
// the one with the higher priority decides what the main camera draws, and raising the other's
// priority switches the picture. Skipped when no GLES 3.0 context can be made.
#include <gtest/gtest.h>

#include "engine/camera/virtual_camera.h"
#include "engine/graphics/render_service.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "engine/runtime/runtime.h"
#include "support/temp_content.h"

using namespace engine;

namespace {

// Runs a whole Runtime on an offscreen GL surface, from content files written to a temporary
// directory to pixels read back from the renderer. The scene's only difference between its two
// virtual cameras, apart from the box each follows, is the priority, so the colour at the centre
// of the picture tells which one is live. One frame is drawn and read for each state.
constexpr int kW = 90, kH = 160;

// The boxes stand 40 units apart and each camera sits 6 in front of its own, so its box covers the
// centre. The cut style matters: with a timed blend, the single frame after the switch would still
// show the old view.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera",
   "components": [{"type": "Camera"}, {"type": "CameraBrain", "_blendStyle": "cut"}]},
  {"name": "RedBox", "position": [-20, 0, 0], "components": [{"type": "MeshRenderer",
    "_parts": [{"shape": "box", "size": [3, 3, 3]}], "_materials": ["red.mat.json"]}]},
  {"name": "BlueBox", "position": [20, 0, 0], "components": [{"type": "MeshRenderer",
    "_parts": [{"shape": "box", "size": [3, 3, 3]}], "_materials": ["blue.mat.json"]}]},
  {"name": "RedCam", "components": [{"type": "VirtualCamera", "_follow": "RedBox",
    "_body": {"followOffset": [0, 0, -6], "binding": "worldSpace"}, "_aim": "lookAt", "_lookAt": "RedBox", "_priority": 10}]},
  {"name": "BlueCam", "components": [{"type": "VirtualCamera", "_follow": "BlueBox",
    "_body": {"followOffset": [0, 0, -6], "binding": "worldSpace"}, "_aim": "lookAt", "_lookAt": "BlueBox", "_priority": 5}]}
]})";

// Four bytes a pixel, red first: row 80, column 45 gives byte (80 * 90 + 45) * 4 = 28980. The
// pointer is into px, so it must be taken again after px is reassigned.
const uint8_t* Centre(const std::vector<uint8_t>& px) { return &px[(size_t(kH / 2) * kW + kW / 2) * 4]; }

}  // namespace

TEST(CameraRender, TheHigherPriorityVirtualCameraDecidesThePicture) {
    std::string why;
    static std::unique_ptr<platform::GlSurface> surface = platform::CreateOffscreenSurface(kW, kH, &why);
    if (!surface) GTEST_SKIP() << "no GLES 3.0 context: " << why;
    testsupport::TempDir dir;
    dir.Write("build.json", R"(["scene.json"])");
    dir.Write("scene.json", kScene);
    dir.Write("red.mat.json", R"({"shader": "Unlit", "_Color": [1, 0, 0, 1]})");
    dir.Write("blue.mat.json", R"({"shader": "Unlit", "_Color": [0, 0, 1, 1]})");
    RuntimeConfig cfg;
    cfg.contentDir = dir.Path();
    cfg.rendering = true;
    // Declared after the surface and the directory, so it is destroyed before both.
    Runtime rt(cfg);
    RenderService& rs = rt.Get<RenderService>();
    ASSERT_TRUE(rs.Attach(&why)) << "the renderer could not start: " << why;
    rs.SetScreenSize(kW, kH);
    rt.GetInput().SetScreenSize(kW, kH);
    std::vector<std::string> errors;
    ASSERT_TRUE(rt.LoadBuildList(&errors));
    ASSERT_TRUE(rt.LoadSceneNow(0, LoadMode::Single, &errors)) << (errors.empty() ? "" : errors[0]);

    rt.Frame(1.0f / 60);
    std::vector<uint8_t> px = rs.GetRenderer()->ReadPixels(0, 0, kW, kH);
    EXPECT_GT(Centre(px)[0], 200);
    EXPECT_LT(Centre(px)[2], 60);

    // 20 beats RedCam's 10; BlueCam started at 5.
    rt.FindObject("BlueCam")->GetComponent<VirtualCamera>()->SetPriority(20);
    rt.Frame(1.0f / 60);
    px = rs.GetRenderer()->ReadPixels(0, 0, kW, kH);
    EXPECT_LT(Centre(px)[0], 60);
    EXPECT_GT(Centre(px)[2], 200);
}
