// The finales of the game's own levels, played headless by the autoplay (or an input script)
// and read back from the trace: the garage door at the line and the completion at the road's end;
// the drift's completion at the zone, the parking pose and the confetti after it; the drag
// race's countdown on its timeline; gear shifts judged by the dial's needle; the tap race's top
// speed following the taps; the finish line hiding the race dial; the joystick level; and a whole
// autoplayed run through the build list and round to its first level.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/levels/run_game.h"

using namespace levels_test;

namespace {

// The `watch` lines of one object, by frame.
std::map<int64_t, json> Watches(const GameRun& r, const std::string& object) {
    std::map<int64_t, json> out;
    for (const json& l : r.lines)
        if (l.contains("watch") && l["watch"] == object) out[l["f"].get<int64_t>()] = l;
    return out;
}

int64_t FrameOf(const GameRun& r, size_t line) { return line < r.lines.size() ? r.lines[line]["f"].get<int64_t>() : -1; }

// The number in a speed text ("57 km/h" -> 57).
int Kmh(const json& line) { return std::stoi(line["value"].get<std::string>()); }

std::string Script(const testsupport::TempDir& data, const std::string& steps) {
    data.Write("input.json", "[" + steps + "]");
    return " --input " + Quoted(data.Path() + "/input.json");
}

TEST(FinalesLevelTest, GarageDoorOpensAtTheLineAndTheLevelCompletesAtTheRoadsEnd) {
    testsupport::TempDir data;
    const GameRun r = RunGame(data, "--level 4 --autoplay --seconds 40 --watch Level01/Garage/Hinge --watch Level01/PlayerCar");
    ASSERT_EQ(r.exitCode, 0);
    const size_t cross = r.Find("ev", "GarageLineTrigger.OnGarageLineCross");
    const size_t done = r.Find("ev", "GameManager.OnLevelComplete");
    ASSERT_LT(cross, done);
    ASSERT_LT(done, r.lines.size());
    const auto hinge = Watches(r, "Level01/Garage/Hinge");
    const auto car = Watches(r, "Level01/PlayerCar");
    const int64_t fc = FrameOf(r, cross), fd = FrameOf(r, done);
    EXPECT_EQ(hinge.at(fc)["euler"], json::array({0, 0, 0})) << "shut until the car crosses the line";
    EXPECT_NE(hinge.at(fc + 10)["euler"], json::array({0, 0, 0})) << "the trigger \"Open\" starts the door's clip";
    EXPECT_NEAR(hinge.at(fc + 61)["euler"][0].get<double>(), 360 - 84, 1e-3) << "open after the clip's second";
    EXPECT_NEAR(hinge.at(fd)["euler"][0].get<double>(), 360 - 84, 1e-3) << "and it stays open";
    // The road's last point, reached in the completion's frame and not before.
    EXPECT_NEAR(car.at(fd)["pos"][2].get<double>(), 318, 1e-3);
    EXPECT_LT(car.at(fd - 1)["pos"][2].get<double>(), 318);
    EXPECT_GT(r.Find("ev", "GameManager.OnLevelComplete", done + 1), r.Find("load", 5)) << "completed once";
}

TEST(FinalesLevelTest, DriftCompletesAtTheZoneThenParksAndShowsTheConfetti) {
    testsupport::TempDir data;
    const GameRun r = RunGame(data, "--level 8 --autoplay --seconds 43 --watch Level05/PlayerCar/Steering/Model");
    ASSERT_EQ(r.exitCode, 0);
    const size_t drift = r.Find("ev", "DriftTrigger.OnDrifting");
    ASSERT_LT(drift, r.lines.size());
    EXPECT_EQ(r.lines[drift]["args"], json::parse(R"([[1.5, 0, 16.5], [0, 180, 0], "action"])"));
    const size_t done = r.Find("ev", "GameManager.OnLevelComplete");
    EXPECT_GT(done, drift);
    EXPECT_EQ(FrameOf(r, done), FrameOf(r, drift)) << "the level completes as the car enters the zone";
    const size_t parked = r.Find("ev", "DriftTrigger.OnDriftingComplete", drift);
    ASSERT_LT(parked, r.lines.size());
    const auto model = Watches(r, "Level05/PlayerCar/Steering/Model");
    const int64_t fp = FrameOf(r, parked);
    const json& pose = model.at(fp);
    EXPECT_NEAR(pose["lpos"][0].get<double>(), 1.5, 1e-4);
    EXPECT_NEAR(pose["lpos"][2].get<double>(), 16.5, 1e-4);
    EXPECT_NEAR(pose["euler"][1].get<double>(), 180, 1e-3);
    EXPECT_GT(std::fabs(model.at(fp - 1)["lpos"][2].get<double>() - 16.5), 1e-3) << "still on its way a frame earlier";
    EXPECT_GT(fp - FrameOf(r, drift), 48) << "a swing of some frames, then 0.8 s of parking";
    // The confetti right after the parking, in the zone's order.
    size_t next = parked;
    for (const char* name : {"ConfettiLeft", "ConfettiMiddle", "ConfettiRight"}) {
        ++next;
        EXPECT_EQ(GameRun::Body(r.lines[next]),
                  (json{{"active", std::string("Level05/DriftLot/") + name}, {"value", true}}));
    }
}

TEST(FinalesLevelTest, DragRaceCountsDownThreeTwoOneGoAndStartsThreeSecondsAfterThePreparation) {
    testsupport::TempDir data;
    const GameRun r = RunGame(data, "--level 9 --autoplay --seconds 56");
    ASSERT_EQ(r.exitCode, 0);
    const size_t prep = r.Find("ev", "DragRaceTrigger.OnDragRacePreparation");
    ASSERT_LT(prep, r.lines.size());
    const int64_t f = FrameOf(r, prep);
    const std::string countdown = "Overlay/Canvas/RacePanel/Countdown";
    std::vector<std::pair<int64_t, std::string>> texts;
    for (const json& l : r.lines)
        if (l.contains("text") && l["text"] == countdown) texts.push_back({l["f"].get<int64_t>() - f, l["value"]});
    EXPECT_EQ(texts, (std::vector<std::pair<int64_t, std::string>>{{0, "3"}, {60, "2"}, {120, "1"}, {180, "GO"}}));
    EXPECT_EQ(FrameOf(r, r.Find("ev", "DragRaceTrigger.OnDragRaceStart")), f + 180);
    const size_t gone = r.Find("active", countdown, r.Find("text", countdown, prep + 1));
    ASSERT_LT(gone, r.lines.size());
    EXPECT_EQ(FrameOf(r, gone), f + 240);
    EXPECT_FALSE(r.lines[gone]["value"].get<bool>());
    // The race dial shows from the preparation to the finish line, which hides it.
    const std::string dial = "Overlay/Canvas/RacePanel/SpeedDial";
    const size_t shown = r.Find("active", dial, prep);
    ASSERT_LT(shown, r.lines.size());
    EXPECT_EQ(FrameOf(r, shown), f);
    EXPECT_TRUE(r.lines[shown]["value"].get<bool>());
    const size_t line = r.Find("ev", "DragLineTrigger.OnDragLineCross", prep);
    const size_t hidden = r.Find("active", dial, shown + 1);
    ASSERT_LT(line, r.lines.size());
    EXPECT_EQ(FrameOf(r, hidden), FrameOf(r, line));
    EXPECT_FALSE(r.lines[hidden]["value"].get<bool>());
    EXPECT_EQ(r.Find("active", "Overlay/Canvas/RacePanel/Speedometer", prep), r.lines.size()) << "a gear race has no speedometer";
}

// The autoplay shifts inside the valid arc; one scripted tap just after the race's start (the
// needle barely off its rest) makes the first shift a bad one. Each shift is judged by where the
// needle stood when the tap was taken (the frame before the shift, whose tweens it saw): inside
// 285..310 degrees the shown speed goes on, outside it halves.
TEST(FinalesLevelTest, GearShiftsAreJudgedByTheNeedleAndABadOneHalvesTheShownSpeed) {
    testsupport::TempDir data;
    const std::string steps = R"({"t": 43.8, "tap": [0.5, 0.6]})";
    const std::string needle = "Overlay/Canvas/RacePanel/SpeedDial/Needle";
    const GameRun r = RunGame(data, "--level 9 --autoplay --seconds 56 --watch " + needle + Script(data, steps));
    ASSERT_EQ(r.exitCode, 0);
    const auto angles = Watches(r, needle);
    const std::string speed = "Overlay/Canvas/RacePanel/SpeedDial/SpeedText";
    int valid = 0, invalid = 0, gear = 1;
    for (size_t i = r.Find("ev", "CarGear.OnGearShift"); i < r.lines.size(); i = r.Find("ev", "CarGear.OnGearShift", i + 1)) {
        const int64_t f = FrameOf(r, i);
        EXPECT_EQ(r.lines[i]["args"][0], ++gear);
        const double angle = angles.at(f - 1)["euler"][2].get<double>();
        const bool inside = angle >= 285 && angle <= 310;
        SCOPED_TRACE("shift to gear " + std::to_string(gear) + " at needle " + std::to_string(angle));
        EXPECT_EQ(r.lines[r.Find("ev", nullptr, i + 1)]["ev"], inside ? "CarGear.OnValidShift" : "CarGear.OnInvalidShift");
        // The speed shown before the shift and in its frame.
        size_t before = r.lines.size();
        for (size_t j = 0; j < i; ++j)
            if (r.lines[j].contains("text") && r.lines[j]["text"] == speed) before = j;
        const size_t after = r.Find("text", speed, i);
        ASSERT_LT(before, r.lines.size());
        ASSERT_LT(after, r.lines.size());
        ASSERT_EQ(FrameOf(r, after), f);
        if (inside) {
            ++valid;
            EXPECT_GE(Kmh(r.lines[after]), Kmh(r.lines[before]));
        } else {
            ++invalid;
            EXPECT_NEAR(Kmh(r.lines[after]), Kmh(r.lines[before]) / 2.0, 1.5);
        }
    }
    EXPECT_EQ(gear, 5) << "four shifts: gears 2 to 5";
    EXPECT_GT(valid, 0);
    EXPECT_GT(invalid, 0);
}

// The car's speed along the road, per frame, from its watched position (metres per second).
std::map<int64_t, double> Speeds(const GameRun& r, const std::string& object) {
    std::map<int64_t, double> out;
    const auto w = Watches(r, object);
    for (auto it = w.begin(); it != w.end() && std::next(it) != w.end(); ++it) {
        const json& a = it->second["pos"];
        const json& b = std::next(it)->second["pos"];
        const double d = std::hypot(b[0].get<double>() - a[0].get<double>(), b[2].get<double>() - a[2].get<double>());
        out[std::next(it)->first] = d * 60;
    }
    return out;
}

TEST(FinalesLevelTest, TapRaceTopSpeedFollowsTheTapsAndTheFinishLineHidesTheSpeedometer) {
    struct Case {
        const char* what;
        bool autoplay;   // taps ten times a second through the race; otherwise only the start tap
        double topMin, topMax;
    };
    // The car ramps up by 5 m/s a second from the start line, toward 20 m/s untapped and up to
    // 40 m/s with the tap value held at 1; the strip ends before the ramp reaches 40.
    for (const Case c : {Case{"tapping", true, 28.0, 40.01}, Case{"no taps", false, 19.0, 20.01}}) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir data;
        const std::string args = std::string("--level 10 --seconds 45 --watch Level07/PlayerCar ") +
                                 (c.autoplay ? "--autoplay" : Script(data, R"({"t": 0.5, "tap": [0.5, 0.5]})"));
        const GameRun r = RunGame(data, args);
        ASSERT_EQ(r.exitCode, 0);
        const int64_t start = FrameOf(r, r.Find("ev", "DragRaceTrigger.OnDragRaceStart"));
        const size_t line = r.Find("ev", "DragLineTrigger.OnDragLineCross");
        ASSERT_GT(start, 0);
        ASSERT_LT(line, r.lines.size());
        double top = 0;
        for (const auto& [f, v] : Speeds(r, "Level07/PlayerCar"))
            if (f > start && f <= FrameOf(r, line)) top = std::max(top, v);
        EXPECT_GE(top, c.topMin);
        EXPECT_LE(top, c.topMax);
        const std::string speedometer = "Overlay/Canvas/RacePanel/Speedometer";
        size_t hidden = r.Find("active", speedometer, r.Find("ev", "DragRaceTrigger.OnDragRacePreparation"));
        while (hidden < r.lines.size() && r.lines[hidden]["value"].get<bool>()) hidden = r.Find("active", speedometer, hidden + 1);
        ASSERT_LT(hidden, r.lines.size());
        EXPECT_FALSE(r.lines[hidden]["value"].get<bool>());
        EXPECT_EQ(FrameOf(r, hidden), FrameOf(r, line));
        // Held near the top, the shown speed climbs past the tap value's 100 km/h.
        int shown = 0;
        for (size_t i = r.Find("text", speedometer + "/SpeedText"); i < line; i = r.Find("text", speedometer + "/SpeedText", i + 1))
            shown = std::max(shown, Kmh(r.lines[i]));
        if (c.autoplay) {
            EXPECT_GT(shown, 100);
        } else {
            EXPECT_EQ(shown, 40) << "the count-up's 40 km/h, then the tap value's 0";
        }
    }
}

TEST(FinalesLevelTest, JoystickLevelDrivesIntoItsDriftZoneAndCompletes) {
    testsupport::TempDir data;
    const GameRun r = RunGame(data, "--level 11 --autoplay --seconds 35");
    ASSERT_EQ(r.exitCode, 0);
    const size_t start = r.Find("ev", "GameManager.OnLevelStart");
    const size_t knob = r.Find("active", "Level08/JoystickCanvas/Joystick/Knob", start);
    const size_t drift = r.Find("ev", "DriftTrigger.OnDrifting", start);
    const size_t done = r.Find("ev", "GameManager.OnLevelComplete", start);
    ASSERT_LT(drift, r.lines.size());
    EXPECT_LT(knob, drift) << "the joystick shows under the finger";
    EXPECT_TRUE(r.lines[knob]["value"].get<bool>());
    EXPECT_EQ(FrameOf(r, done), FrameOf(r, drift));
    EXPECT_LT(r.Find("ev", "DriftTrigger.OnDriftingComplete", drift), r.lines.size());
}

TEST(FinalesLevelTest, AutoplayFromTheFirstLaunchPlaysEveryLevelInOrderAndWrapsToTheFirst) {
    testsupport::TempDir data;
    // The twelve levels' drives, finales and panels take about nine minutes of game time.
    const GameRun r = RunGame(data, "--autoplay --seconds 560");
    ASSERT_EQ(r.exitCode, 0);
    std::vector<int> levels;
    for (const json& l : r.lines)
        if (l.contains("loaded") && l["loaded"].get<int>() >= 4) levels.push_back(l["loaded"]);
    std::vector<int> order;
    for (int i = 4; i <= 15; ++i) order.push_back(i);
    order.push_back(4);
    ASSERT_GE(levels.size(), order.size());
    EXPECT_EQ(std::vector<int>(levels.begin(), levels.begin() + std::ptrdiff_t(order.size())), order);
    // Each level is started and completed before the next one loads.
    size_t from = 0;
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        const size_t loaded = r.Find("loaded", order[i], from);
        const size_t next = r.Find("loaded", order[i + 1], loaded + 1);
        const size_t start = r.Find("ev", "GameManager.OnLevelStart", loaded);
        const size_t done = r.Find("ev", "GameManager.OnLevelComplete", start);
        EXPECT_LT(start, done);
        EXPECT_LT(done, next);
        ASSERT_LT(done, r.lines.size());
        // A level is about 25 s to a minute of driving.
        const double drive = r.lines[done]["t"].get<double>() - r.lines[start]["t"].get<double>();
        EXPECT_GE(drive, 24.0);
        EXPECT_LE(drive, 60.0);
        from = next;
    }
}

}  // namespace
