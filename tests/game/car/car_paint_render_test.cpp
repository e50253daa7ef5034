// The car's paint and decals as the player sees them: the game's car drawn offscreen under a flat
// light, pixels read back where the body, the trunk lid and the spoiler stand. Paint gates blend
// the body over their duration and end exactly on their colour; a part that arrives after a paint
// gate wears the new parts colour at once; a decal blinks in and stays; renderers sharing one
// material keep their own colours. Skipped without GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/texture_asset.h"
#include "engine/graphics/material_asset.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/car/car_painter.h"
#include "game/car/car_scene.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "tools/helpers/material_property_override.h"

namespace {

using car_test::CarScene;
using car_test::Near;
using car_test::Px;
using car_test::ToPx;
using engine::Color;
using engine::Vec3;
using tools::helpers::MaterialPropertyOverride;

const Color kBodyAtStart{0.85f, 0.1f, 0.12f, 1};  // the prefab's authored body colour
const Color kBlue{0.12f, 0.32f, 0.88f, 1};
const Color kYellow{0.95f, 0.8f, 0.12f, 1};

const Vec3 kRearFace{0.25f, 0.5f, -2.1f};     // the shell's rear face, below the tail lights
const Vec3 kTrunkLid{0, 0.93f, -1.6f};        // the middle of the trunk lid's decal panel
const Vec3 kRoof{0.3f, 1.43f, -0.6f};         // the roof panel, off its middle
const Vec3 kWing{0.35f, 1.305f, -1.9f};       // the top of the SpoilerWing's wing

int Diff(const Px& a, const Px& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(CarPaintRender, BodyBlendsToThePaintGatesColourOverItsDurationAndEndsExactlyOnIt) {
    CarScene s(true);
    SKIP_WITHOUT_GL(s);
    s.Frames(2);
    ASSERT_TRUE(Near(s.PixelAt(kRearFace), ToPx(kBodyAtStart))) << s.Save("car_paint_before.png");

    game::gates::PaintGate::OnPaintGateEntry.Raise(kBlue, kYellow, 1.0f);
    std::vector<Px> frames;
    for (int i = 0; i < 70; ++i) {
        s.Frames(1);
        frames.push_back(s.PixelAt(kRearFace));
    }
    // The first blended frame shows the start colour; halfway through the second the colour is
    // halfway; it keeps moving towards blue and never past it.
    EXPECT_TRUE(Near(frames[0], ToPx(kBodyAtStart)));
    const Color half{(kBodyAtStart.r + kBlue.r) / 2, (kBodyAtStart.g + kBlue.g) / 2, (kBodyAtStart.b + kBlue.b) / 2, 1};
    EXPECT_TRUE(Near(frames[30], ToPx(half), 4));
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_LE(Diff(frames[i], ToPx(kBlue)), Diff(frames[i - 1], ToPx(kBlue)) + 1) << "frame " << i;
    EXPECT_GT(Diff(frames[50], ToPx(kBlue)), 10) << "not there before its second is up";
    EXPECT_TRUE(Near(frames.back(), ToPx(kBlue), 1)) << s.Save("car_paint_after.png");

    // The stored value is the gate's colour itself, not a colour close to it.
    auto* shell = s.CarGet<MaterialPropertyOverride>("Body/Shell");
    ASSERT_NE(shell, nullptr);
    const Color end = shell->GetColorValue("_Color", 0);
    EXPECT_EQ(end.r, kBlue.r);
    EXPECT_EQ(end.g, kBlue.g);
    EXPECT_EQ(end.b, kBlue.b);
    EXPECT_FALSE(s.CarGet<game::CarPainter>("Body/Shell")->IsBlending());
}

TEST(CarPaintRender, PartSwitchedOnAfterAPaintGateWearsThePartsColourAtOnce) {
    CarScene s(true);
    SKIP_WITHOUT_GL(s);
    s.Frames(2);
    game::gates::PaintGate::OnPaintGateEntry.Raise(kBlue, kYellow, 1.0f);
    s.Frames(3);
    game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(s.Asset<game::CarPartNameSO>("data/car_parts/spoiler.json"),
                                                           s.Asset<game::CarPartVariantSO>("data/car_parts/spoiler_wing.json"),
                                                           100);
    auto* wing = s.CarGet<MaterialPropertyOverride>("Spoiler/SpoilerWing");
    ASSERT_NE(wing, nullptr);
    const Color now = wing->GetColorValue("_Color", 0);
    EXPECT_EQ(ToPx(now).r, ToPx(kYellow).r);
    EXPECT_EQ(ToPx(now).g, ToPx(kYellow).g);
    EXPECT_EQ(ToPx(now).b, ToPx(kYellow).b);
    EXPECT_FALSE(s.CarGet<game::CarPainter>("Spoiler/SpoilerWing")->IsBlending()) << "no blend of its own";

    s.Frames(20);  // the wing has dropped into its place
    const std::vector<uint8_t> px = s.Pixels();
    const std::string shot = s.Save("car_part_after_paint.png");
    EXPECT_TRUE(Near(s.PixelAt(px, kWing), ToPx(kYellow))) << shot;
    EXPECT_GT(Diff(s.PixelAt(px, kRearFace), ToPx(kBlue)), 30) << "while the body is still on its way: " << shot;
}

TEST(CarPaintRender, TopDecalBlinksInAndStays) {
    CarScene s(true);
    SKIP_WITHOUT_GL(s);
    s.Frames(2);
    auto* star = s.Asset<engine::TextureAsset>("textures/decals/top_star.png");
    ASSERT_NE(star, nullptr);
    const Px body = ToPx(kBodyAtStart);
    ASSERT_TRUE(Near(s.PixelAt(kTrunkLid), body)) << "no decal before the gate";

    game::gates::DecalGate::OnDecalGateEntry.Raise(star, game::gates::DecalPosition::Top, 200, 4);
    // Runs of frames with the decal hidden or shown, over 1.5 s.
    std::vector<std::pair<bool, int>> runs;
    for (int i = 0; i < 90; ++i) {
        s.Frames(1);
        const Px p = s.PixelAt(kTrunkLid);
        const bool shown = p.r > 200 && p.g > 170 && p.b < 80;  // the star's yellow middle
        if (!shown) {
            EXPECT_TRUE(Near(p, body)) << "frame " << i << ": hidden shows the paint";
        }
        if (runs.empty() || runs.back().first != shown) runs.push_back({shown, 0});
        ++runs.back().second;
    }
    // 0.2 s hidden (the authored clear tint, then the first blink's dark half), then four
    // blinks of 0.1 s shown and 0.1 s hidden, then shown for good: five showings in all.
    const std::vector<std::pair<bool, int>> want = {{false, 11}, {true, 6}, {false, 6}, {true, 6}, {false, 6},
                                                    {true, 6},   {false, 6}, {true, 6}, {false, 6}, {true, 31}};
    EXPECT_EQ(runs, want);
    s.Frames(120);
    const std::string shot = s.Save("car_decal_top_star.png");
    EXPECT_FALSE(Near(s.PixelAt(kTrunkLid), body)) << "the decal stays: " << shot;
}

TEST(CarPaintRender, RenderersSharingAMaterialAreRecolouredIndependently) {
    CarScene s(true);
    SKIP_WITHOUT_GL(s);
    s.Frames(2);
    auto* shell = s.CarGet<MaterialPropertyOverride>("Body/Shell");
    auto* roof = s.CarGet<MaterialPropertyOverride>("Body/Roof");
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(roof, nullptr);
    const engine::Material* shared = shell->Renderer()->SharedMaterial(0);
    ASSERT_EQ(shared, roof->Renderer()->SharedMaterial(0)) << "the two share the body material";

    const Color green{0.1f, 0.8f, 0.2f, 1};
    roof->SetColorProperty("_Color", green, 0);
    s.Frames(1);
    const std::vector<uint8_t> px = s.Pixels();
    const std::string shot = s.Save("car_shared_material.png");
    EXPECT_TRUE(Near(s.PixelAt(px, kRoof), ToPx(green))) << shot;
    EXPECT_TRUE(Near(s.PixelAt(px, kRearFace), ToPx(kBodyAtStart))) << shot;
    const Color own = shared->GetColor("_Color");
    EXPECT_TRUE(Near(ToPx(own), ToPx({0.85f, 0.1f, 0.12f, 1}), 0)) << "the shared material is untouched";
}

}  // namespace

namespace {

// The side decal sits on both shoulders with the front of the drawing at the car's front: the
// left shoulder shows it mirrored, so the flames' roots are at the front on both sides.
TEST(CarPaintRender, SideDecalLiesAlongBothShouldersFrontToTheFront) {
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        CarScene s(true, {6 * side, 5, 0}, {38, -90 * side, 0});
        SKIP_WITHOUT_GL(s);
        s.Frames(2);
        // `back` is near the shoulder's upper edge, where no tongue reaches.
        const Vec3 front{0.812f * side, 0.793f, 1.85f}, back{0.74f * side, 0.881f, -1.85f};
        const Px body = ToPx(kBodyAtStart);
        ASSERT_TRUE(Near(s.PixelAt(front), body)) << s.Save("car_decal_side_before.png");
        game::gates::DecalGate::OnDecalGateEntry.Raise(s.Asset<engine::TextureAsset>("textures/decals/side_flames.png"),
                                                       game::gates::DecalPosition::Side, 200, 0);
        s.Frames(30);
        const std::vector<uint8_t> px = s.Pixels();
        const std::string shot = s.Save(side > 0 ? "car_decal_side_right.png" : "car_decal_side_left.png");
        const Px root = s.PixelAt(px, front);
        EXPECT_TRUE(root.r > 220 && root.g > 170 && root.b < 90) << "the flames' yellow root at the front: " << shot;
        EXPECT_TRUE(Near(s.PixelAt(px, back), body)) << "past the flames' tips, the paint: " << shot;
        // The top panels have no side decal.
        EXPECT_TRUE(Near(s.PixelAt(px, kTrunkLid), body)) << shot;
    }
}

}  // namespace
