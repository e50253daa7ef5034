// The draw calls of the game's own level views stay within the renderer's budget: every level is
// autoplayed from its start panel through its finale, and twice a second of game time the frame
// is drawn on an offscreen context and its draw calls counted. The count is deterministic (fixed
// delta, fixed seed), so a prop, a label or an effect that stops batching shows up here as a
// number, not as a slower frame on a phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/render_service.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"

namespace {

// What the busiest view of any level may cost: meshes by material, one draw for all world text,
// the particles by texture, and the overlay.
constexpr int kDrawCallBudget = 60;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kSampleEveryFrames = 30;
constexpr int kFirstLevel = 4;

struct LevelCost {
    int buildIndex = -1;
    int frames = 0;
    int samples = 0;
    engine::RenderStats worst;
    double worstAt = 0;
};

TEST(LevelDrawCalls, EveryLevelViewStaysWithinTheBudget) {
    std::string error;
    auto surface = engine::platform::CreateOffscreenSurface(720, 1280, &error);
    if (!surface) GTEST_SKIP() << "no GLES 3.0 context: " << error;
    engine::RuntimeConfig cfg;
    cfg.contentDir = TUNERUN_CONTENT_DIR;
    cfg.rendering = true;
    engine::Runtime rt(cfg);
    auto& render = rt.Get<engine::RenderService>();
    render.SetScreenSize(720, 1280);
    rt.GetInput().SetScreenSize(720, 1280);
    ASSERT_TRUE(render.Attach(&error)) << error;
    std::vector<std::string> errors;
    ASSERT_TRUE(rt.LoadBuildList(&errors)) << (errors.empty() ? "" : errors[0]);
    const int levels = rt.SceneCount() - kFirstLevel;
    ASSERT_GT(levels, 0);
    // A returning player at the first level; the autoplayer then plays every level in turn.
    rt.Settings().SetInt("FirstTimePlaying", 1);
    rt.Settings().SetInt("LastPlayedSceneIndex", kFirstLevel);
    ASSERT_TRUE(rt.LoadSceneNow(0, engine::LoadMode::Single, &errors)) << (errors.empty() ? "" : errors[0]);

    game::autoplay::Autoplay autoplay;
    std::vector<LevelCost> costs;
    double now = 0;
    int frame = 0;
    // Each level takes at most a minute and a half from its load to the next one.
    const int limit = levels * 90 * 60;
    for (; frame < limit; ++frame) {
        const int scene = rt.ActiveSceneBuildIndex();
        if (scene >= kFirstLevel && (costs.empty() || costs.back().buildIndex != scene)) {
            if (!costs.empty() && scene == kFirstLevel) break;  // wrapped round to the first level
            costs.emplace_back().buildIndex = scene;
        }
        const bool sample = !costs.empty() && frame % kSampleEveryFrames == 0;
        render.SetDrawing(sample);
        autoplay(rt, now);
        rt.Frame(kDt, now);
        now = double(frame + 1) * kDt;
        if (costs.empty()) continue;
        LevelCost& c = costs.back();
        ++c.frames;
        if (!sample) continue;
        ++c.samples;
        const engine::RenderStats s = render.LastStats();
        if (s.drawCalls > c.worst.drawCalls) c.worst = s, c.worstAt = now;
    }
    ASSERT_TRUE(rt.FatalErrors().empty()) << rt.FatalErrors()[0];
    EXPECT_EQ(render.GetRenderer()->TakeGlErrors(), "");
    ASSERT_EQ(int(costs.size()), levels) << "the autoplayer did not play every level in " << frame << " frames";
    for (const LevelCost& c : costs) {
        const engine::RenderStats& w = c.worst;
        RecordProperty("level" + std::to_string(c.buildIndex) + "_drawCalls", w.drawCalls);
        std::printf("level %d: %d frames, busiest view at %.1f s: %d draw calls (%d meshes, %d world quads, %d "
                    "overlay), %d items\n",
                    c.buildIndex, c.frames, c.worstAt, w.drawCalls, w.meshDrawCalls, w.worldDrawCalls,
                    w.uiDrawCalls, w.items);
        EXPECT_GT(c.samples, 20) << "level " << c.buildIndex;
        EXPECT_LE(w.drawCalls, kDrawCallBudget) << "level " << c.buildIndex << " at " << c.worstAt << " s";
        // Something was drawn, and repeats shared their draws.
        EXPECT_GT(w.drawCalls, 5) << "level " << c.buildIndex;
        EXPECT_LT(w.drawCalls * 2, w.items) << "level " << c.buildIndex;
    }
}

}  // namespace
