// The renderer's own frame work allocates nothing once its buffers have grown: meshes, a particle
// system's quad group, sprites, world and screen labels (their texts changing from frame to
// frame, as a counting price does) and UI quads, submitted and planned. The frames are planned
// without GL calls, so that the driver's own allocations stay out of the count.
// (This file replaces the binary's operator new to count allocations; only one file may.)
#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>

#include "engine/render/primitives.h"
#include "render_fixture.h"
#include "support/count_allocations.h"

namespace engine {
namespace {

TEST(RenderFrame, ASteadyFrameAllocatesNothing) {
    REQUIRE_GL();
    Renderer& r = *render_test::SharedGl().renderer;
    Mesh box(primitives::Box());
    Material lit("Lit");
    PropertyBlock tint;
    tint.SetColor("_Color", {1, 0, 0, 1});
    auto dot = Texture::Solid("dot", {1, 1, 1, 1});
    TextLayoutCache price, score;
    const char* prices[] = {"$1,250", "$1,300", "$12,950"};
    auto frame = [&](int n) {
        r.BeginFrame(360, 640, {0.2f, 0.2f, 0.6f, 1});
        const Vec3 cam{0, 2, -10};
        r.SetCamera(ViewFromPose(cam, Quat(1, 0, 0, 0)), PerspectiveLH(60, 360.0f / 640, 0.1f, 100), cam);
        for (int i = 0; i < 40; ++i)
            r.Submit(&box, glm::translate(Mat4(1), Vec3(float(i % 5), 0, float(i))), &lit, i % 2 ? &tint : nullptr);
        r.BeginQuadGroup(dot.get(), {0, 0, 1, 1}, BlendMode::Alpha, false);
        for (int i = 0; i < 300; ++i) r.GroupBillboard({float(i % 7), 1, float(i % 11)}, {0.5f, 0.5f}, float(i), {1, 1, 1, 0.5f});
        r.EndQuadGroup();
        r.SubmitBillboard({0, 3, 4}, {1, 1}, 0, dot.get(), {0, 0, 1, 1}, {1, 1, 0, 1}, BlendMode::Additive);
        TextStyle st;
        st.outline = 0.07f;
        r.SubmitWorldText(prices[n % 3], {0, 2, 5}, nullptr, 0.8f + 0.01f * float(n), st, &price);
        st.outline = 0;
        st.pixelSize = 40;
        r.SubmitText(prices[(n + 1) % 3], {180, 600}, st, &score);
        r.SubmitUIQuad({10, 10, 200, 40}, {0, 0, 1, 1}, nullptr, {0, 0, 0, 0.5f});
        r.EndFrame();
    };
    r.SetPlanOnly(true);
    for (int n = 0; n < 3; ++n) frame(n);  // the buffers grow, every text is laid out once
    const long before = testsupport::AllocationCount();
    for (int n = 3; n < 9; ++n) frame(n);
    const long allocations = testsupport::AllocationCount() - before;
    r.SetPlanOnly(false);
    EXPECT_EQ(allocations, 0);
    // The frame was a real one: everything was planned.
    EXPECT_EQ(r.LastFrameStats().items, 40 + 300 + 1 + 7);  // the boxes, the particles, the spark, "$12,950"
}

}  // namespace
}  // namespace engine
