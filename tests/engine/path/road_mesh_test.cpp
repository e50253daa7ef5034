// The road ribbon: well-formed mesh, the right width, faces up and wound as documented, kerb
// stripes and dashes where they belong, and cross-sections that follow the hills.
#include "engine/path/road_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "path_shapes.h"

namespace {

using engine::BezierPath;
using engine::MeshData;
using engine::RoadMeshStyle;
using engine::Vec3;
using engine::Vec4;

void ExpectWellFormed(const MeshData& m, const std::string& name) {
    const size_t n = m.positions.size();
    ASSERT_GT(n, 0u) << name;
    EXPECT_EQ(m.normals.size(), n) << name;
    EXPECT_EQ(m.uvs.size(), n) << name;
    EXPECT_EQ(m.colors.size(), n) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    for (uint32_t i : m.indices) ASSERT_LT(i, n) << name;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        const Vec3 face = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(face), 0.0f) << name << " degenerate triangle " << t / 3;
        // The documented winding: the plain cross product agrees with the vertex normals.
        EXPECT_GT(glm::dot(glm::normalize(face), m.normals[m.indices[t]]), 0.5f) << name << " triangle " << t / 3;
    }
    for (const Vec3& nrm : m.normals) {
        EXPECT_NEAR(glm::length(nrm), 1.0f, 1e-4f) << name;
        EXPECT_GT(nrm.y, 0.5f) << name;
    }
}

size_t CountColor(const MeshData& m, const engine::Color& c) {
    return size_t(std::count(m.colors.begin(), m.colors.end(), c.ToVec4()));
}

TEST(RoadMesh, StraightRoadHasWidthKerbStripesAndDashes) {
    const BezierPath path({{{0, 0, 0}, {0, 0, 20}, {0, 0, 40}, {0, 0, 60}}});
    const RoadMeshStyle style;
    const MeshData m = engine::BuildRoadMesh(path, style);
    ExpectWellFormed(m, "straight");

    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f, maxY = -1e9f;
    for (const Vec3& p : m.positions) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        maxY = std::max(maxY, p.y);
    }
    const float edge = style.width / 2 + style.kerbWidth;
    EXPECT_NEAR(minX, -edge, 1e-4f);
    EXPECT_NEAR(maxX, edge, 1e-4f);
    EXPECT_NEAR(minZ, 0, 1e-4f);
    EXPECT_NEAR(maxZ, 60, 1e-4f);
    EXPECT_NEAR(maxY, style.kerbHeight, 1e-5f);
    EXPECT_GT(style.width / 2, 4.5f + 1.0f);  // well clear of the steering band

    EXPECT_GT(CountColor(m, style.road), 0u);
    EXPECT_GT(CountColor(m, style.kerbA), 0u);
    EXPECT_GT(CountColor(m, style.kerbB), 0u);

    // Dashes: on the centre line, lifted, and covering mark / (mark + gap) of the length.
    float marked = 0;
    for (size_t i = 0; i < m.positions.size(); i += 4) {
        if (m.colors[i] != style.laneMark.ToVec4()) continue;
        for (size_t k = i; k < i + 4; ++k) {
            EXPECT_NEAR(m.positions[k].y, style.laneMarkLift, 1e-6f);
            EXPECT_NEAR(std::fabs(m.positions[k].x), style.laneMarkWidth / 2, 1e-5f);
        }
        marked += m.positions[i + 2].z - m.positions[i].z;
    }
    EXPECT_NEAR(marked, 60 * style.laneMarkLength / (style.laneMarkLength + style.laneMarkGap), 1e-3f);

    // Edge lines: solid along both sides of the asphalt, inset from the kerbs, lifted like the
    // dashes.
    float lined[2] = {0, 0};
    for (size_t i = 0; i < m.positions.size(); i += 4) {
        if (m.colors[i] != style.edgeLine.ToVec4()) continue;
        const float outer = style.width / 2 - style.edgeLineInset, inner = outer - style.edgeLineWidth;
        for (size_t k = i; k < i + 4; ++k) {
            EXPECT_NEAR(m.positions[k].y, style.laneMarkLift, 1e-6f);
            const float x = std::fabs(m.positions[k].x);
            EXPECT_TRUE(std::fabs(x - outer) < 1e-4f || std::fabs(x - inner) < 1e-4f) << x;
        }
        lined[m.positions[i].x > 0 ? 1 : 0] += m.positions[i + 2].z - m.positions[i].z;
    }
    EXPECT_NEAR(lined[0], 60, 1e-3f);
    EXPECT_NEAR(lined[1], 60, 1e-3f);

    // Stripes change colour exactly at their boundaries: every kerb quad lies inside one stripe.
    for (size_t i = 0; i < m.positions.size(); i += 4) {
        if (m.colors[i] != style.kerbA.ToVec4() && m.colors[i] != style.kerbB.ToVec4()) continue;
        const float mid = 0.5f * (m.positions[i].z + m.positions[i + 2].z);
        const bool second = int(std::floor(mid / style.kerbStripeLength)) % 2 == 1;
        EXPECT_EQ(m.colors[i], (second ? style.kerbB : style.kerbA).ToVec4()) << mid;
        EXPECT_LE(m.positions[i + 2].z - m.positions[i].z, style.kerbStripeLength + 1e-4f);
    }
}

TEST(RoadMesh, FollowsHillsAndCurves) {
    // Shapes a road of this width can actually take: the hairpin turns tighter than half the
    // road, which folds the inside edge over itself, and the loop goes vertical.
    auto shapes = pathtest::Shapes();
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(),
                                [](const auto& s) { return s.name == "LoopDeLoop" || s.name == "Hairpin"; }),
                 shapes.end());
    shapes.push_back({"LongRoad", pathtest::LongRoad()});
    for (const auto& shape : shapes) {
        const BezierPath path(shape.segs);
        const RoadMeshStyle style;
        const MeshData m = engine::BuildRoadMesh(path, style);
        ExpectWellFormed(m, shape.name);
        // Lane-mark corners sit their lift above the path point at their distance (v), half a
        // mark width to the side.
        for (size_t i = 0; i < m.positions.size(); ++i) {
            if (m.colors[i] != style.laneMark.ToVec4()) continue;
            const float d = m.uvs[i].y;
            const Vec3 centre = path.PositionAtDistance(d) + (path.RotationAtDistance(d) * engine::kVecUp) * style.laneMarkLift;
            EXPECT_NEAR(glm::length(m.positions[i] - centre), style.laneMarkWidth / 2, 1e-3f) << shape.name << " at " << d;
        }
    }
}

TEST(RoadMesh, EmptyPathAndOddStyles) {
    EXPECT_TRUE(engine::BuildRoadMesh(BezierPath{}).positions.empty());

    const BezierPath path({{{0, 0, 0}, {0, 0, 3}, {0, 0, 6}, {0, 0, 9.5f}}});
    RoadMeshStyle plain;
    plain.kerbWidth = 0;
    plain.laneMarkLength = 0;
    plain.edgeLineWidth = 0;
    plain.step = 0;  // taken as the smallest step rather than looping for ever
    const MeshData m = engine::BuildRoadMesh(path, plain);
    ExpectWellFormed(m, "plain");
    EXPECT_EQ(CountColor(m, plain.road), m.positions.size());

    RoadMeshStyle solid;
    solid.laneMarkGap = 0;
    solid.kerbStripeLength = 0;
    const MeshData s = engine::BuildRoadMesh(path, solid);
    ExpectWellFormed(s, "solid");
    EXPECT_EQ(CountColor(s, solid.kerbB), 0u);
    EXPECT_EQ(CountColor(s, solid.laneMark), CountColor(s, solid.road));  // a mark on every quad
}

}  // namespace

namespace {

// Whatever the numbers, the mesh keeps to its budget of cross-sections: a road far longer than
// any level and marks too fine to count (their float sum once stopped growing and the cuts
// filled the memory) are drawn coarser, and a road that reaches no finite length is empty.
TEST(RoadMesh, HugeRoadsAndFineMarksStayWithinTheBudget) {
    const BezierPath thousandKm({{{0, 0, 0}, {0, 0, 3e5f}, {0, 0, 7e5f}, {0, 0, 1e6f}}});
    const BezierPath toTheFloatsEnd({{{0, 0, 0}, {0, 0, 1e38f}, {0, 0, 2e38f}, {0, 0, 3e38f}}});
    const BezierPath short500m({{{0, 0, 0}, {0, 0, 150}, {0, 0, 350}, {0, 0, 500}}});
    RoadMeshStyle plain;
    plain.kerbWidth = plain.laneMarkLength = plain.edgeLineWidth = 0;
    RoadMeshStyle fineDashes;
    fineDashes.laneMarkLength = fineDashes.laneMarkGap = 1e-7f;
    RoadMeshStyle fineStripes;
    fineStripes.kerbStripeLength = 1e-6f;
    struct Case {
        const char* name;
        const BezierPath& path;
        RoadMeshStyle style;
        int quadsPerSection;
    };
    const Case cases[] = {
        {"1000 km, plain", thousandKm, plain, 1},
        {"3e38 m, plain", toTheFloatsEnd, plain, 1},
        {"dashes of 1e-7 m", short500m, fineDashes, 10},
        {"kerb stripes of 1e-6 m", short500m, fineStripes, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData m = engine::BuildRoadMesh(c.path, c.style);
        ASSERT_FALSE(m.positions.empty());
        EXPECT_LE(m.positions.size(), size_t(engine::kMaxRoadCrossSections) * size_t(c.quadsPerSection) * 4);
        // The road still reaches its end.
        float farthest = 0;
        for (const Vec3& p : m.positions) farthest = std::max(farthest, p.z);
        EXPECT_FLOAT_EQ(farthest, c.path.Length());
    }
    const BezierPath beyondFloats({{{0, 0, -3e38f}, {0, 0, -1e38f}, {0, 0, 1e38f}, {0, 0, 3e38f}}});
    EXPECT_TRUE(engine::BuildRoadMesh(beyondFloats, plain).positions.empty());
}

}  // namespace
