// The game's own car in a bare scene, for the car's tests: the game's content copied into a
// throwaway folder whose only scene holds a camera behind the car, a flat light (ambient white, no
// sun, no fog, so a pixel shows its albedo as it is) and the player car prefab. With `rendering`
// it draws offscreen (with `sunlight`, under the levels' sun, on asphalt) into a GL surface of its own (tests skip where none can be made) and reads
// pixels back by world position.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/load_errors.h"
#include "engine/graphics/render_service.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/trace/trace.h"
#include "support/content_runtime.h"
#include "support/temp_content.h"

namespace car_test {

constexpr int kW = 360, kH = 640;
constexpr float kDt = 1.0f / 60;

struct Px {
    int r, g, b;
};

inline Px ToPx(const engine::Color& c) {
    auto b = [](float v) { return int(v * 255 + 0.5f); };
    return {b(c.r), b(c.g), b(c.b)};
}

inline ::testing::AssertionResult Near(const Px& got, const Px& want, int tolerance = 2) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

class CarScene {
public:
    // `camera` and `cameraEuler` place the camera in the world; the car stands at the origin
    // facing +Z. `extraObjects` are more scene objects (JSON, comma-separated) for the test.
    explicit CarScene(bool rendering, const engine::Vec3& camera = {0, 4.5f, -9}, const engine::Vec3& cameraEuler = {14, 0, 0},
                      const std::string& extraObjects = "", bool sunlight = false)
        : cameraPos_(camera), cameraEuler_(cameraEuler) {
        trace_.OpenInMemory();
        engine::TraceSink::SetCurrent(&trace_);
        namespace fs = std::filesystem;
        fs::copy(TUNERUN_CONTENT_DIR, dir_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        auto v = [](const engine::Vec3& p) {
            return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
        };
        dir_.Write("scenes/car_test.json",
                   R"({"name": "CarTest", "objects": [
  {"name": "Camera", "position": )" + v(camera) + R"(, "rotation": )" + v(cameraEuler) + R"(,
   "components": [{"type": "Camera", "_clearColor": [0, 0, 0.5, 1]}]},
  )" + std::string(sunlight ? R"({"name": "Sun", "rotation": [50, 55, 0], "components": [{"type": "Light"}]},
  {"name": "Ground", "position": [0, -0.02, 0], "components": [{"type": "MeshRenderer", "_parts": [{"shape": "plane", "size": [60, 1, 60]}], "_materials": ["materials/asphalt.mat.json"]}]},)"
                                            : R"({"name": "Sun", "components": [{"type": "Light", "_intensity": 0, "_ambient": [1, 1, 1, 1], "_fog": false}]},)") + R"(
  {"prefab": "prefabs/player_car.json", "name": "PlayerCar"})" +
                       (extraObjects.empty() ? "" : ",\n" + extraObjects) + "\n]}");
        dir_.Write("build.json", R"(["scenes/car_test.json"])");

        if (rendering) {
            std::string error;
            surface_ = engine::platform::CreateOffscreenSurface(kW, kH, &error);
            if (!surface_) {
                skip_ = "no GLES 3.0 context: " + error;
                return;
            }
        }
        engine::RuntimeConfig config{dir_.Path()};
        config.rendering = rendering;
        rt_ = std::make_unique<engine::Runtime>(config);
        if (rendering) {
            std::string error;
            auto& rs = rt_->Get<engine::RenderService>();
            if (!rs.Attach(&error) && !rs.Attached()) {
                skip_ = "the renderer could not start: " + error;
                return;
            }
            rs.SetScreenSize(kW, kH);
            rt_->GetInput().SetScreenSize(kW, kH);
        }
        std::vector<std::string> errors;
        EXPECT_TRUE(rt_->LoadBuildList(&errors));
        EXPECT_TRUE(rt_->LoadSceneNow(0, engine::LoadMode::Single, &errors)) << (errors.empty() ? "" : errors[0]);
        // The car's smoke, flames and speed lines are not what these tests look at: their particles
        // would cross the pixels read back and spawn as they please.
        for (const char* effects : {"CarTest/PlayerCar/Steering/Model/Effects", "CarTest/PlayerCar/SpeedLines"})
            if (engine::GameObject* o = rt_->FindObject(effects)) o->SetActive(false);
    }

    ~CarScene() {
        rt_.reset();  // the objects' last hooks may still write to the trace
        if (engine::TraceSink::Current() == &trace_) engine::TraceSink::SetCurrent(nullptr);
    }

    // The trace so far, one parsed JSON object per line.
    std::vector<nlohmann::json> TraceLines() const { return testsupport::ParseJsonLines(trace_.Memory()); }

    // Why the test cannot draw ("" when it can).
    const std::string& SkipReason() const { return skip_; }
    engine::Runtime& rt() { return *rt_; }
    const std::string& ContentDir() const { return dir_.Path(); }

    // "Build/Body/Shell": an object below the car's Build object (or a full path with "/" first).
    engine::GameObject* Car(const std::string& below) const {
        return rt_->FindObject("CarTest/PlayerCar/Steering/Model/Build" + (below.empty() ? "" : "/" + below));
    }
    template <class T>
    T* CarGet(const std::string& below) const {
        engine::GameObject* o = Car(below);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* Asset(const std::string& rel) {
        engine::LoadErrors errors;
        return dynamic_cast<T*>(rt_->Assets().Load(rel, errors, "test"));
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt_->Frame(kDt);
    }

    // The last frame drawn.
    std::vector<uint8_t> Pixels() const { return rt_->Get<engine::RenderService>().GetRenderer()->ReadPixels(0, 0, kW, kH); }

    // Where a world point lands in the frame, in pixels from the bottom-left.
    engine::Vec2 ScreenOf(const engine::Vec3& world) const {
        const engine::Vec4 c = engine::PerspectiveLH(60, float(kW) / float(kH), 0.3f, 600) *
                               engine::ViewFromPose(cameraPos_, engine::QuatFromEuler(cameraEuler_)) * engine::Vec4(world, 1);
        return {(c.x / c.w * 0.5f + 0.5f) * float(kW), (c.y / c.w * 0.5f + 0.5f) * float(kH)};
    }
    Px PixelAt(const std::vector<uint8_t>& px, const engine::Vec3& world) const {
        const engine::Vec2 s = ScreenOf(world);
        const int x = std::clamp(int(s.x), 0, kW - 1), y = std::clamp(int(s.y), 0, kH - 1);
        const uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    Px PixelAt(const engine::Vec3& world) const { return PixelAt(Pixels(), world); }

    // Saves the last frame beside the build's tunerun (screenshots/), for a look by eye.
    std::string Save(const std::string& name) const {
        const std::filesystem::path dir = std::filesystem::path(TUNERUN_EXE).parent_path() / "screenshots";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / name).string();
        std::string error;
        EXPECT_TRUE(engine::WritePng(path, kW, kH, Pixels(), &error)) << error;
        return path;
    }

private:
    testsupport::TempDir dir_;
    engine::TraceSink trace_;
    engine::Vec3 cameraPos_, cameraEuler_;
    std::unique_ptr<engine::platform::GlSurface> surface_;
    std::unique_ptr<engine::Runtime> rt_;
    std::string skip_;
};

#define SKIP_WITHOUT_GL(scene) \
    if (!(scene).SkipReason().empty()) GTEST_SKIP() << (scene).SkipReason()

}  // namespace car_test
