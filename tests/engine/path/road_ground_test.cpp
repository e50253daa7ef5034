// The ground that sinks under its road: under a road that dips below the ground's height the
// grid stays the clearance below the asphalt; under a road that runs above it, and far from any
// road, the ground stays flat; sizes that would make a huge grid are refused when loaded.
#include "engine/path/road_ground.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/content_runtime.h"

namespace {

using engine::Vec3;

// A scene of a ground (at y = 0) and a road through `points` (a JSON list), whose ground is
// returned with the scene loaded.
const engine::RoadGround* Ground(testsupport::ContentRuntime& c, const std::string& points,
                                 const std::string& groundFields = "") {
    c.Write("scenes/s.json", R"({"name": "S", "objects": [
        {"name": "Ground", "components": [{"type": "RoadGround", "_road": "Road", "_size": [120, 120])" + groundFields +
                                 R"(}]},
        {"name": "Road", "components": [{"type": "RoadPath", "_points": )" + points + R"(, "_style": {"width": 10}}]}]})");
    c.Start({"scenes/s.json"});
    const std::vector<std::string> errors = c.Load(0);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
    engine::GameObject* g = c.Rt().FindObject("Ground");
    return g ? g->GetComponent<engine::RoadGround>() : nullptr;
}

TEST(RoadGround, SinksUnderADippingRoadAndStaysFlatElsewhere) {
    testsupport::ContentRuntime c;
    // Straight along +Z, 0.3 below the ground in its middle.
    const engine::RoadGround* ground = Ground(c, "[[0, 0, -50], [0, -0.3, 0], [0, 0, 50]]");
    ASSERT_NE(ground, nullptr);
    const engine::RoadPath& road = *c.Rt().FindObject("Road")->GetComponent<engine::RoadPath>();
    const engine::MeshData m = ground->BuildMesh();
    ASSERT_FALSE(m.positions.empty());
    int under = 0;
    for (const Vec3& v : m.positions) {
        if (v.y > 1e-6f) ADD_FAILURE() << "the ground rose at " << v.x << ", " << v.z;
        if (std::abs(v.x) > 40) {
            EXPECT_EQ(v.y, 0.0f) << "far from the road at " << v.x << ", " << v.z;
        }
        if (std::abs(v.x) <= 6 && std::abs(v.z) < 45) {
            // Beside and under the asphalt and its kerbs: the clearance below the road there.
            const float roadY = road.Path().PoseAtDistance(road.GetClosestDistanceAlongPath(v)).position.y;
            EXPECT_LE(v.y, roadY - 0.08f + 1e-4f) << "at " << v.x << ", " << v.z;
            ++under;
        }
    }
    EXPECT_GT(under, 20);
}

TEST(RoadGround, ARoadAboveTheGroundLeavesItFlat) {
    testsupport::ContentRuntime c;
    const engine::RoadGround* ground = Ground(c, "[[0, 1, -50], [0, 2, 0], [0, 1, 50]]");
    ASSERT_NE(ground, nullptr);
    for (const Vec3& v : ground->BuildMesh().positions) ASSERT_EQ(v.y, 0.0f) << v.x << ", " << v.z;
}

TEST(RoadGround, SizesThatMakeAHugeGridAreRefused) {
    struct Case {
        std::string fields, error;
    };
    const std::string at = "scenes/s.json:$.objects[0].components[0].";
    const Case cases[] = {
        {R"(, "_cellSize": 0.01)", at + "_cellSize: gives more than 512 cells along a side; take cells of at least 0.234375 metres"},
        {R"(, "_cellSize": 0)", at + "_cellSize: expected a size above 0"},
        {R"(, "_size": [1e9, 10])", at + "_size: expected two sizes above 0 and up to 100000 metres"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fields);
        testsupport::ContentRuntime c;
        c.Write("scenes/s.json", R"({"name": "S", "objects": [{"name": "Ground", "components": [{"type": "RoadGround",
            "_road": "Road", "_size": [120, 120])" + k.fields + R"(}]}, {"name": "Road", "components": [{"type": "RoadPath"}]}]})");
        c.Start({"scenes/s.json"});
        const std::vector<std::string> errors = c.Load(0);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0], k.error);
    }
}

}  // namespace
