// A bad gate feels bad, with the game's own car effects and overlay: a bad parts gate flashes the
// hurt screen (the binding the car's effects carry) and bursts dark red embers and a sooty puff;
// a good parts gate and a decal gate keep the gold sparks and the warm flash, also right after a
// bad one.
#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/particles/particle_system.h"
#include "game/game_world.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/managers/ui_manager.h"

namespace {

const char* kLevel = R"({"name": "Level", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "UIManager", "components": [{"type": "UIManager"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
  {"prefab": "prefabs/effects/car_effects.json", "name": "Effects"}
]})";
const char* kEmpty = R"({"name": "Empty", "objects": []})";

std::vector<float> g_hurts;
void OnHurt(float duration) { g_hurts.push_back(duration); }

struct BadGateFeel : ::testing::Test {
    BadGateFeel() : world({kLevel, kEmpty, kEmpty, game_test::GameContentFile("scenes/overlay.json")}, true) {
        world.Open();
        world.Frames(2);
        g_hurts.clear();
        game::managers::UIManager::Instance()->OnHurt.Subscribe(&OnHurt);
    }
    ~BadGateFeel() override {
        if (auto ui = game::managers::UIManager::Instance()) ui->OnHurt.Unsubscribe(&OnHurt);
    }
    engine::ParticleSystem* Ps(const std::string& path) { return world.Get<engine::ParticleSystem>("Level/Effects/" + path); }
    // The colour of the burst's particles a frame after the gate, averaged.
    engine::Color Burst(const std::string& path) {
        world.Frames(1);
        const engine::ParticleSystem* ps = Ps(path);
        engine::Vec4 sum{0, 0, 0, 0};
        for (const engine::Particle& p : ps->Particles()) sum += ps->ParticleColor(p).ToVec4();
        EXPECT_GT(ps->ParticleCount(), 0) << path;
        return engine::Color::FromVec4(ps->ParticleCount() ? sum / float(ps->ParticleCount()) : sum);
    }
    void Gate(const char* kind) {
        const std::string k = kind;
        if (k == "good") game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 400);
        if (k == "bad") game::gates::BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -250);
        if (k == "decal") game::gates::DecalGate::OnDecalGateEntry.Raise(nullptr, game::gates::DecalPosition::Side, 200, 4);
    }
    game_test::GameWorld world;
};

bool Gold(const engine::Color& c) { return c.r > 0.8f && c.g > 0.55f && c.b < 0.6f * c.g; }
bool DarkRed(const engine::Color& c) { return c.r > 2.5f * c.g && c.r > 2.5f * c.b; }

TEST_F(BadGateFeel, ABadGateFlashesTheHurtScreenAndBurstsDarkRedAGoodOneStaysGold) {
    const struct {
        const char* gate;
        bool hurts;
        bool gold;
    } steps[] = {{"good", false, true}, {"bad", true, false}, {"good", false, true}, {"bad", true, false}, {"decal", false, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.gate);
        // Past the last burst and hurt flash.
        world.Frames(90);
        g_hurts.clear();
        Gate(s.gate);
        EXPECT_EQ(g_hurts, s.hurts ? std::vector<float>{0.18f} : std::vector<float>{});
        const engine::Color sparks = Burst("GateBurst");
        EXPECT_EQ(Gold(sparks), s.gold) << sparks.r << " " << sparks.g << " " << sparks.b;
        EXPECT_EQ(DarkRed(sparks), !s.gold) << sparks.r << " " << sparks.g << " " << sparks.b;
        engine::ParticleSystem* flash = Ps("GateBurst/Flash");
        EXPECT_EQ(flash->RendererModule().blend == engine::ParticleBlend::Additive, s.gold)
            << "a warm additive flash at good gates, a sooty puff at bad ones";
    }
    // The overlay's hurt screen shows during the flash.
    world.Frames(90);
    Gate("bad");
    world.Frames(6);
    EXPECT_TRUE(world.Object("Overlay/Canvas/HurtScreen/Flash")->ActiveInHierarchy());
    world.Frames(30);
    EXPECT_FALSE(world.Object("Overlay/Canvas/HurtScreen/Flash")->ActiveInHierarchy()) << "over in twice 0.18 s";
}

}  // namespace
