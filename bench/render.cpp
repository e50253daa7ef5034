// CPU cost of the renderer's own frame work for a scene of about 300 objects (boxes sharing a
// material with per-object colours, cars with decal blocks and two-slot wheels, a road ribbon,
// billboards, world and screen text, UI quads).
//   BM_FrameSubmission: Submit for every object and EndFrame's sorting, batching and packing,
//     on a renderer without a context, so no GL driver time is counted.
//   BM_FrameWithGl: the same plus the GL calls, on the offscreen context. With llvmpipe the
//     driver shades vertices on the calling thread, so this mostly measures Mesa.
//   BM_SpraySubmission: the particles of three paint gates alone (Draw of each system and the plan).
//   BM_LevelViewSubmission/N: the busiest view of the game's level at build index N (the autoplayed
//     frame with the most draw calls, found by a first pass over the level): every drawable's
//     Draw, the canvases, Submit and the plan, as the Render stage runs them, without the GL
//     calls. BM_LevelViewWithGl/N: the same frame drawn.
// Counters: draw calls, items and triangles per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The engine's headers come before any glm header: engine/core/math.h sets glm's options, and a
// glm header seen first would build glm types with a different calling convention.
#include "engine/graphics/render_service.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"

#include <glm/ext/matrix_transform.hpp>

using namespace engine;

namespace {

struct Scene {
    std::unique_ptr<platform::GlSurface> surface;
    Renderer renderer;
    std::unique_ptr<Mesh> box, body, wheel, road;
    std::unique_ptr<Material> boxMat, bodyMat, tyreMat, rimMat, roadMat;
    std::unique_ptr<Texture> decal, spark;
    std::vector<PropertyBlock> boxBlocks, carBlocks;
    std::vector<Mat4> boxWorld, carWorld, wheelWorld;
    bool ok = false;

    explicit Scene(bool withGl) {
        std::string error;
        if (withGl) {
            surface = platform::CreateOffscreenSurface(720, 1280, &error);
            if (!surface || !renderer.Init(&error)) return;
        }
        box = std::make_unique<Mesh>(primitives::Box());
        body = std::make_unique<Mesh>(primitives::RoundedBox({1.6f, 0.6f, 3.2f}, 0.25f, 3));
        wheel = std::make_unique<Mesh>(primitives::Wheel(0.35f, 0.3f));
        std::vector<Vec3> pts;
        for (int i = 0; i < 200; ++i) pts.push_back({std::sin(float(i) * 0.05f) * 6, 0, float(i)});
        road = std::make_unique<Mesh>(primitives::Ribbon(pts, 6));
        boxMat = std::make_unique<Material>("Lit");
        bodyMat = std::make_unique<Material>("Lit");
        tyreMat = std::make_unique<Material>("Lit");
        rimMat = std::make_unique<Material>("Lit");
        roadMat = std::make_unique<Material>("Lit");
        decal = Texture::Solid("decal", {1, 1, 0, 1});
        spark = Texture::Solid("spark", {1, 1, 1, 1});
        boxBlocks.resize(200);
        for (int i = 0; i < 200; ++i) {
            boxBlocks[size_t(i)].SetColor("_Color", {float(i % 7) / 7, float(i % 5) / 5, 0.5f, 1});
            boxWorld.push_back(glm::translate(Mat4(1), Vec3(float(i % 2 ? 5 : -5), 0.5f, float(i))));
        }
        carBlocks.resize(16);
        for (int i = 0; i < 16; ++i) {
            carBlocks[size_t(i)].SetColor("_Color", {1, 0.2f, 0.2f, 1});
            carBlocks[size_t(i)].SetTexture("_DecalTex", decal.get());
            carBlocks[size_t(i)].SetColor("_DecalColor", {1, 1, 1, 1});
            const Mat4 car = glm::translate(Mat4(1), Vec3(float(i % 2) * 3 - 1.5f, 0.65f, float(i) * 8 + 5));
            carWorld.push_back(car);
            for (int w = 0; w < 4; ++w)
                wheelWorld.push_back(glm::translate(car, Vec3(w % 2 ? 0.8f : -0.8f, -0.3f, w / 2 ? 1.0f : -1.0f)));
        }
        ok = true;
    }

    // Without a context the renderer has no default font, so world and screen text are skipped
    // there; they are a handful of quads either way.
    void SubmitAll() {
        Renderer& r = renderer;
        r.BeginFrame(720, 1280, {0.5f, 0.7f, 0.9f, 1});
        const Vec3 cam{0, 4, -8};
        r.SetCamera(ViewFromPose(cam, QuatFromEuler({15, 0, 0})), PerspectiveLH(60, 720.0f / 1280, 0.1f, 300), cam);
        r.Submit(road.get(), Mat4(1), roadMat.get());
        for (size_t i = 0; i < boxWorld.size(); ++i) r.Submit(box.get(), boxWorld[i], boxMat.get(), &boxBlocks[i]);
        const Material* wheelMats[2] = {tyreMat.get(), rimMat.get()};
        for (size_t i = 0; i < carWorld.size(); ++i) r.Submit(body.get(), carWorld[i], bodyMat.get(), &carBlocks[i]);
        for (const Mat4& w : wheelWorld) r.Submit(wheel.get(), w, wheelMats, 2);
        for (int i = 0; i < 30; ++i)
            r.SubmitBillboard({float(i % 3) - 1, 0.5f, float(i) * 0.3f}, {0.4f, 0.4f}, float(i * 12), spark.get(),
                              {0, 0, 1, 1}, {1, 0.6f, 0.2f, 0.8f}, BlendMode::Additive);
        TextStyle st;
        for (int i = 0; i < 4; ++i) r.SubmitWorldText("$1,250", {0, 2, float(i) * 10}, nullptr, 0.5f, st);
        st.pixelSize = 48;
        r.SubmitText("SCORE 1234", {360, 1200}, st);
        r.SubmitUIQuad({60, 60, 600, 40}, {0, 0, 1, 1}, nullptr, {0, 0, 0, 0.5f});
        r.SubmitUIQuad({60, 60, 600, 40}, {0, 0, 1, 1}, nullptr, {1, 0.8f, 0, 1}, 0.6f);
    }
};

void Report(benchmark::State& state, const Renderer& r) {
    const RenderStats st = r.LastFrameStats();
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["items"] = st.items;
    state.counters["triangles"] = st.triangles;
}

void BM_FrameSubmission(benchmark::State& state) {
    static Scene s(false);
    for (auto _ : state) {
        s.SubmitAll();
        s.renderer.EndFrame();
    }
    Report(state, s.renderer);
}
BENCHMARK(BM_FrameSubmission)->Unit(benchmark::kMicrosecond);

void BM_FrameWithGl(benchmark::State& state) {
    static Scene s(true);
    if (!s.ok) {
        state.SkipWithError("no GLES 3.0 context");
        return;
    }
    for (auto _ : state) {
        s.SubmitAll();
        s.renderer.EndFrame();
        state.PauseTiming();
        benchmark::DoNotOptimize(s.renderer.ReadPixels(0, 0, 1, 1));  // lets the rasteriser finish untimed
        state.ResumeTiming();
    }
    Report(state, s.renderer);
}
BENCHMARK(BM_FrameWithGl)->Unit(benchmark::kMicrosecond);

// Fifteen paint sprays as three paint gates hold them (alpha-blended soft dots of one colour fading
// out, about a hundred particles each) seen from down the road: every system's Draw and the plan,
// on a renderer without a context. The particles' share of the busiest level view, alone.
void BM_SpraySubmission(benchmark::State& state) {
    Runtime rt{RuntimeConfig{}};
    Renderer r;
    std::vector<ParticleSystem*> sprays;
    const Color paint{0.9f, 0.2f, 0.6f, 1};
    for (int i = 0; i < 15; ++i) {
        GameObject* o = rt.CreateObject("Spray");
        o->SetActive(false);
        o->transform().SetPosition({float(i % 5) * 2 - 4, 0.5f, float(i / 5) * 40 + 20});
        o->transform().SetEulerAngles({-60, 0, 0});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->Main().startLifetime = FloatRange(0.6f, 0.9f);
        ps->Main().startSpeed = FloatRange(5, 6.5f);
        ps->Main().startSize = FloatRange(0.6f, 1.0f);
        ps->Main().maxParticles = 240;
        ps->Main().SetStartColor(paint);
        ps->Emission().rateOverTime = 130;
        ps->Shape().angle = 16;
        ps->Shape().radius = 0.1f;
        ps->ColorOverLifetimeModule().SetColor(Gradient({{paint, 0}, {paint, 1}}, {{1, 0}, {0, 1}}));
        o->SetActive(true);
        for (int f = 0; f < 120; ++f) ps->Simulate(1.0f / 60);
        sprays.push_back(ps);
    }
    DrawContext ctx;
    ctx.cameraPosition = {0, 4, -8};
    ctx.cameraRotation = QuatFromEuler({12, 0, 0});
    ctx.view = ViewFromPose(ctx.cameraPosition, ctx.cameraRotation);
    ctx.proj = PerspectiveLH(60, 720.0f / 1280, 0.1f, 300);
    for (auto _ : state) {
        r.BeginFrame(720, 1280, {0.5f, 0.7f, 0.9f, 1});
        r.SetCamera(ctx.view, ctx.proj, ctx.cameraPosition);
        for (ParticleSystem* ps : sprays) ps->Draw(r, ctx);
        r.EndFrame();
    }
    Report(state, r);
}
BENCHMARK(BM_SpraySubmission)->Unit(benchmark::kMicrosecond);

// A level played by the autoplayer up to its busiest view, on an offscreen context.
struct LevelView {
    std::unique_ptr<platform::GlSurface> surface;
    std::unique_ptr<Runtime> rt;
    RenderService* render = nullptr;
    std::string error;
    double at = 0;  // seconds into the level

    // Plays the level from its load; with `stopAt` >= 0 stops after that many frames, otherwise
    // plays it through and returns the frame with the most draw calls (sampled every 10 frames).
    int Play(int buildIndex, int stopAt) {
        rt.reset();
        RuntimeConfig cfg;
        cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
        cfg.rendering = true;
        rt = std::make_unique<Runtime>(cfg);
        render = &rt->Get<RenderService>();
        render->SetScreenSize(720, 1280);
        rt->GetInput().SetScreenSize(720, 1280);
        std::vector<std::string> errors;
        if (!render->Attach(&error) || !rt->LoadBuildList(&errors)) return -1;
        if (buildIndex >= rt->SceneCount()) {
            error = "no level at build index " + std::to_string(buildIndex);
            return -1;
        }
        rt->Settings().SetInt("FirstTimePlaying", 1);
        rt->Settings().SetInt("LastPlayedSceneIndex", buildIndex);
        if (!rt->LoadSceneNow(0, LoadMode::Single, &errors)) return -1;
        game::autoplay::Autoplay autoplay;
        constexpr float kDt = 1.0f / 60.0f;
        int busiest = -1, most = -1;
        for (int f = 0; f < 90 * 60; ++f) {
            if (f == stopAt) return f;
            if (f > 60 && rt->ActiveSceneBuildIndex() != buildIndex) break;  // the next level loads
            const bool sample = f % 10 == 0;
            render->SetDrawing(sample);
            autoplay(*rt, double(f) * kDt);
            rt->Frame(kDt, double(f) * kDt);
            if (sample && render->LastStats().drawCalls > most) {
                most = render->LastStats().drawCalls;
                busiest = f + 1;
            }
        }
        return busiest;
    }

    bool Open(int buildIndex) {
        surface = platform::CreateOffscreenSurface(720, 1280, &error);
        if (!surface) return false;
        const int busiest = Play(buildIndex, -1);
        if (busiest < 0 || Play(buildIndex, busiest) < 0) return false;
        at = double(busiest) / 60.0;
        render->SetDrawing(true);
        return true;
    }
};

// The level last opened, kept for the next run of the same level: the library calls a benchmark
// several times (to settle its iteration count, then once per repetition), and playing a level to
// its busiest view takes far longer than timing it.
std::unique_ptr<LevelView> g_view;
int g_opened = -1;

LevelView* OpenedLevel(int buildIndex, std::string* error) {
    std::unique_ptr<LevelView>& view = g_view;
    int& opened = g_opened;
    if (view && opened == buildIndex) return view.get();
    view.reset();  // one runtime at a time
    opened = -1;
    auto v = std::make_unique<LevelView>();
    if (!v->Open(buildIndex)) {
        *error = v->error;
        return nullptr;
    }
    view = std::move(v);
    opened = buildIndex;
    return view.get();
}

void LevelViewBench(benchmark::State& state, bool withGl) {
    std::string error;
    LevelView* opened = OpenedLevel(int(state.range(0)), &error);
    if (!opened) {
        state.SkipWithError(error.c_str());
        return;
    }
    LevelView& v = *opened;
    Renderer& r = *v.render->GetRenderer();
    r.SetPlanOnly(!withGl);
    for (auto _ : state) {
        v.render->DrawFrame();
        if (withGl) {
            state.PauseTiming();
            benchmark::DoNotOptimize(r.ReadPixels(0, 0, 1, 1));
            state.ResumeTiming();
        }
    }
    Report(state, r);
    state.counters["at_seconds"] = v.at;
}

void BM_LevelViewSubmission(benchmark::State& state) { LevelViewBench(state, false); }
BENCHMARK(BM_LevelViewSubmission)->ArgName("level")->DenseRange(4, 8)->Unit(benchmark::kMicrosecond);

void BM_LevelViewWithGl(benchmark::State& state) { LevelViewBench(state, true); }
BENCHMARK(BM_LevelViewWithGl)->ArgName("level")->DenseRange(4, 8)->Unit(benchmark::kMicrosecond);

}  // namespace

// The library's own main, but the kept level closes before the program's statics go.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_view.reset();
    benchmark::Shutdown();
    return 0;
}
