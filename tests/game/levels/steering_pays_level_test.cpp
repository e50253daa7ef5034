// Steering pays, in every road level of the game: a player who only taps to start and drives
// down the middle, or who holds one key the whole way, ends the level with a cheaper car and
// less cash than the autoplay, which steers for the good gates, the decals and the cash. And the
// road never goes empty: from the start to the finale there is something to steer for (a gate on
// a lane, a cash pickup, a nitro bottle; paint gates span the road and do not count) at least
// every 3 s of the autoplay's drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/levels/run_game.h"

using namespace levels_test;

namespace {

constexpr float kStartingPrice = 500;
constexpr double kLongestEmptySeconds = 3.0;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Money {
    float price = kStartingPrice;
    float cash = 0;
};

Money MoneyOf(const GameRun& r) {
    Money m;
    for (const json& l : r.lines) {
        if (!l.contains("ev")) continue;
        const std::string ev = l["ev"];
        if (ev == "GoodPartsGate.OnGoodPartsGateEntry" || ev == "BadPartsGate.OnBadPartsGateEntry" ||
            ev == "DecalGate.OnDecalGateEntry")
            m.price += l["args"][2].get<float>();
        else if (ev == "Cash.OnCashCollection")
            m.cash += l["args"][0].get<float>();
    }
    return m;
}

// The positions of what there is to steer for on the level's track.
std::vector<json> SteerFor(const json& scene) {
    std::vector<json> out;
    for (const json& o : scene["objects"])
        if (o.value("name", "") == "Track")
            for (const json& c : o["children"])
                if (std::string(c["prefab"]).find("paint_gate") == std::string::npos) out.push_back(c["position"]);
    return out;
}

bool IsFinale(const json& l) {
    if (!l.contains("ev")) return false;
    const std::string ev = l["ev"];
    return ev == "GarageLineTrigger.OnGarageLineCross" || ev == "DriftTrigger.OnDrifting" ||
           ev == "DragRaceTrigger.OnDragRacePreparation";
}

// The longest time between the start, the moments the car passes each thing on `points` (where
// the car's root, on the road's middle, comes closest to it) and the finale.
double LongestEmpty(const GameRun& r, const std::vector<json>& points, const std::string& car) {
    std::vector<std::pair<double, json>> path;
    double start = -1, finale = -1;
    for (const json& l : r.lines) {
        if (l.contains("watch") && l["watch"] == car) path.push_back({l["t"].get<double>(), l["pos"]});
        if (l.contains("ev") && l["ev"] == "GameManager.OnLevelStart" && start < 0) start = l["t"];
        if (IsFinale(l) && finale < 0) finale = l["t"];
    }
    EXPECT_GE(start, 0);
    EXPECT_GE(finale, 0);
    EXPECT_FALSE(path.empty());
    std::vector<double> marks{start, finale};
    for (const json& p : points) {
        double best = 1e30, when = 0;
        for (const auto& [t, q] : path) {
            const double dx = q[0].get<double>() - p[0].get<double>(), dz = q[2].get<double>() - p[2].get<double>();
            if (dx * dx + dz * dz < best) best = dx * dx + dz * dz, when = t;
        }
        marks.push_back(when);
    }
    std::sort(marks.begin(), marks.end());
    double longest = 0;
    for (size_t i = 1; i < marks.size(); ++i) longest = std::max(longest, marks[i] - marks[i - 1]);
    return longest;
}

}  // namespace

TEST(SteeringPaysLevelTest, DrivingStraightOrToOneSideEndsPoorerThanSteeringAndTheRoadNeverGoesEmpty) {
    const json build = json::parse(ReadFile(std::string(TUNERUN_CONTENT_DIR) + "/build.json"));
    testsupport::TempDir data;
    data.Write("straight.json", R"([{"t": 0.5, "tap": [0.5, 0.5]}])");
    data.Write("left.json", R"([{"t": 0.5, "tap": [0.5, 0.5]}, {"t": 0.6, "key": "left", "down": true}])");
    data.Write("right.json", R"([{"t": 0.5, "tap": [0.5, 0.5]}, {"t": 0.6, "key": "right", "down": true}])");
    int roadLevels = 0;
    for (size_t index = 4; index < build.size(); ++index) {
        const json scene = json::parse(ReadFile(std::string(TUNERUN_CONTENT_DIR) + "/" + build[index].get<std::string>()));
        bool hasRoad = false;
        for (const json& o : scene["objects"]) hasRoad = hasRoad || o.value("name", "") == "Road";
        if (!hasRoad) continue;  // the joystick level drives freely
        ++roadLevels;
        const std::string name = scene["name"];
        SCOPED_TRACE(name);
        const std::string level = "--level " + std::to_string(index) + " --until GameManager.OnLevelComplete --seconds 90";
        const GameRun autoplay = RunGame(data, level + " --autoplay --watch PlayerCar");
        ASSERT_EQ(autoplay.exitCode, 0);
        const Money best = MoneyOf(autoplay);
        for (const char* player : {"straight", "left", "right"}) {
            SCOPED_TRACE(player);
            const GameRun r = RunGame(data, level + " --input " + Quoted(data.Path() + "/" + player + ".json"));
            ASSERT_EQ(r.exitCode, 0);
            const Money m = MoneyOf(r);
            // Clearly poorer: at most four fifths of the steering player's price and cash.
            EXPECT_LE(m.price, 0.8f * best.price) << "price " << m.price << " against the autoplay's " << best.price;
            EXPECT_LE(m.cash, 0.8f * best.cash) << "cash " << m.cash << " against the autoplay's " << best.cash;
            if (std::string(player) == "straight") {
                EXPECT_LT(m.price, kStartingPrice) << "down the middle of every pair is the bad gate";
                EXPECT_EQ(m.cash, 0) << "the cash lies on the lanes";
            }
        }
        EXPECT_LE(LongestEmpty(autoplay, SteerFor(scene), name + "/PlayerCar"), kLongestEmptySeconds);
    }
    EXPECT_EQ(roadLevels, 11);
}
