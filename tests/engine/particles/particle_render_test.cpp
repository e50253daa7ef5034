// A particle burst drawn offscreen through the render service: every particle is submitted, the
// quads of one system share one draw call, and the burst shows where it stands. Skipped when no
// GLES 3.0 context can be made.
#include <gtest/gtest.h>

#include "engine/graphics/camera.h"
#include "engine/graphics/render_service.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/sdl/gl_context.h"
#include "engine/runtime/runtime.h"

using namespace engine;

TEST(ParticleRender, ABurstDrawsInOneBatchWhereItStands) {
    constexpr int kW = 180, kH = 320;
    std::string error;
    auto surface = platform::CreateOffscreenSurface(kW, kH, &error);
    if (!surface) GTEST_SKIP() << "no GLES 3.0 context: " << error;
    RuntimeConfig cfg;
    cfg.rendering = true;
    Runtime rt(cfg);
    RenderService& rs = rt.Get<RenderService>();
    if (!rs.Attach(&error)) GTEST_SKIP() << "renderer: " << error;
    rs.SetScreenSize(kW, kH);
    rt.GetInput().SetScreenSize(kW, kH);

    GameObject* camObj = rt.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 0, -6});
    camObj->AddComponent<Camera>();

    GameObject* fx = rt.CreateObject("Burst");
    fx->SetActive(false);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Main().looping = false;
    ps->Main().startSpeed = 0;
    ps->Main().startSize = 1;
    ps->Main().startLifetime = 5;
    ps->Main().SetStartColor({1, 0, 0, 1});
    ps->Emission().rateOverTime = 0;
    ps->Emission().bursts = {{0, 20, 1, 0}};
    ps->Shape().shape = ParticleShapeType::Sphere;
    ps->Shape().radius = 0.2f;
    fx->SetActive(true);

    rt.Frame(1.0f / 60);
    ASSERT_EQ(ps->ParticleCount(), 20);
    const RenderStats stats = rs.LastStats();
    EXPECT_EQ(stats.items, 20);
    EXPECT_EQ(stats.drawCalls, 1);

    const auto px = rs.GetRenderer()->ReadPixels(0, 0, kW, kH);
    auto at = [&](int x, int y) { return &px[(size_t(y) * kW + size_t(x)) * 4]; };
    const uint8_t* centre = at(kW / 2, kH / 2);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 60);
    EXPECT_LT(centre[2], 60);
    const uint8_t* corner = at(4, 4);  // the sky
    EXPECT_LT(corner[0], 200);
    EXPECT_GT(corner[2], 200);
}
