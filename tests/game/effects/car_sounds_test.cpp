// What the player hears: the car's sounds answer the game's events, the engine note follows the
// car's speed, and the sound switch is kept in the settings store and obeyed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/core/action.h"
#include "game/controllers/path_follow_controller.h"
#include "game/effects/car_sounds.h"
#include "game/effects/sound_bank.h"
#include "game/finales/car_gear.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "game/game_world.h"
#include "support/content_runtime.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "game/managers/game_manager.h"
#include "game/pickups/cash.h"
#include "game/pickups/nitro.h"
#include "game/ui/sound_toggle.h"
#include "tools/helpers/sound_utils.h"

using game::CarSounds;
using game::GameSound;
using game::SoundBank;
using game::controllers::PathFollowController;
using tools::helpers::SoundUtils;

namespace {

std::string Level(const std::string& soundFields = "") {
    return R"({"name": "L", "objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
      {"name": "Road", "components": [{"type": "RoadPath", "_buildMesh": false, "_points": [[0, 0, 0], [0, 0, 500]]}]},
      {"name": "Car", "components": [{"type": "PathFollowController", "_path": "Road", "_speed": 20},
                                     {"type": "CarSounds")" + soundFields + R"(}],
       "children": [{"name": "Steering", "components": [{"type": "RunnerController"}]}]},
      {"name": "Toggle", "components": [{"type": "TextLabel", "_text": ""}, {"type": "UIImage"},
                                        {"type": "SoundToggle", "_label": "Toggle", "_button": "Toggle"}]}
    ]})";
}

// Nothing is set up until a test calls Make, so that call has to come first: the pointers are null
// before it.
struct Sounds : ::testing::Test {
    void Make(const std::function<void(engine::SettingsStore&)>& before = {}) {
        world = std::make_unique<game_test::GameWorld>(std::vector<std::string>{Level()});
        // Runs between building the world and opening it, so a setting stored here is already
        // there when the scene's components start.
        if (before) before(world->Settings());
        world->Open();
        world->Frames(1);
        audio = &world->rt().Get<engine::AudioService>();
        car = world->Get<PathFollowController>("Car");
        sounds = world->Get<CarSounds>("Car");
        ASSERT_NE(car, nullptr);
        ASSERT_NE(sounds, nullptr);
    }
    // Goes from the enum value to the bank's name, then to the audio service's handle for that
    // name, and returns the number of requests since the last clear.
    int Requests(GameSound s) const { return audio->Requests(audio->Find(SoundBank::NameOf(s))); }
    // Every sound's requests, by name, leaving out those never asked for.
    std::map<std::string, int> All() const {
        std::map<std::string, int> out;
        // The cast relies on the sounds being numbered from 0 to kGameSoundCount - 1 without gaps.
        for (int i = 0; i < game::kGameSoundCount; ++i)
            if (const int n = Requests(GameSound(i))) out[SoundBank::NameOf(GameSound(i))] = n;
        return out;
    }

    // Owns the runtime that the raw pointers below point into, so they are good only while this
    // world lives.
    std::unique_ptr<game_test::GameWorld> world;
    engine::AudioService* audio = nullptr;
    PathFollowController* car = nullptr;
    CarSounds* sounds = nullptr;
};

TEST_F(Sounds, EachEventPlaysItsSound) {
    Make();
    // Part and variant stay null: what is heard must not depend on which part a gate carries.
    const game::CarPartNameSO* part = nullptr;
    const game::CarPartVariantSO* variant = nullptr;
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::map<std::string, int> heard;
    } cases[] = {
        {"good parts gate", [&] { game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(part, variant, 100); },
         {{"gate.good", 1}}},
        {"bad parts gate", [&] { game::gates::BadPartsGate::OnBadPartsGateEntry.Raise(part, variant, -100); },
         {{"gate.bad", 1}}},
        {"decal gate that adds to the price",
         [&] { game::gates::DecalGate::OnDecalGateEntry.Raise(nullptr, game::gates::DecalPosition{}, 50, 0); },
         {{"gate.decal", 1}, {"gate.good", 1}}},
        {"decal gate that takes from it",
         [&] { game::gates::DecalGate::OnDecalGateEntry.Raise(nullptr, game::gates::DecalPosition{}, -50, 0); },
         {{"gate.decal", 1}, {"gate.bad", 1}}},
        {"paint gate", [&] { game::gates::PaintGate::OnPaintGateEntry.Raise({1, 0, 0, 1}, {0, 0, 1, 1}, 0.5f); },
         {{"gate.paint", 1}}},
        {"three cash pickups", [&] { for (int i = 0; i < 3; ++i) game::Cash::OnCashCollection.Raise(10); },
         {{"cash", 3}}},
        {"nitro", [&] { game::NOS::OnNOSCollection.Raise(2, 80, 2); }, {{"nitro", 1}}},
        {"gear shift", [&] { game::CarGear::OnGearShift.Raise(2, {}, {}, {}); }, {{"shift", 1}}},
        {"garage line", [&] { game::GarageLineTrigger::OnGarageLineCross.Raise(); }, {{"garage.door", 1}}},
        {"drift zone", [&] { game::DriftTrigger::OnDrifting.Raise({}, {}, engine::Action{}); }, {{"drift", 1}}},
        {"parked after the drift", [&] { game::DriftTrigger::OnDriftingComplete.Raise(); }, {{"confetti", 1}}},
        {"drag race start", [&] { game::DragRaceTrigger::OnDragRaceStart.Raise(); }, {{"countdown.go", 1}}},
    };
    for (const Case& c : cases) {
        // One world serves all the cases and requests add up, so each case starts from zero. No
        // frame runs before the check, so a sound has to be requested inside Raise itself.
        audio->ClearRequests();
        c.raise();
        // Compares the whole map, so an extra sound fails the case just as a missing one does. A
        // decal gate worth 50 must give the decal sound and the good chime, once each, and nothing
        // else.
        EXPECT_EQ(All(), c.heard) << c.what;
    }
}

TEST_F(Sounds, TheCountdownBeepsWithEachStartLightThenGo) {
    Make();
    game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action{});
    // The lights come on at 0, 1 and 2 seconds; the race starts at 3.
    const std::pair<int, int> expected[] = {{0, 1}, {59, 1}, {60, 2}, {120, 3}, {300, 3}};
    int frame = 0;
    for (const auto& [at, beeps] : expected) {
        // The table holds frames since the event, while Frames takes a step: going from 60 to 120
        // runs 60 more. The first row runs none, so the first beep must come from the event
        // itself.
        world->Frames(at - frame);
        frame = at;
        EXPECT_EQ(Requests(GameSound::CountdownBeep), beeps) << "after " << at << " frames";
    }
    // Five seconds have passed and no go has sounded, because it belongs to the race start event,
    // which is not raised here.
    EXPECT_EQ(Requests(GameSound::CountdownGo), 0);
}

// The engine note: it rises with the car's speed, wanders a little on a straight (no flat drone),
// climbs and swells in a swerve, lifts for a nitro boost and comes back after it, and follows the
// car across the speakers; when the car goes it stops.
TEST_F(Sounds, TheEngineNoteFollowsTheSpeedTheSteeringAndTheNitro) {
    Make();
    world->Frames(30);
    EXPECT_NEAR(audio->EngineNoteHz(), sounds->EngineNoteFor(0).x, 0.02f * sounds->EngineNoteFor(0).x);
    EXPECT_GT(audio->EngineNoteGain(), 0);
    // The pitch for a speed: a table from standing to beyond the top note's speed.
    const std::pair<float, float> table[] = {{0, 45}, {12.5f, 92.5f}, {25, 140}, {50, 45 + 95 * 1.3f}, {-3, 45}};
    for (const auto& [speed, hz] : table) EXPECT_NEAR(sounds->EngineNoteFor(speed).x, hz, 1e-3) << speed;

    game::managers::GameManager::Instance()->LevelStart();
    world->Frames(300);
    // At 20 m/s: most of the way from idle to the top note (25 m/s), give or take the wander.
    const float cruise = 45 + (140 - 45) * 0.8f;
    float low = 1e9f, high = 0;
    for (int f = 0; f < 120; ++f) {
        world->Frames(1);
        low = std::min(low, audio->EngineNoteHz());
        high = std::max(high, audio->EngineNoteHz());
        EXPECT_EQ(audio->EngineNotePan(), 0) << "in the middle of the road";
    }
    EXPECT_NEAR(low, cruise, 0.03f * cruise);
    EXPECT_NEAR(high, cruise, 0.03f * cruise);
    EXPECT_GT(high - low, 0.01f * cruise) << "a straight's note wanders";
    const float gainStraight = audio->EngineNoteGain();

    // A swerve to the right edge of the band: higher, louder, and from the right.
    engine::GameObject* steering = world->Object("Steering");
    float swerveHz = 0, swerveGain = 0;
    for (int f = 0; f < 20; ++f) {
        steering->transform().SetLocalPosition({0.15f * float(f + 1), 0, 0});
        world->Frames(1);
        swerveHz = std::max(swerveHz, audio->EngineNoteHz());
        swerveGain = std::max(swerveGain, audio->EngineNoteGain());
    }
    EXPECT_GT(swerveHz, high * 1.02f);
    EXPECT_GT(swerveGain, gainStraight + 0.03f);
    EXPECT_NEAR(audio->EngineNotePan(), 0.35f, 1e-4) << "at the band's right edge";
    world->Frames(60);
    EXPECT_LT(audio->EngineNoteHz(), high * 1.01f) << "held at the edge, the load is gone";
    steering->transform().SetLocalPosition({0, 0, 0});
    world->Frames(30);

    // Nitro: it glides up to the nitro's pitch within a quarter of a second, holds it for the
    // boost's second and glides back.
    game::NOS::OnNOSCollection.Raise(1, 80, 2);
    world->Frames(16);
    EXPECT_GT(audio->EngineNoteHz(), low * 1.15f);
    world->Frames(40);
    EXPECT_GT(audio->EngineNoteHz(), low * 1.15f);
    world->Frames(60);
    EXPECT_LT(audio->EngineNoteHz(), high * 1.01f);
    // The car goes: the note stops.
    world->rt().Destroy(world->Object("Car"));
    world->Frames(1);
    EXPECT_EQ(audio->EngineNoteGain(), 0);
}

// Gates and pickups sound from the side of the road the car meets them on; the finales' sounds
// from the middle.
TEST_F(Sounds, GatesAndPickupsAreHeardFromTheirSideOfTheRoad) {
    Make();
    engine::GameObject* steering = world->Object("Steering");
    const struct {
        float x;
        float pan;
    } places[] = {{-3, -0.7f}, {-1.5f, -0.35f}, {0, 0}, {3, 0.7f}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.x);
        steering->transform().SetLocalPosition({p.x, 0, 0});
        game::Cash::OnCashCollection.Raise(100);
        game::gates::BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -100);
        game::NOS::OnNOSCollection.Raise(2, 80, 2);
        for (GameSound s : {GameSound::Cash, GameSound::BadGate, GameSound::Nitro})
            EXPECT_NEAR(audio->LastPan(audio->Find(SoundBank::NameOf(s))), p.pan, 1e-4) << SoundBank::NameOf(s);
        game::GarageLineTrigger::OnGarageLineCross.Raise();
        EXPECT_EQ(audio->LastPan(audio->Find(SoundBank::NameOf(GameSound::GarageDoor))), 0);
    }
}

TEST_F(Sounds, TheSwitchIsStoredAndObeyed) {
    Make();
    auto* toggle = world->Get<game::ui::SoundToggle>("Toggle");
    auto* label = world->Get<engine::TextLabel>("Toggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(world->Settings().HasKey("SoundStatus"));  // absent: on
    EXPECT_TRUE(audio->Enabled());
    EXPECT_EQ(label->Text(), "SOUND: ON");
    // Store, audio service and label must all change within this call, as no frame runs before
    // they are checked.
    toggle->Toggle();
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(world->Settings().GetInt("SoundStatus", -1), 0);
    EXPECT_FALSE(audio->Enabled());
    EXPECT_EQ(label->Text(), "SOUND: OFF");
    const engine::Color off = world->Get<engine::UIImage>("Toggle")->GetColor();
    toggle->Toggle();
    EXPECT_EQ(world->Settings().GetInt("SoundStatus", -1), 1);
    EXPECT_TRUE(audio->Enabled());
    EXPECT_EQ(label->Text(), "SOUND: ON");
    EXPECT_NE(world->Get<engine::UIImage>("Toggle")->GetColor(), off);  // green on, grey off
}

// A desktop without a sound card: the platform found no device, and the switch says so instead of
// showing a choice that does nothing; a tap leaves the stored choice for a launch with a device.
TEST_F(Sounds, WithoutADeviceTheSwitchSaysSoAndKeepsTheStoredChoice) {
    Make([](engine::SettingsStore& s) { s.SetInt("SoundStatus", 0); });
    auto* toggle = world->Get<game::ui::SoundToggle>("Toggle");
    auto* label = world->Get<engine::TextLabel>("Toggle");
    ASSERT_NE(toggle, nullptr);
    const engine::Color off = world->Get<engine::UIImage>("Toggle")->GetColor();
    audio->SetNoDevice();
    for (int tap = 0; tap < 2; ++tap) {
        toggle->Toggle();
        EXPECT_EQ(label->Text(), "NO SOUND DEVICE") << "tap " << tap;
        EXPECT_EQ(world->Get<engine::UIImage>("Toggle")->GetColor(), off) << "tap " << tap;  // grey
        EXPECT_EQ(world->Settings().GetInt("SoundStatus", -1), 0) << "tap " << tap;
    }
}

TEST(SoundTogglePrefab, ATapOnTheGamesSwitchTurnsSoundOffAndKeepsIt) {
    testsupport::ContentRuntime c;
    // Uses the prefab the game ships, so a broken link inside it fails here. Files must be written
    // before Start and Load read them.
    c.Write("prefabs/ui/sound_toggle.json", game_test::GameContentFile("prefabs/ui/sound_toggle.json"));
    c.Write("scenes/panel.json", R"({"name": "Panel", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UIRect"}], "children": [
        {"prefab": "prefabs/ui/sound_toggle.json", "name": "SoundToggle"}]}]})");
    c.Start({"scenes/panel.json"});
    ASSERT_TRUE(c.Load(0).empty());
    c.Frame();
    engine::GameObject* button = c.Rt().FindObject("Panel/Canvas/SoundToggle");
    engine::GameObject* label = c.Rt().FindObject("Panel/Canvas/SoundToggle/Label");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button->GetComponent<engine::UIButton>(), nullptr);
    // Taps the button instead of calling Toggle, so the prefab's wiring from button to switch is
    // tested too.
    button->GetComponent<engine::UIButton>()->Tap();
    EXPECT_EQ(c.Rt().Settings().GetInt("SoundStatus", -1), 0);
    EXPECT_FALSE(c.Rt().Get<engine::AudioService>().Enabled());
    EXPECT_EQ(label->GetComponent<engine::TextLabel>()->Text(), "SOUND: OFF");
}

TEST_F(Sounds, ALaunchWithSoundOffStaysSilent) {
    // Stored before the world opens, as an earlier launch would have left it.
    Make([](engine::SettingsStore& s) { s.SetInt("SoundStatus", 0); });
    EXPECT_FALSE(audio->Enabled());
    EXPECT_EQ(world->Get<engine::TextLabel>("Toggle")->Text(), "SOUND: OFF");
    // Opened as a device would: the engine note and a chime are asked for, and nothing sounds.
    audio->Open(48000);
    game::managers::GameManager::Instance()->LevelStart();
    // 800 samples are one frame at 48 kHz: 48000 / 60.
    std::vector<float> block(800);
    float peak = 0;
    for (int f = 0; f < 120; ++f) {
        // Raised at half a second, which leaves 90 frames, or 1.5 seconds, in which the chime
        // would be heard.
        if (f == 30) game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 10);
        world->Frames(1);
        audio->Render(block.data(), 800, 1);
        for (float v : block) peak = std::max(peak, std::fabs(v));
    }
    // Exactly zero, with no tolerance: off means no signal at all, not a faint one.
    EXPECT_EQ(peak, 0.0f);
    // The request is still counted and the engine gain is still up, so the silence comes from the
    // audio service's switch and not from a car that asked for nothing.
    EXPECT_EQ(Requests(GameSound::GoodGate), 1);
    EXPECT_GT(audio->EngineNoteGain(), 0);
}

}  // namespace
