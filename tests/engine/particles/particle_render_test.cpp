// Particles drawn offscreen through the render service: every particle is submitted, the quads of
// one system share one draw call, a burst shows where it stands, and stretched billboards lie
// along the motion. Skipped when no GLES 3.0 context can be made.
#include <gtest/gtest.h>

#include <functional>

#include "engine/graphics/camera.h"
#include "engine/graphics/render_service.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "engine/runtime/runtime.h"

using namespace engine;

namespace {

constexpr int kW = 180, kH = 320;

// One offscreen surface for the whole binary.
platform::GlSurface* Surface(std::string* why) {
    static std::string error;
    static std::unique_ptr<platform::GlSurface> s = platform::CreateOffscreenSurface(kW, kH, &error);
    *why = error;
    return s.get();
}

struct Drawn {
    RenderStats stats;
    std::vector<uint8_t> pixels;
    bool ok = false;
    std::string why;
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * kW + size_t(x)) * 4]; }
};

// One frame of a red particle system at the origin, seen from 6 m behind it.
Drawn DrawOneFrame(const std::function<void(ParticleSystem&)>& configure) {
    Drawn d;
    if (!Surface(&d.why)) return d;
    RuntimeConfig cfg;
    cfg.rendering = true;
    Runtime rt(cfg);
    RenderService& rs = rt.Get<RenderService>();
    if (!rs.Attach(&d.why)) {
        // There is a context: a renderer that will not start on it is a failure, not a skip.
        ADD_FAILURE() << "the renderer could not start: " << d.why;
        return d;
    }
    rs.SetScreenSize(kW, kH);
    rt.GetInput().SetScreenSize(kW, kH);
    GameObject* camObj = rt.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 0, -6});
    camObj->AddComponent<Camera>();

    GameObject* fx = rt.CreateObject("Fx");
    fx->SetActive(false);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Main().looping = false;
    ps->Main().startSpeed = 0;
    ps->Main().startLifetime = 5;
    ps->Main().SetStartColor({1, 0, 0, 1});
    ps->Emission().rateOverTime = 0;
    ps->Shape().shape = ParticleShapeType::Point;
    configure(*ps);
    fx->SetActive(true);
    rt.Frame(1.0f / 60);
    d.stats = rs.LastStats();
    d.pixels = rs.GetRenderer()->ReadPixels(0, 0, kW, kH);
    d.ok = true;
    return d;
}

bool Red(const uint8_t* p) { return p[0] > 180 && p[2] < 120; }

}  // namespace

TEST(ParticleRender, ABurstDrawsInOneBatchWhereItStands) {
    const Drawn d = DrawOneFrame([](ParticleSystem& ps) {
        ps.Emission().bursts = {{0, 20, 1, 0}};
        ps.Shape().shape = ParticleShapeType::Sphere;
        ps.Shape().radius = 0.2f;
    });
    if (!d.ok) GTEST_SKIP() << "no GLES 3.0 context: " << d.why;
    EXPECT_EQ(d.stats.items, 20);
    EXPECT_EQ(d.stats.drawCalls, 1);
    EXPECT_TRUE(Red(d.At(kW / 2, kH / 2)));
    const uint8_t* corner = d.At(4, 4);  // the sky
    EXPECT_LT(corner[0], 180);
    EXPECT_GT(corner[2], 200);
}

TEST(ParticleRender, StretchedBillboardsLieAlongTheMotion) {
    struct Case {
        ParticleRenderMode mode;
        float minRatio, maxRatio;  // red width over red height through the centre
    };
    const Case cases[] = {{ParticleRenderMode::Billboard, 0.8f, 1.25f}, {ParticleRenderMode::Stretched, 4.0f, 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const Drawn d = DrawOneFrame([&](ParticleSystem& ps) {
            ps.Main().startSpeed = 0.5f;
            ps.Main().startSize = 0.6f;
            ps.Shape().rotation = {0, 90, 0};  // emits along +X: sideways on screen
            ps.Emission().bursts = {{0, 1, 1, 0}};
            ps.RendererModule().renderMode = c.mode;
            ps.RendererModule().lengthScale = 6;
        });
        if (!d.ok) GTEST_SKIP() << "no GLES 3.0 context: " << d.why;
        int wide = 0, high = 0;
        for (int x = 0; x < kW; ++x) wide += Red(d.At(x, kH / 2));
        for (int y = 0; y < kH; ++y) high += Red(d.At(kW / 2, y));
        ASSERT_GT(high, 0);
        const float ratio = float(wide) / float(high);
        EXPECT_GT(ratio, c.minRatio);
        EXPECT_LT(ratio, c.maxRatio);
    }
}
