// The car's effects and the cameras in the game's own levels, autoplayed headless and read back
// from the trace and the watch lines: the smoke stops after the start, the nitro stretches the
// exhaust and widens the lens for the boost, the wheels turn only while the car drives, the drift
// swings the player camera to the finale's offset, and the drag-race camera is live from the
// strip to the finish line.
#include <gtest/gtest.h>

#include <map>

#include "game/levels/run_game.h"

using namespace levels_test;

namespace {

// The watch lines of one object (by the last part of its path), by frame.
std::map<int64_t, json> Watched(const GameRun& r, const std::string& name) {
    std::map<int64_t, json> out;
    for (const json& l : r.lines)
        if (l.contains("watch")) {
            const std::string path = l["watch"];
            if (path.size() >= name.size() + 1 && path.compare(path.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
                out[l["f"].get<int64_t>()] = l;
        }
    return out;
}

int64_t FrameOf(const GameRun& r, const std::string& event) {
    const size_t i = r.Find("ev", event);
    return i < r.lines.size() ? r.lines[i]["f"].get<int64_t>() : -1;
}

json ArgsOf(const GameRun& r, const std::string& event) {
    const size_t i = r.Find("ev", event);
    return i < r.lines.size() ? r.lines[i]["args"] : json();
}

}  // namespace

// Level 4 teaches nitro: its first bottle is a few seconds down the road.
TEST(EffectsLevelTest, SmokeStopsAfterTheStartAndNitroStretchesTheFlamesAndWidensTheLens) {
    testsupport::TempDir data;
    const GameRun r = RunGame(data, "--level 7 --autoplay --seconds 22 --watch FlameLeft --watch SmokeLeft --watch PlayerCam");
    ASSERT_EQ(r.exitCode, 0);
    const int64_t start = FrameOf(r, "GameManager.OnLevelStart");
    const int64_t nitro = FrameOf(r, "NOS.OnNOSCollection");
    ASSERT_GT(start, 0);
    ASSERT_GT(nitro, start + 200) << "the level's nitro pickup";
    const json boost = ArgsOf(r, "NOS.OnNOSCollection");
    const float duration = boost[0], fov = boost[1];
    const int boostFrames = int(duration * 60);

    const auto smoke = Watched(r, "SmokeLeft");
    EXPECT_TRUE(smoke.at(start)["emitting"].get<bool>()) << "the car revs in smoke at the start";
    EXPECT_TRUE(smoke.at(start + 119)["emitting"].get<bool>());
    EXPECT_FALSE(smoke.at(start + 121)["emitting"].get<bool>()) << "2 s after the start";
    EXPECT_GT(smoke.at(start + 121)["particles"].get<int>(), 0) << "the puffs in the air fade by themselves";
    EXPECT_EQ(smoke.at(start + 200)["particles"].get<int>(), 0);

    const auto flame = Watched(r, "FlameLeft");
    const auto cam = Watched(r, "PlayerCam");
    const float normalZ = flame.at(nitro - 1)["scale"][2];
    const float normalFov = cam.at(nitro - 1)["fov"];
    EXPECT_LT(normalZ, 0.4f);
    for (int64_t f = nitro + 7; f < nitro + boostFrames; f += 10) {
        EXPECT_FLOAT_EQ(flame.at(f)["scale"][2].get<float>(), 0.4f) << "frame " << f;
        EXPECT_EQ(flame.at(f)["scale"][0].get<float>(), 1.0f);
    }
    EXPECT_FLOAT_EQ(flame.at(nitro + boostFrames + 8)["scale"][2].get<float>(), normalZ) << "back after the boost";

    EXPECT_FLOAT_EQ(cam.at(nitro + 32)["fov"].get<float>(), fov) << "widened in 0.5 s";
    EXPECT_FLOAT_EQ(cam.at(nitro + boostFrames)["fov"].get<float>(), fov);
    EXPECT_FLOAT_EQ(cam.at(nitro + boostFrames + 35)["fov"].get<float>(), normalFov) << "and back in 0.5 s";
}

// The joystick level ends in the drift lot.
TEST(EffectsLevelTest, WheelsTurnOnlyWhileDrivingAndTheDriftSwingsThePlayerCamera) {
    testsupport::TempDir data;
    const GameRun r = RunGame(data, "--level 11 --autoplay --seconds 32 --watch WheelFL --watch PlayerCam");
    ASSERT_EQ(r.exitCode, 0);
    const int64_t start = FrameOf(r, "GameManager.OnLevelStart");
    const int64_t drift = FrameOf(r, "DriftTrigger.OnDriftingCameraAngle");
    const int64_t parked = FrameOf(r, "DriftTrigger.OnDriftingComplete");
    ASSERT_GT(start, 0);
    ASSERT_GT(drift, start);
    ASSERT_GT(parked, drift);

    const auto wheel = Watched(r, "WheelFL");
    auto euler = [&](int64_t f) { return wheel.at(f)["euler"]; };
    for (int64_t f = 1; f < start; ++f) EXPECT_EQ(euler(f), euler(0)) << "still before the start, frame " << f;
    int turning = 0;
    for (int64_t f = start + 1; f < drift; ++f) turning += euler(f) != euler(f - 1) ? 1 : 0;
    EXPECT_GT(turning, int(drift - start) * 9 / 10) << "turning nearly every frame of the drive";
    // Until the next level is asked for.
    const size_t next = r.Find("load", nullptr, r.Find("ev", "DriftTrigger.OnDriftingComplete"));
    const int64_t end = next < r.lines.size() ? r.lines[next]["f"].get<int64_t>() : wheel.rbegin()->first;
    ASSERT_GT(end, parked + 30);
    for (int64_t f = parked + 1; f < end; ++f) EXPECT_EQ(euler(f), euler(parked)) << "still once parked, frame " << f;

    const json swing = ArgsOf(r, "DriftTrigger.OnDriftingCameraAngle");
    const json to = swing[0];
    const int swingFrames = int(swing[1].get<float>() * 60);
    const auto cam = Watched(r, "PlayerCam");
    const json from = cam.at(drift)["follow"];
    EXPECT_NE(from, to);
    const json midway = cam.at(drift + swingFrames / 2)["follow"];
    for (int i = 0; i < 3; ++i) {
        const float a = from[i], b = to[i], m = midway[i];
        EXPECT_NEAR(m, (a + b) / 2, std::abs(b - a) * 0.1f + 0.05f) << "halfway, axis " << i;
    }
    EXPECT_EQ(cam.at(drift + swingFrames + 2)["follow"], to);
    EXPECT_EQ(cam.at(end - 1)["follow"], to) << "it stays there";
    EXPECT_EQ(cam.at(drift + swingFrames + 2)["fov"], cam.at(drift)["fov"]) << "only the follow offset swings";
}

// Level 6 ends in a drag race.
TEST(EffectsLevelTest, TheDragCameraIsLiveFromTheStripToTheFinishLine) {
    testsupport::TempDir data;
    const GameRun r = RunGame(data, "--level 9 --autoplay --until DragLineTrigger.OnDragLineCross --seconds 90 "
                                    "--watch PlayerCam --watch DragCam --watch \"Main Camera\"");
    ASSERT_EQ(r.exitCode, 0);
    const int64_t strip = FrameOf(r, "DragRaceTrigger.OnDragRacePreparation");
    const int64_t go = FrameOf(r, "DragRaceTrigger.OnDragRaceStart");
    const int64_t line = FrameOf(r, "DragLineTrigger.OnDragLineCross");
    ASSERT_GT(strip, 0);
    ASSERT_GT(go, strip);
    ASSERT_GT(line, go);

    const auto player = Watched(r, "PlayerCam"), drag = Watched(r, "DragCam"), brain = Watched(r, "Main Camera");
    auto live = [&](int64_t f) { return brain.at(f)["live"].get<std::string>(); };
    EXPECT_EQ(player.at(strip - 1)["priority"], 10);
    EXPECT_EQ(drag.at(strip - 1)["priority"], 5);
    EXPECT_EQ(live(strip - 1), "Level06/Cameras/PlayerCam");
    for (int64_t f = strip; f < line; f += 15) {
        EXPECT_EQ(player.at(f)["priority"], 5) << "frame " << f;
        EXPECT_EQ(drag.at(f)["priority"], 10);
        EXPECT_EQ(live(f), "Level06/Cameras/DragCam");
    }
    EXPECT_EQ(player.at(line)["priority"], 10) << "the player camera again at the finish line";
    EXPECT_EQ(live(line), "Level06/Cameras/PlayerCam");

}

// The haptics switch of the settings panel, across two launches on one data folder: on at first
// (every gate and pickup knocks), switched off in the panel and stored, and still off at the next
// launch, whose gates knock no more.
TEST(EffectsLevelTest, TheHapticsSwitchIsKeptAcrossLaunchesAndObeyed) {
    testsupport::TempDir data;
    auto knocks = [](const GameRun& r) {
        int n = 0;
        for (const json& l : r.lines)
            if (l.contains("log") && l["msg"].get<std::string>().find(" Vibration") != std::string::npos) ++n;
        return n;
    };
    const GameRun first = RunGame(data, "--level 4 --autoplay --seconds 8");
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_GE(knocks(first), 3) << "cash and the first gate knock";

    // The gear (top left), the switch, then back to the game.
    data.Write("settings.json", R"([{"t": 0.2, "tap": [0.06, 0.96]}, {"t": 0.5, "tap": [0.5, 0.6]}, {"t": 0.8, "tap": [0.5, 0.4]}])");
    const GameRun toggle = RunGame(data, "--level 4 --seconds 1.2 --input " + Quoted(data.Path() + "/settings.json"));
    ASSERT_EQ(toggle.exitCode, 0);
    EXPECT_LT(toggle.Find("set", "VibrationStatus"), toggle.lines.size());
    EXPECT_EQ(toggle.lines[toggle.Find("set", "VibrationStatus")]["value"], 0);
    EXPECT_LT(toggle.Find("text", "Overlay/Canvas/SettingsPanel/Panel/Card/Vibration/Label"), toggle.lines.size());

    const GameRun later = RunGame(data, "--level 4 --autoplay --seconds 8");
    ASSERT_EQ(later.exitCode, 0);
    EXPECT_EQ(knocks(later), 0);
    const size_t label = later.Find("text", "Overlay/Canvas/SettingsPanel/Panel/Card/Vibration/Label");
    ASSERT_LT(label, later.lines.size());
    EXPECT_EQ(later.lines[label]["value"], "VIBRATION: OFF");
}
