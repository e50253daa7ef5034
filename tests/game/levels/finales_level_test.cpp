// The finales of the game's own levels, played headless by the autoplay (or an input script)
// and read back from the trace: the garage door at the line and the completion at the road's end;
// the drift's completion at the zone, the parking pose with the price over the car, and the
// confetti after it; the drag race's countdown on its timeline; gear shifts judged by the dial's
// needle; the tap race's top speed following the taps; the finish line hiding the race dial; the
// races won and lost by the way they are shifted or tapped; the joystick level's edges and hint;
// and a whole autoplayed run through the build list and round to its first level.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/helpers/currency_utils.h"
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
    const std::string label = "Level05/PlayerCar/Steering/PriceLabel";
    const std::string smoke = "Level05/PlayerCar/Steering/Model/Effects/SmokeLeft";
    const GameRun r = RunGame(data, "--level 8 --autoplay --seconds 43 --watch Level05/PlayerCar/Steering/Model --watch " + label +
                                        " --watch " + smoke);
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
    // The price stands over the model all the way into the bay, not where the car left the road.
    const auto price = Watches(r, label);
    auto above = [&](int64_t f, int k) { return price.at(f)["lpos"][k].get<double>() - model.at(f)["lpos"][k].get<double>(); };
    const double height = above(FrameOf(r, drift), 1);
    EXPECT_NEAR(height, 2.3, 0.05);
    for (int64_t f = FrameOf(r, drift); f <= fp + 30; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_NEAR(above(f, 0), 0, 1e-4);
        EXPECT_NEAR(above(f, 1), height, 1e-4);
        EXPECT_NEAR(above(f, 2), 0, 1e-4);
    }
    // The smoke puffs while the car swings and stops once it stands parked.
    const auto puffs = Watches(r, smoke);
    EXPECT_TRUE(puffs.at(FrameOf(r, drift) + 20)["emitting"].get<bool>());
    EXPECT_FALSE(puffs.at(fp + 20)["emitting"].get<bool>());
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
    const GameRun r = RunGame(data, "--level 9 --autoplay --seconds 60 --until GameManager.OnLevelComplete");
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
    // The car ramps up by 10 m/s a second from the start line, to 40 km/h untapped and up to
    // 100 km/h (27.8 m/s) with the tap value held at 1.
    for (const Case c : {Case{"tapping", true, 26.5, 27.79}, Case{"no taps", false, 11.0, 11.12}}) {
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

// --- the races' results ---

struct RaceEnd {
    int place = 0;         // 1: the player's car won; 0: no result was raised
    double margin = 0;     // the winner's lead as it crossed, metres (below 0: the player lost)
    double bonus = 0;
    int64_t frame = -1;    // of the result
    int64_t lineFrame = -2;  // of the player's finish line crossing
    int results = 0;       // how many results were raised
    std::string bonusLine;   // the complete panel's bonus line, when it showed
    std::string cash;        // the complete panel's cash
    double cashCollected = 0;
};

RaceEnd EndOf(const GameRun& r) {
    RaceEnd e;
    for (size_t i = r.Find("ev", "RaceResult.OnRaceResult"); i < r.lines.size(); i = r.Find("ev", "RaceResult.OnRaceResult", i + 1)) {
        if (e.results++ == 0) {
            e.place = r.lines[i]["args"][0];
            e.margin = r.lines[i]["args"][1];
            e.bonus = r.lines[i]["args"][2];
            e.frame = FrameOf(r, i);
        }
    }
    e.lineFrame = FrameOf(r, r.Find("ev", "DragLineTrigger.OnDragLineCross"));
    for (const json& l : r.lines) {
        if (l.contains("ev") && l["ev"] == "Cash.OnCashCollection") e.cashCollected += l["args"][0].get<double>();
        if (l.contains("text") && l["text"] == "Overlay/Canvas/CompletePanel/Panel/RaceBonus") e.bonusLine = l["value"];
        if (l.contains("text") && l["text"] == "Overlay/Canvas/CompletePanel/Panel/Score") e.cash = l["value"];
    }
    return e;
}

// The race's start, in seconds of the run, when the car is only started (no steering).
double RaceStartOf(int level) {
    testsupport::TempDir data;
    const GameRun r = RunGame(data, "--level " + std::to_string(level) + " --seconds 90 --until DragRaceTrigger.OnDragRaceStart" +
                                        Script(data, R"({"t": 0.5, "tap": [0.5, 0.5]})"));
    const size_t start = r.Find("ev", "DragRaceTrigger.OnDragRaceStart");
    return start < r.lines.size() ? r.lines[start]["t"].get<double>() : -1;
}

// Taps at these seconds after the race's start, the car started by a tap and not steered.
std::string RaceTaps(const testsupport::TempDir& data, double raceStart, const std::vector<double>& after) {
    std::string steps = R"({"t": 0.5, "tap": [0.5, 0.5]})";
    for (double a : after) steps += R"(, {"t": )" + std::to_string(raceStart + a) + R"(, "tap": [0.5, 0.6]})";
    return Script(data, steps);
}

GameRun RunRace(const testsupport::TempDir& data, int level, const std::string& how) {
    return RunGame(data, "--level " + std::to_string(level) + " --seconds 90 --until UIManager.OnLevelComplete --watch PlayerCar " + how);
}

// The gear race is decided by the shifts: four shifts in the dial's good arc (the built-in player)
// win clearly; no shift, or four made early (the needle about halfway), lose; good and early
// shifts in turn make it close. The result comes as the car crosses the line, once, and a win
// adds its bonus to the cash the complete panel shows.
TEST(FinalesLevelTest, TheGearRaceIsWonByShiftsInTheGoodArcAndLostWithoutThem) {
    constexpr int kLevel = 9;
    const double start = RaceStartOf(kLevel);
    ASSERT_GT(start, 0);
    // A sweep is 1.5 s and the needle's return 0.15 s; the good arc is 1.19 to 1.41 s into a sweep.
    struct Case {
        const char* what;
        std::vector<double> taps;  // seconds after the start; empty with the built-in player
        bool autoplay;
        int place;
        double marginMin, marginMax;
    };
    const Case cases[] = {
        {"the built-in player's good shifts", {}, true, 1, 4, 20},
        {"no shift", {}, false, 2, -60, -10},
        {"four early shifts", {0.6, 1.37, 2.14, 2.91}, false, 2, -30, -4},
        {"good and early in turn", {1.3, 2.07, 3.54, 4.31}, false, 2, -3, 0},
        {"early and good in turn", {0.6, 2.07, 2.84, 4.31}, false, 1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir data;
        const GameRun r = RunRace(data, kLevel, c.autoplay ? std::string("--autoplay") : RaceTaps(data, start, c.taps));
        ASSERT_EQ(r.exitCode, 0);
        const RaceEnd e = EndOf(r);
        EXPECT_EQ(e.results, 1);
        EXPECT_EQ(e.frame, e.lineFrame) << "decided as the player's car crosses the line";
        EXPECT_EQ(e.place, c.place);
        EXPECT_GE(e.margin, c.marginMin);
        EXPECT_LE(e.margin, c.marginMax);
        const bool won = c.place == 1;
        EXPECT_EQ(e.bonus, won ? 1000 : 0);
        EXPECT_EQ(e.bonusLine, won ? "+$1K RACE WIN BONUS" : "");
        EXPECT_EQ(e.cash, game::helpers::CurrencyUtils::ConvertPriceToString(float(e.cashCollected + e.bonus)));
        EXPECT_LT(r.Find("ev", "UIManager.OnLevelComplete"), r.lines.size()) << "the level completes either way";
    }
}

// The tap race answers the taps from the first: a steady six a second or more wins, two a second
// loses, and within two or three seconds (in the first all cars climb alike, as fast as they can)
// the quicker tapper is ahead.
TEST(FinalesLevelTest, TheTapRaceIsWonAtSixTapsASecondAndLostAtTwo) {
    constexpr int kLevel = 10;
    const double start = RaceStartOf(kLevel);
    ASSERT_GT(start, 0);
    std::map<int, double> after2s, after3s;  // the car's position into the race, by tap rate
    for (int rate : {2, 6, 10}) {
        SCOPED_TRACE(std::to_string(rate) + " taps a second");
        std::vector<double> taps;
        for (int k = 0; k < rate * 12; ++k) taps.push_back(double(k) / rate);
        testsupport::TempDir data;
        const GameRun r = RunRace(data, kLevel, RaceTaps(data, start, taps));
        ASSERT_EQ(r.exitCode, 0);
        const RaceEnd e = EndOf(r);
        EXPECT_EQ(e.results, 1);
        EXPECT_EQ(e.place, rate >= 6 ? 1 : 2);
        if (rate >= 6) {
            EXPECT_GT(e.margin, 4);
        } else {
            EXPECT_LT(e.margin, -10);
        }
        const int64_t raceStart = FrameOf(r, r.Find("ev", "DragRaceTrigger.OnDragRaceStart"));
        const auto car = Watches(r, "Level07/PlayerCar");
        after2s[rate] = car.at(raceStart + 120)["pos"][2].get<double>();
        after3s[rate] = car.at(raceStart + 180)["pos"][2].get<double>();
    }
    EXPECT_GT(after2s[6], after2s[2] + 1.5);
    EXPECT_GT(after3s[10], after3s[6] + 1);
}

// --- the joystick level ---

struct Lot {
    double halfWidth = 19, back = -8, front = 222 + 3;  // the drivable area's edges
};

// Held drags that push the car at the drivable area's edges, for a long time: the car stays on
// the ground inside the area, slides along an edge it is pushed at, and drives back as soon as the
// finger points back in. The joystick's hint shows from the start until the first drag.
TEST(FinalesLevelTest, TheJoystickCarSlidesAlongTheLotsEdgesAndIsNeverStuck) {
    const Lot lot;
    struct Case {
        const char* what;
        const char* steps;
        double backAt;  // when the finger turns back in
        // Given the car's watches and the frame before the finger turns back in.
        std::function<void(const std::map<int64_t, json>& car, int64_t backFrame)> check;
    };
    auto x = [](const json& w) { return w["pos"][0].get<double>(); };
    auto z = [](const json& w) { return w["pos"][2].get<double>(); };
    const Case cases[] = {
        {"diagonally up and right into the side, along it into the corner, then back",
         R"({"t": 1, "down": [0.5, 0.3], "id": 0}, {"t": 1.1, "move": [0.75, 0.55], "id": 0},
            {"t": 36, "move": [0.25, 0.05], "id": 0}, {"t": 42, "up": [0.25, 0.05], "id": 0})",
         36,
         [&](const std::map<int64_t, json>& car, int64_t back) {
             // At the side by 8 s, then sliding up it, into the far corner.
             EXPECT_GT(x(car.at(8 * 60)), lot.halfWidth - 0.5);
             EXPECT_GT(z(car.at(20 * 60)), z(car.at(8 * 60)) + 40) << "slides along the side";
             EXPECT_GT(z(car.at(back)), lot.front - 0.5) << "pushed into the corner";
             EXPECT_LT(z(car.at(back + 5 * 60)), z(car.at(back)) - 20) << "and drives back out of it";
         }},
        {"straight down, away from the lot, for a long time, then back up",
         R"({"t": 1, "down": [0.5, 0.5], "id": 0}, {"t": 1.1, "move": [0.5, 0.2], "id": 0},
            {"t": 20, "move": [0.5, 0.8], "id": 0}, {"t": 26, "up": [0.5, 0.8], "id": 0})",
         20,
         [&](const std::map<int64_t, json>& car, int64_t back) {
             EXPECT_LT(z(car.at(back)), lot.back + 0.5) << "at the back edge";
             EXPECT_GT(z(car.at(back + 5 * 60)), z(car.at(back)) + 20) << "and away from it";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir data;
        const GameRun r = RunGame(data, std::string("--level 11 --seconds 44 --watch Level08/PlayerCar") +
                                            Script(data, std::string(R"({"t": 0.5, "tap": [0.5, 0.5]}, )") + c.steps));
        ASSERT_EQ(r.exitCode, 0);
        const auto car = Watches(r, "Level08/PlayerCar");
        ASSERT_GT(car.size(), size_t(40 * 60));
        for (const auto& [f, w] : car) {
            ASSERT_NEAR(w["pos"][1].get<double>(), 0, 1e-4) << "on the ground at frame " << f;
            ASSERT_LE(std::abs(x(w)), lot.halfWidth + 0.3) << "inside at frame " << f;
            ASSERT_GE(z(w), lot.back - 0.3) << "inside at frame " << f;
            ASSERT_LE(z(w), lot.front + 0.3) << "inside at frame " << f;
        }
        c.check(car, int64_t(c.backAt * 60) - 1);
        // The hint until the car first moves under the finger.
        const std::string hint = "Level08/JoystickCanvas/Hint/Group";
        const size_t shown = r.Find("active", hint, r.Find("ev", "GameManager.OnLevelStart"));
        ASSERT_LT(shown, r.lines.size());
        EXPECT_TRUE(r.lines[shown]["value"].get<bool>());
        const size_t gone = r.Find("active", hint, shown + 1);
        ASSERT_LT(gone, r.lines.size());
        EXPECT_FALSE(r.lines[gone]["value"].get<bool>());
        EXPECT_NEAR(r.lines[gone]["t"].get<double>(), 1.1, 0.05) << "put away at the first drag";
        EXPECT_EQ(r.Find("active", hint, gone + 1), r.lines.size()) << "for good";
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
