// The steered car as the player sees it: the player car prefab drawn offscreen by a camera
// behind it, once at the start and once held right to the edge of the band. The red body must
// move to the right of the frame. The two frames are written as PNGs beside the build's tunerun
// (screenshots/), for a look by eye; they are not part of the sources. Skipped without GL.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/load_errors.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/render_service.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "engine/render/png_writer.h"
#include "engine/runtime/runtime.h"
#include "game/controllers/runner_controller.h"

namespace {

constexpr int kW = 360, kH = 640;
constexpr float kDt = 1.0f / 60;

struct RedPixels {
    int count = 0;
    float meanX = 0;  // as a fraction of the frame's width
};

// The body's paint, lit: clearly red, whatever the sun does to it. The sky, the glass, the
// tyres and the lights are not.
RedPixels FindRed(const std::vector<uint8_t>& px) {
    RedPixels red;
    double sumX = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
            if (p[0] > 90 && p[0] > 2 * p[1] && p[0] > 2 * p[2]) {
                ++red.count;
                sumX += x;
            }
        }
    if (red.count) red.meanX = float(sumX / red.count) / float(kW - 1);
    return red;
}

std::string SaveBesideTheBuild(const std::string& name, const std::vector<uint8_t>& px) {
    const std::filesystem::path dir = std::filesystem::path(TUNERUN_EXE).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    std::string error;
    EXPECT_TRUE(engine::WritePng(path, kW, kH, px, &error)) << error;
    return path;
}

}  // namespace

TEST(RunnerScreenshot, SteeredCarMovesToItsSideOfTheFrame) {
    std::string error;
    std::unique_ptr<engine::platform::GlSurface> surface = engine::platform::CreateOffscreenSurface(kW, kH, &error);
    if (!surface) GTEST_SKIP() << "no GLES 3.0 context: " << error;

    engine::RuntimeConfig config{TUNERUN_CONTENT_DIR};
    config.rendering = true;
    engine::Runtime rt{config};
    auto& rs = rt.Get<engine::RenderService>();
    if (!rs.Attach(&error) && !rs.Attached()) GTEST_SKIP() << "the renderer could not start: " << error;
    rs.SetScreenSize(kW, kH);
    rt.GetInput().SetScreenSize(kW, kH);

    engine::GameObject* camera = rt.CreateObject("Camera");
    camera->transform().SetPosition({0, 5, -16});
    camera->transform().SetEulerAngles({12, 0, 0});
    camera->AddComponent<engine::Camera>();
    engine::GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<engine::Light>();

    engine::LoadErrors errors;
    engine::GameObject* prefab = rt.LoadPrefab("prefabs/player_car.json", errors, "test");
    ASSERT_NE(prefab, nullptr) << (errors.Empty() ? "" : errors.list[0]);
    engine::GameObject* car = rt.Instantiate(*prefab);
    auto* runner = car->transform().Find("Steering")->gameObject().GetComponent<game::controllers::RunnerController>();
    ASSERT_NE(runner, nullptr);

    rt.Frame(kDt);
    const std::vector<uint8_t> centred = rs.GetRenderer()->ReadPixels(0, 0, kW, kH);
    runner->EnableControl();
    rt.GetInput().FeedKey(engine::Key::Right, true);
    for (int i = 0; i < 60; ++i) rt.Frame(kDt);
    const std::vector<uint8_t> steered = rs.GetRenderer()->ReadPixels(0, 0, kW, kH);
    // Drawn at the edge of the band and leaning right (yaw 1.5, roll -3 read back as 357).
    const engine::Transform* model = car->transform().Find("Steering/Model");
    EXPECT_EQ(model->Parent()->LocalPosition().x, 3.0f);
    EXPECT_NEAR(model->LocalEulerAngles().y, 1.5f, 0.02f);
    EXPECT_NEAR(model->LocalEulerAngles().z, 357.0f, 0.02f);
    EXPECT_EQ(rs.GetRenderer()->TakeGlErrors(), "");
    const std::string where = SaveBesideTheBuild("runner_centred.png", centred) + ", " +
                              SaveBesideTheBuild("runner_steered_right.png", steered);

    const RedPixels before = FindRed(centred), after = FindRed(steered);
    SCOPED_TRACE(where);
    ASSERT_GT(before.count, 1000) << "the car's body is in view";
    EXPECT_NEAR(before.meanX, 0.5f, 0.03f);
    // X = 3 at 16 units from the camera is about 0.6 of the way from the middle to the edge of
    // this narrow portrait frame; the whole car stays in view.
    EXPECT_GT(after.meanX, 0.75f);
    EXPECT_LT(after.meanX, 0.85f);
    EXPECT_GT(after.count, before.count * 8 / 10) << "still in view";
}
