// The player camera keeps the car and its price label on the screen while the player holds the
// car at either edge of its steering band, on every screen shape the game is played on: from a
// 9:21 phone to a 3:4 tablet, and a landscape window (which plays in a 3:4 area). Checked through
// the executable's trace: the main camera's pose and lens and the car's pose, every frame of the
// steering part of a level, with the car's body box and the label's box projected to the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/game_area.h"
#include "engine/core/math.h"
#include "game/levels/run_game.h"

using namespace levels_test;

namespace {

struct Pose {
    engine::Vec3 pos{0, 0, 0};
    engine::Quat rot{1, 0, 0, 0};
    float fov = 0;
    bool seen = false;
};

Pose PoseOf(const json& watch) {
    Pose p;
    for (int k = 0; k < 3; ++k) p.pos[k] = watch["pos"][k].get<float>();
    p.rot = engine::QuatFromEuler({watch["euler"][0].get<float>(), watch["euler"][1].get<float>(),
                                   watch["euler"][2].get<float>()});
    if (watch.contains("fov")) p.fov = watch["fov"].get<float>();
    p.seen = true;
    return p;
}

// How far out a point lies on the screen: the larger of |x| and |y| in normalised device units
// (1 is the screen's edge); 99 behind the camera.
float ScreenReach(const Pose& cam, float aspect, const engine::Vec3& world) {
    const engine::Vec3 v = glm::inverse(cam.rot) * (world - cam.pos);
    if (v.z <= 0.01f) return 99;
    const float t = std::tan(glm::radians(cam.fov) * 0.5f);
    return std::max(std::abs(v.x / (v.z * t * aspect)), std::abs(v.y / (v.z * t)));
}

struct Framing {
    float worst = 0;  // the farthest out any corner came
    std::string where;
    int framesChecked = 0;
};

// The car's body (its collider's box, with the wheels' sides) and the price label above it, in
// the steering object's space. The label's box is its text's width at about 0.7 of its line
// height per glyph, a little over the font's advance.
Framing Measure(const GameRun& r, float aspect) {
    Framing out;
    const char* ends[] = {"GarageLineTrigger.OnGarageLineCross", "DragRaceTrigger.OnDragRacePreparation",
                          "DriftTrigger.OnDrifting"};
    int64_t from = -1, until = INT64_MAX;
    if (size_t i = r.Find("ev", "GameManager.OnLevelStart"); i < r.lines.size())
        from = r.lines[i]["f"].get<int64_t>() + 30;  // a second at 30 frames per second to reach the edge
    for (const char* e : ends)
        if (size_t i = r.Find("ev", e); i < r.lines.size()) until = std::min(until, r.lines[i]["f"].get<int64_t>());
    std::string price = "$0";
    std::map<std::string, Pose> now;
    int64_t frame = -1;
    auto check = [&] {
        if (frame < from || frame >= until) return;
        const Pose &cam = now["cam"], &car = now["car"], &steer = now["steer"];
        if (!cam.seen || !car.seen || !steer.seen) return;
        ++out.framesChecked;
        const float halfLabel = 0.5f * 0.7f * 0.7f * float(price.size());
        const engine::Vec3 corners[] = {
            {-0.95f, 0.05f, -0.25f}, {0.95f, 0.05f, -0.25f}, {-0.95f, 1.4f, -0.25f}, {0.95f, 1.4f, -0.25f},
            {-0.95f, 0.05f, 2.05f},  {0.95f, 0.05f, 2.05f},  {-0.95f, 1.4f, 2.05f},  {0.95f, 1.4f, 2.05f},
            {-halfLabel, 1.95f, 0},  {halfLabel, 1.95f, 0},  {-halfLabel, 2.65f, 0}, {halfLabel, 2.65f, 0}};
        for (size_t k = 0; k < std::size(corners); ++k) {
            const float reach = ScreenReach(cam, aspect, steer.pos + car.rot * corners[k]);
            if (reach > out.worst) {
                out.worst = reach;
                out.where = std::string(k < 8 ? "car body" : "price label \"" + price + "\"") + " at frame " +
                            std::to_string(frame);
            }
        }
    };
    for (const json& l : r.lines) {
        if (l["f"].get<int64_t>() != frame) {
            check();
            frame = l["f"].get<int64_t>();
            now.clear();
        }
        if (l.contains("text") && l["text"].get<std::string>().find("/PriceLabel") != std::string::npos)
            price = l["value"].get<std::string>();
        if (!l.contains("watch")) continue;
        const std::string name = l["watch"];
        if (name.find("/Main Camera") != std::string::npos) now["cam"] = PoseOf(l);
        else if (name.find("/PlayerCar/Steering") != std::string::npos) now["steer"] = PoseOf(l);
        else if (name.find("/PlayerCar") != std::string::npos) now["car"] = PoseOf(l);
    }
    check();
    return out;
}

struct Case {
    int level;  // build index
    const char* size;
    const char* key;  // the edge the car is held at
};

}  // namespace

TEST(CameraFramingTest, TheCarAndItsPriceStayOnScreenAtBothEdgesOfTheBand) {
    // The narrowest phone through every runner level; the other shapes through the first level.
    const Case cases[] = {
        {4, "540x1260", "left"},  {4, "540x1260", "right"}, {5, "540x1260", "left"},  {5, "540x1260", "right"},
        {6, "540x1260", "left"},  {6, "540x1260", "right"}, {7, "540x1260", "left"},  {7, "540x1260", "right"},
        {4, "720x1280", "left"},  {4, "720x1280", "right"}, {4, "960x1280", "left"},  {4, "960x1280", "right"},
        {4, "1280x720", "left"},  {4, "1280x720", "right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", " + c.size + ", held " + c.key);
        testsupport::TempDir data;
        data.Write("input.json", std::string(R"([{"t": 1.0, "tap": [0.5, 0.5]}, {"t": 1.2, "key": ")") + c.key +
                                     R"(", "down": true}])");
        const GameRun r = RunGame(data, std::string("--level ") + std::to_string(c.level) + " --size " + c.size +
                                            " --dt 0.0333333333333 --seconds 60 --until GarageLineTrigger.OnGarageLineCross"
                                            " --watch 'Main Camera' --watch PlayerCar --watch Steering --input " +
                                            Quoted(data.Path() + "/input.json"));
        ASSERT_EQ(r.exitCode, 0);
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(c.size, "%dx%d", &w, &h), 2);
        const engine::GameArea area = engine::FitGameArea(w, h);
        const Framing f = Measure(r, float(area.width) / float(area.height));
        EXPECT_GT(f.framesChecked, 300) << "the level was steered for ten seconds at least";
        // Inside the screen with a margin of 4% of its half-size on each side.
        EXPECT_LT(f.worst, 0.96f) << f.where;
    }
}

namespace {

// --- the finales' cameras ---

// The watches of a run, frame by frame, by the watched object's name (its path's last part).
std::map<int64_t, std::map<std::string, Pose>> PosesByFrame(const GameRun& r) {
    std::map<int64_t, std::map<std::string, Pose>> out;
    for (const json& l : r.lines) {
        if (!l.contains("watch")) continue;
        const std::string path = l["watch"];
        out[l["f"].get<int64_t>()][path.substr(path.rfind('/') + 1)] = PoseOf(l);
    }
    return out;
}

int64_t FrameOfEvent(const GameRun& r, const char* ev) {
    const size_t i = r.Find("ev", ev);
    return i < r.lines.size() ? r.lines[i]["f"].get<int64_t>() : -1;
}

// An object's box: centre and half-sizes in the object's space.
struct Box {
    engine::Vec3 centre, half;
};

// How far a point lies outside a box of an object at this pose (0 inside).
float DistanceToBox(const Pose& at, const Box& box, const engine::Vec3& point) {
    const engine::Vec3 local = glm::inverse(at.rot) * (point - at.pos) - box.centre;
    const engine::Vec3 outside = glm::max(glm::abs(local) - box.half, engine::Vec3(0));
    return glm::length(outside);
}

// The corners of a box of an object at this pose.
std::vector<engine::Vec3> Corners(const Pose& at, const Box& box) {
    std::vector<engine::Vec3> out;
    for (int k = 0; k < 8; ++k) {
        const engine::Vec3 s{k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f};
        out.push_back(at.pos + at.rot * (box.centre + s * box.half));
    }
    return out;
}

// The screen's y (-1 bottom, 1 top) of a point in front of the camera.
float ScreenY(const Pose& cam, const engine::Vec3& world) {
    const engine::Vec3 v = glm::inverse(cam.rot) * (world - cam.pos);
    return v.y / (v.z * std::tan(glm::radians(cam.fov) * 0.5f));
}

// The cars' bodies (with the widest wheels), in the space of the steering object and of the
// opponent's root.
const Box kCarBody{{0, 0.75f, 0}, {1.3f, 0.75f, 2.2f}};
// The car's shell, what must be seen of it.
const Box kCarShell{{0, 0.7f, 0}, {1.0f, 0.7f, 2.1f}};
const Box kOpponentBody{{0, 0.7f, 0}, {1.02f, 0.7f, 2.1f}};
constexpr float kLightRadius = 0.42f;

struct ScreenShape {
    const char* size;
    int w, h;
};
const ScreenShape kShapes[] = {{"720x1280", 720, 1280}, {"1080x2340", 1080, 2340}, {"960x1280", 960, 1280}};

// The race overlay's canvas scale (reference 720x1280, matching width and height half each).
float CanvasScale(int w, int h) { return std::sqrt(float(w) / 720.0f * float(h) / 1280.0f); }

// The countdown's lowest pixel row, on the screen's -1..1 scale.
float CountdownBottom(const ScreenShape& shape) {
    return 2 * 0.89f - 1 - 150 * CanvasScale(shape.w, shape.h) / float(shape.h);
}

// One frame of the countdown (the race camera cut in, both cars standing): both cars and each
// start light on the screen whole, and the countdown's digits above both cars.
void CheckCountdownFrame(const std::map<std::string, Pose>& now, const ScreenShape& shape) {
    const float aspect = float(shape.w) / float(shape.h);
    const Pose &cam = now.at("Main Camera"), &car = now.at("Steering"), &opponent = now.at("Opponent");
    for (const auto& [at, box] : {std::pair{car, kCarBody}, std::pair{opponent, kOpponentBody}}) {
        for (const engine::Vec3& corner : Corners(at, box)) {
            EXPECT_LT(ScreenReach(cam, aspect, corner), 0.98f) << "a car on the screen whole";
            EXPECT_LT(ScreenY(cam, corner), CountdownBottom(shape)) << "the countdown above the cars";
        }
    }
    for (const char* light : {"LightRed", "LightYellow", "LightGreen"}) {
        const engine::Vec3 c = now.at(light).pos;
        for (const engine::Vec3& edge : {engine::Vec3(kLightRadius, 0, 0), engine::Vec3(0, kLightRadius, 0)}) {
            EXPECT_LT(ScreenReach(cam, aspect, c + edge), 0.98f) << light;
            EXPECT_LT(ScreenReach(cam, aspect, c - edge), 0.98f) << light;
        }
    }
}

// The nearest the camera comes to either car's body in this frame.
std::pair<float, std::string> CameraToCars(const std::map<std::string, Pose>& now) {
    const Pose& cam = now.at("Main Camera");
    const float toCar = DistanceToBox(now.at("Steering"), kCarBody, cam.pos);
    const float toOpponent = DistanceToBox(now.at("Opponent"), kOpponentBody, cam.pos);
    return toCar < toOpponent ? std::pair{toCar, std::string("the player's car")}
                              : std::pair{toOpponent, std::string("the opponent")};
}

const char* const kRaceWatches =
    " --watch 'Main Camera' --watch Steering --watch Opponent --watch LightRed --watch LightYellow --watch LightGreen"
    " --watch Banner";

// The finish banner's bar, in the banner's space.
const Box kBannerBar{{0.8f, 11.8f, 0}, {9.95f, 0.7f, 0.15f}};

// How much of the screen's height the finish banner's bar covers, straight ahead of the camera
// (where the camera passes under it): 0 when it is out of the picture.
float BannerShare(const Pose& cam, const Pose& banner) {
    const engine::Vec3 local = glm::inverse(banner.rot) * (cam.pos - banner.pos);
    const float x = std::clamp(local.x, kBannerBar.centre.x - kBannerBar.half.x, kBannerBar.centre.x + kBannerBar.half.x);
    float y[2];
    for (int k = 0; k < 2; ++k) {
        const engine::Vec3 edge{x, kBannerBar.centre.y + (k ? 1 : -1) * kBannerBar.half.y, -kBannerBar.half.z};
        const engine::Vec3 world = banner.pos + banner.rot * edge;
        if ((glm::inverse(cam.rot) * (world - cam.pos)).z <= 0.01f) return 0;  // over or behind the camera
        y[k] = ScreenY(cam, world);
    }
    return std::max(0.0f, std::min(y[1], 1.0f) - std::max(y[0], -1.0f)) / 2;
}

}  // namespace

// The race, from the strip's preparation to two seconds past the finish line, on every screen
// shape: the camera never comes within 2.5 m of either car, cut to the race view or blending back
// to the player's; through the countdown both cars and each start light are on the screen whole,
// and the countdown's digits stand above both cars; through the race both cars stay on the
// screen whole, however far apart; the finish banner goes out of the top of the picture while it
// is small (a banner hung low over the camera filled the top of the screen as it passed under).
// Won races (the built-in player) and a race lost far behind.
TEST(CameraFramingTest, TheRaceCameraKeepsClearOfBothCarsAndShowsTheLightsAndTheCountdownClearOfThem) {
    for (const auto& [level, how] : {std::pair{9, "--autoplay"}, std::pair{10, "--autoplay"}, std::pair{9, "lost"}}) {
        for (const ScreenShape& shape : kShapes) {
            SCOPED_TRACE(std::string("level ") + std::to_string(level) + " " + how + ", " + shape.size);
            testsupport::TempDir data;
            // Lost: the car started and never shifted.
            data.Write("input.json", R"([{"t": 0.5, "tap": [0.5, 0.5]}])");
            const std::string play = std::string(how) == "lost" ? "--input " + Quoted(data.Path() + "/input.json") : how;
            const GameRun r = RunGame(data, std::string("--level ") + std::to_string(level) + " " + play + " --size " + shape.size +
                                                " --dt 0.0333333333333 --seconds 80 --until UIManager.OnLevelComplete" + kRaceWatches);
            ASSERT_EQ(r.exitCode, 0);
            const int64_t prep = FrameOfEvent(r, "DragRaceTrigger.OnDragRacePreparation");
            const int64_t start = FrameOfEvent(r, "DragRaceTrigger.OnDragRaceStart");
            const int64_t line = FrameOfEvent(r, "DragLineTrigger.OnDragLineCross");
            ASSERT_GT(prep, 0);
            ASSERT_GT(line, start);
            const auto poses = PosesByFrame(r);
            const float aspect = float(shape.w) / float(shape.h);
            float nearest = 99, banner = 0;
            std::string nearestWhere;
            int countdownFrames = 0;
            for (int64_t f = prep; f <= line + 60; ++f) {
                auto& now = poses.at(f);
                const Pose &cam = now.at("Main Camera"), &car = now.at("Steering"), &opponent = now.at("Opponent");
                if (const auto [d, what] = CameraToCars(now); d < nearest)
                    nearest = d, nearestWhere = what + " at frame " + std::to_string(f);
                banner = std::max(banner, BannerShare(cam, now.at("Banner")));
                if (f > start) {
                    // Racing: both cars on the screen whole, however far apart.
                    if (f > line) continue;
                    for (const auto& [at, box] : {std::pair{car, kCarShell}, std::pair{opponent, kOpponentBody}})
                        for (const engine::Vec3& corner : Corners(at, box))
                            EXPECT_LT(ScreenReach(cam, aspect, corner), 1.0f) << "race frame " << f - start;
                    continue;
                }
                ++countdownFrames;
                SCOPED_TRACE("countdown frame " + std::to_string(f - prep));
                CheckCountdownFrame(now, shape);
            }
            EXPECT_GT(countdownFrames, 85) << "three seconds of countdown";
            EXPECT_GE(nearest, 2.5f) << nearestWhere;
            // Hung at 8 m, the bar reached a tenth of the screen's height as it went out of the top.
            EXPECT_LT(banner, 0.085f) << "the finish banner's largest share of the screen's height";
        }
    }
}

namespace {

// How far apart two boxes' footprints on the road are (0 or below: they overlap), each box in
// its object's space: the widest gap along the four edge directions of the two footprints.
float FootprintGap(const Pose& a, const Box& boxA, const Pose& b, const Box& boxB) {
    auto axes = [](const Pose& p) {
        engine::Vec3 x = p.rot * engine::Vec3(1, 0, 0), z = p.rot * engine::Vec3(0, 0, 1);
        x.y = z.y = 0;
        return std::pair{glm::normalize(x), glm::normalize(z)};
    };
    const auto [ax, az] = axes(a);
    const auto [bx, bz] = axes(b);
    engine::Vec3 between = (b.pos + b.rot * boxB.centre) - (a.pos + a.rot * boxA.centre);
    between.y = 0;
    float gap = -99;
    for (const engine::Vec3& n : {ax, az, bx, bz}) {
        const float reachA = boxA.half.x * std::abs(glm::dot(ax, n)) + boxA.half.z * std::abs(glm::dot(az, n));
        const float reachB = boxB.half.x * std::abs(glm::dot(bx, n)) + boxB.half.z * std::abs(glm::dot(bz, n));
        gap = std::max(gap, std::abs(glm::dot(between, n)) - reachA - reachB);
    }
    return gap;
}

}  // namespace

// Wherever in the steering band the player holds the car as it comes to the strip (the band's
// two edges, the two lanes, the middle), it stops and slides back to the middle of the road
// clear of the opponent, which waits on its own lane beyond the band's reach: from three seconds
// before the strip to the race start the two cars' footprints never meet. And the race camera
// holds both cars, the lights and the countdown whole through the slide however far apart the
// cars stand, on every screen shape, never within 2.5 m of a car. The gear race's level on
// every shape; the other race levels on the tall phone, from the band's edges.
TEST(CameraFramingTest, FromAnywhereInTheBandTheCarStopsClearOfTheOpponentWithBothOnTheScreen) {
    struct Arrival {
        const char* where;
        const char* steps;  // after the start tap at 1 s
        float across;       // where in the band the car reaches the strip
    };
    // A drag of 0.15 of the screen's width moves the car 2.5 m at 30 frames a second; a held key
    // takes it to the band's edge.
    const Arrival arrivals[] = {
        {"far left", R"({"t": 1.2, "key": "left", "down": true})", -3},
        {"left lane", R"({"t": 1.2, "drag": {"from": [0.5, 0.2], "to": [0.35, 0.2], "seconds": 0.3}})", -2.5f},
        {"centre", nullptr, 0},
        {"right lane", R"({"t": 1.2, "drag": {"from": [0.5, 0.2], "to": [0.65, 0.2], "seconds": 0.3}})", 2.5f},
        {"far right", R"({"t": 1.2, "key": "right", "down": true})", 3},
    };
    struct Case {
        int level;
        const ScreenShape* shape;
        const Arrival* arrival;
    };
    std::vector<Case> cases;
    for (const ScreenShape& shape : kShapes)
        for (const Arrival& a : arrivals) cases.push_back({9, &shape, &a});
    for (const int level : {10, 13, 14})
        for (const Arrival* a : {&arrivals[0], &arrivals[4]}) cases.push_back({level, &kShapes[1], a});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", " + c.shape->size + ", " + c.arrival->where);
        testsupport::TempDir data;
        data.Write("input.json", std::string(R"([{"t": 1.0, "tap": [0.5, 0.5]})") +
                                     (c.arrival->steps ? std::string(", ") + c.arrival->steps : "") + "]");
        const GameRun r = RunGame(data, "--level " + std::to_string(c.level) + " --size " + c.shape->size +
                                            " --dt 0.0333333333333 --seconds 80 --until DragRaceTrigger.OnDragRaceStart"
                                            " --input " + Quoted(data.Path() + "/input.json") + kRaceWatches);
        ASSERT_EQ(r.exitCode, 0);
        const int64_t prep = FrameOfEvent(r, "DragRaceTrigger.OnDragRacePreparation");
        const int64_t start = FrameOfEvent(r, "DragRaceTrigger.OnDragRaceStart");
        ASSERT_GT(prep, 90);
        ASSERT_GT(start, prep);
        const auto poses = PosesByFrame(r);
        float gap = 99, nearest = 99;
        std::string gapWhere, nearestWhere;
        for (int64_t f = prep - 90; f <= start; ++f) {
            const auto& now = poses.at(f);
            if (const float g = FootprintGap(now.at("Steering"), kCarBody, now.at("Opponent"), kOpponentBody); g < gap)
                gap = g, gapWhere = "frame " + std::to_string(f - prep) + " from the strip";
            if (f < prep) continue;
            if (const auto [d, what] = CameraToCars(now); d < nearest)
                nearest = d, nearestWhere = what + " at countdown frame " + std::to_string(f - prep);
            SCOPED_TRACE("countdown frame " + std::to_string(f - prep));
            CheckCountdownFrame(now, *c.shape);
        }
        // Daylight between them, even with the car at the band's edge on the opponent's side (its
        // box as wide as its widest wheels).
        EXPECT_GT(gap, 0.5f) << "the cars' footprints came closest at " << gapWhere;
        EXPECT_GE(nearest, 2.5f) << nearestWhere;
        // Where the steering had the car in the frame before the strip stopped it.
        for (size_t i = r.Find("f", prep - 1); i < r.lines.size() && r.lines[i]["f"] == prep - 1; ++i)
            if (r.lines[i].value("watch", "").find("/Steering") != std::string::npos) {
                EXPECT_NEAR(r.lines[i]["lpos"][0].get<float>(), c.arrival->across, 0.05f) << "where the car reached the strip";
            }
    }
}

// The garage levels, from the garage line to the complete panel: the camera follows the car in
// under the opening door and the lintel, never inside a wall, the roof, the lintel or the door
// wherever its swing has it, and never within 3 m of the car.
TEST(CameraFramingTest, TheGarageCameraFollowsTheCarInUnderTheDoorAndTouchesNoneOfTheGarage) {
    // The garage's boxes in its own space; the door's in the hinge's.
    const Box walls[] = {{{-6.4f, 2.5f, 11}, {0.4f, 2.5f, 11.4f}}, {{6.4f, 2.5f, 11}, {0.4f, 2.5f, 11.4f}},
                         {{0, 2.5f, 22}, {6.8f, 2.5f, 0.4f}},      {{0, 4.5f, 0}, {6.8f, 0.5f, 0.4f}},
                         {{0, 5.3f, 11}, {7.3f, 0.3f, 12}}};
    const Box door{{0, -2, 0}, {5.95f, 2, 0.13f}};
    constexpr float kClearance = 0.3f;  // the camera's near plane and a little
    for (const int level : {4, 5, 15}) {
        SCOPED_TRACE("level " + std::to_string(level));
        testsupport::TempDir data;
        const GameRun r = RunGame(data, "--level " + std::to_string(level) +
                                            " --autoplay --dt 0.0333333333333 --seconds 80 --until UIManager.OnLevelComplete"
                                            " --watch 'Main Camera' --watch Steering --watch Garage --watch Hinge");
        ASSERT_EQ(r.exitCode, 0);
        const int64_t cross = FrameOfEvent(r, "GarageLineTrigger.OnGarageLineCross");
        ASSERT_GT(cross, 0);
        const auto poses = PosesByFrame(r);
        float nearestCar = 99;
        int inside = 0;
        for (auto it = poses.find(cross); it != poses.end(); ++it) {
            const auto& now = it->second;
            if (!now.count("Garage") || !now.count("Hinge")) break;
            const Pose &cam = now.at("Main Camera"), &garage = now.at("Garage"), &hinge = now.at("Hinge");
            SCOPED_TRACE("frame " + std::to_string(it->first - cross) + " after the line");
            for (const Box& b : walls) EXPECT_GT(DistanceToBox(garage, b, cam.pos), kClearance);
            EXPECT_GT(DistanceToBox(hinge, door, cam.pos), kClearance) << "the door";
            nearestCar = std::min(nearestCar, DistanceToBox(now.at("Steering"), kCarBody, cam.pos));
            const engine::Vec3 local = glm::inverse(garage.rot) * (cam.pos - garage.pos);
            inside += local.z > 1;
        }
        EXPECT_GT(inside, 10) << "the camera follows the car in";
        EXPECT_GT(nearestCar, 3.0f);
    }
}

// The drift, from the zone to the complete panel, on the narrowest phone at a phone's frame rate
// (the swing's end is counted in frames): the camera swings round the lamp post (never within a
// metre of it) and the car (never within 3 m), whose body stays on the screen whole as it swings
// and parks, with its price over it.
TEST(CameraFramingTest, TheDriftCameraKeepsTheCarWholeOnTheScreenAndClearOfTheLampPost) {
    const Box lampPost{{0, 2.5f, 0}, {0.45f, 2.6f, 0.45f}};
    for (const int level : {8, 11, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        testsupport::TempDir data;
        const GameRun r = RunGame(data, "--level " + std::to_string(level) +
                                            " --autoplay --size 1080x2340 --seconds 80 --until UIManager.OnLevelComplete"
                                            " --watch 'Main Camera' --watch Model --watch Pivot --watch PriceLabel");
        ASSERT_EQ(r.exitCode, 0);
        const int64_t drift = FrameOfEvent(r, "DriftTrigger.OnDrifting");
        const int64_t done = FrameOfEvent(r, "UIManager.OnLevelComplete");
        ASSERT_GT(drift, 0);
        const auto poses = PosesByFrame(r);
        const float aspect = 1080.0f / 2340.0f;
        for (int64_t f = drift; f < done; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f - drift) + " of the drift");
            const auto& now = poses.at(f);
            const Pose &cam = now.at("Main Camera"), &model = now.at("Model");
            EXPECT_GT(DistanceToBox(now.at("Pivot"), lampPost, cam.pos), 1.0f);
            EXPECT_GT(DistanceToBox(model, kCarBody, cam.pos), 3.0f);
            for (const engine::Vec3& corner : Corners(model, kCarShell)) EXPECT_LT(ScreenReach(cam, aspect, corner), 1.0f);
            EXPECT_LT(ScreenReach(cam, aspect, now.at("PriceLabel").pos), 0.95f) << "the price on the screen";
        }
    }
}
