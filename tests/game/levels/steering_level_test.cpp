// Steering in a real level, through the executable: a drag before the start tap does nothing, a
// drag after it moves the steering object sideways within its band, and the right arrow key
// moves it too.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/levels/run_game.h"

using namespace levels_test;

namespace {
// Local X of the steering object per frame, from its watch lines.
std::vector<std::pair<int64_t, float>> SteeringX(const GameRun& r) {
    std::vector<std::pair<int64_t, float>> xs;
    for (const json& l : r.lines)
        if (l.contains("watch") && l["watch"] == "Level01/PlayerCar/Steering")
            xs.push_back({l["f"].get<int64_t>(), l["lpos"][0].get<float>()});
    return xs;
}
}  // namespace

TEST(SteeringLevelTest, DragsAndKeysSteerOnlyAfterTheStartAndStayInTheBand) {
    testsupport::TempDir data;
    // 0.5 s: a drag to the right before the start (ignored); 1.0 s: the start tap; 1.5 s: a long
    // drag to the right; 3.0 s: the left arrow held for a second.
    data.Write("input.json", R"([
        {"t": 0.5, "drag": {"from": [0.3, 0.3], "to": [0.7, 0.3], "seconds": 0.3}, "id": 1},
        {"t": 1.0, "tap": [0.5, 0.5]},
        {"t": 1.5, "drag": {"from": [0.2, 0.3], "to": [0.95, 0.3], "seconds": 0.5}, "id": 1},
        {"t": 3.0, "key": "left", "down": true},
        {"t": 4.0, "key": "left", "down": false}])");
    const GameRun r = RunGame(data, "--level 4 --seconds 4.5 --watch Steering --input " + Quoted(data.Path() + "/input.json"));
    ASSERT_EQ(r.exitCode, 0);
    const auto xs = SteeringX(r);
    ASSERT_EQ(xs.size(), 270u);
    const size_t start = r.Find("ev", "GameManager.OnLevelStart");
    ASSERT_LT(start, r.lines.size());
    const int64_t startFrame = r.lines[start]["f"];
    for (const auto& [f, x] : xs) {
        if (f <= startFrame) {
            EXPECT_EQ(x, 0.0f) << "no steering before the start, frame " << f;
        }
        EXPECT_LE(std::abs(x), 3.0f) << "the band holds, frame " << f;
    }
    // After the drag the car sits well to the right; after the held key it has come back left.
    EXPECT_GT(xs[size_t(2.1 * 60)].second, 1.0f);
    EXPECT_LT(xs[size_t(4.1 * 60)].second, xs[size_t(2.9 * 60)].second - 2.0f);
}
