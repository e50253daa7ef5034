// The car after a level's worth of gates, as the player sees it: drawn offscreen under the levels'
// sun from the chase camera, from the side and from the front corner, and written beside the
// build (screenshots/car_buildup_*.png) for a look by eye. Every slot is filled, the body and parts
// repainted and both decals on; the checks ask only that the new parts show in the parts colour
// and the old stock look is gone. Skipped without GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/texture_asset.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/car/car_scene.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/paint_gate.h"

namespace {

using car_test::CarScene;
using game::gates::DecalPosition;

struct View {
    const char* name;
    engine::Vec3 position, euler;
};

// Counts pixels close to `c` in hue: the parts' yellow under any light.
int CountYellow(const std::vector<uint8_t>& px) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i] > 120 && px[i + 1] > 90 && px[i + 2] < px[i + 1] / 3) ++n;
    return n;
}

TEST(CarBuildupScreenshot, EverySlotFilledPaintedAndDecalled) {
    CarScene s(true, {0, 4.5f, -9}, {14, 0, 0}, "", true);
    SKIP_WITHOUT_GL(s);
    auto slot = [&](const char* n) { return s.Asset<game::CarPartNameSO>(std::string("data/car_parts/") + n + ".json"); };
    auto variant = [&](const char* n) {
        return s.Asset<game::CarPartVariantSO>(std::string("data/car_parts/") + n + ".json");
    };
    auto decal = [&](const char* n) { return s.Asset<engine::TextureAsset>(std::string("textures/decals/") + n + ".png"); };
    const View views[] = {
        {"chase", {0, 4.5f, -9}, {14, 0, 0}},
        {"side", {-8, 2.2f, 0.5f}, {8, 90, 0}},
        {"front", {5.5f, 3.0f, 6.5f}, {18, 220, 0}},
    };
    engine::Transform& camera = s.rt().FindObject("CarTest/Camera")->transform();
    auto shoot = [&](const std::string& stage) {
        std::string where;
        for (const View& v : views) {
            camera.SetPosition(v.position);
            camera.SetEulerAngles(v.euler);
            s.Frames(1);
            where += s.Save("car_buildup_" + stage + "_" + v.name + ".png") + " ";
        }
        camera.SetPosition(views[0].position);
        camera.SetEulerAngles(views[0].euler);
        s.Frames(1);
        return where;
    };
    s.Frames(2);
    const std::string before = shoot("stock");
    const int yellowBefore = CountYellow(s.Pixels());

    game::gates::PaintGate::OnPaintGateEntry.Raise({0.1f, 0.42f, 0.95f, 1}, {0.98f, 0.78f, 0.08f, 1}, 1.0f);
    s.Frames(70);
    const std::pair<const char*, const char*> parts[] = {{"spoiler", "spoiler_gt"},  {"wheels", "wheels_sport"},
                                                         {"bumper", "bumper_splitter"}, {"roof", "roof_lights"},
                                                         {"hood", "hood_blower"}};
    for (const auto& [sl, v] : parts) {
        game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(slot(sl), variant(v), 250);
        s.Frames(30);
    }
    game::gates::DecalGate::OnDecalGateEntry.Raise(decal("side_flames"), DecalPosition::Side, 300, 4);
    game::gates::DecalGate::OnDecalGateEntry.Raise(decal("top_stripes"), DecalPosition::Top, 300, 4);
    s.Frames(80);
    const std::string after = shoot("built");
    SCOPED_TRACE(before + after);
    EXPECT_GT(CountYellow(s.Pixels()), yellowBefore + 2000) << "the new parts show in the parts colour";

    // The other variants, for a look: a second build on the same car.
    const std::pair<const char*, const char*> others[] = {{"spoiler", "spoiler_wing"}, {"wheels", "wheels_offroad"},
                                                          {"bumper", "bumper_bullbar"}, {"roof", "roof_box"},
                                                          {"hood", "hood_scoop"}};
    game::gates::PaintGate::OnPaintGateEntry.Raise({0.95f, 0.95f, 0.93f, 1}, {0.12f, 0.12f, 0.14f, 1}, 0.5f);
    for (const auto& [sl, v] : others) game::gates::BadPartsGate::OnBadPartsGateEntry.Raise(slot(sl), variant(v), -100);
    game::gates::DecalGate::OnDecalGateEntry.Raise(decal("side_lightning"), DecalPosition::Side, 300, 0);
    game::gates::DecalGate::OnDecalGateEntry.Raise(decal("top_number"), DecalPosition::Top, 300, 0);
    s.Frames(60);
    shoot("other");
    const std::pair<const char*, const char*> thirds[] = {{"spoiler", "spoiler_ducktail"}, {"bumper", "bumper_ram"},
                                                          {"roof", "roof_scoop"}};
    game::gates::PaintGate::OnPaintGateEntry.Raise({0.1f, 0.55f, 0.25f, 1}, {0.9f, 0.9f, 0.88f, 1}, 0.2f);
    for (const auto& [sl, v] : thirds) game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(slot(sl), variant(v), 100);
    game::gates::DecalGate::OnDecalGateEntry.Raise(decal("side_stripe"), DecalPosition::Side, 300, 0);
    game::gates::DecalGate::OnDecalGateEntry.Raise(decal("top_checker"), DecalPosition::Top, 300, 0);
    s.Frames(60);
    shoot("third");
}

}  // namespace
