// The player camera keeps the car and its price label on the screen while the player holds the
// car at either edge of its steering band, on every screen shape the game is played on: from a
// 9:21 phone to a 3:4 tablet, and a landscape window (which plays in a 3:4 area). Checked through
// the executable's trace: the main camera's pose and lens and the car's pose, every frame of the
// steering part of a level, with the car's body box and the label's box projected to the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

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
