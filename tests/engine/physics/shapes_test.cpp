// Overlap of turned boxes and spheres, and rays against them: the cases where bounds would
// answer wrongly (turned corners, edge against edge) and the touching limits.
#include "engine/physics/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// One volume of a table row, kept as plain numbers. Shape() builds the WorldShape only when a case
// runs, so the rows stay readable.
struct Placed {
    ShapeKind kind;
    Vec3 pos;
    Vec3 euler;  // boxes only
    Vec3 size;   // boxes: edge lengths; spheres: size.x is the radius
    WorldShape Shape() const {
        // WorldShape::Box is given half extents, so the edge lengths are halved here, while a
        // sphere's radius passes through unchanged. An edge of 2 puts an unturned face 1 from the
        // centre.
        return kind == ShapeKind::Box ? WorldShape::Box(pos, QuatFromEuler(euler), size * 0.5f)
                                      : WorldShape::Sphere(pos, size.x);
    }
};

Placed B(Vec3 pos, Vec3 euler, Vec3 size = {2, 2, 2}) { return {ShapeKind::Box, pos, euler, size}; }
// Shape() reads only size.x for a sphere; the other two components and the angles have no effect.
Placed S(Vec3 pos, float r) { return {ShapeKind::Sphere, pos, {0, 0, 0}, {r, r, r}}; }

struct OverlapCase {
    const char* what;
    Placed a, b;
    bool overlap;
};

// Touching counts as overlap: two boxes of edge 2 with centres 2 apart are expected to meet, at
// 2.1 they are not. For the sphere off a turned face, the centre lies 1.3 * sqrt(2) = 1.84 out
// along the face normal, 0.84 beyond the face, so a radius of 0.8 falls short although the bounds
// overlap.
TEST(Shapes, OverlapTable) {
    // How far an edge of a 2-wide box turned by 45 degrees reaches from its centre, about 1.414.
    // Two such edges meet at 2 * r2, so the edge rows sit 0.08 to either side of that.
    const float r2 = std::sqrt(2.0f);
    const OverlapCase cases[] = {
        {"square, apart", B({2.1f, 0, 0}, {}), B({0, 0, 0}, {}), false},
        {"square, touching faces", B({2, 0, 0}, {}), B({0, 0, 0}, {}), true},
        {"square, inside", B({0, 0, 0}, {}, {1, 1, 1}), B({0, 0, 0}, {}, {5, 5, 5}), true},
        {"turned corner pokes out", B({0, 0, 0}, {0, 45, 0}), B({2.3f, 0, 0}, {}), true},
        {"turned corner short of it", B({0, 0, 0}, {0, 45, 0}), B({2.5f, 0, 0}, {}), false},
        {"bounds overlap, turned face keeps clear", B({0, 0, 0}, {0, 45, 0}), B({1.9f, 0, 1.9f}, {}), false},
        {"both turned, long side reaches", B({0, 0, 0}, {0, 45, 0}), B({1.9f, 0, 1.9f}, {0, 45, 0}, {2, 2, 3.6f}),
         true},
        // Diamond edges crossing at right angles (one along z, one along y): only the axis
        // across both edges separates them.
        {"edge against edge, apart", B({0, 0, 0}, {0, 0, 45}), B({2 * r2 + 0.08f, 0, 0}, {0, 45, 0}), false},
        {"edge against edge, crossing", B({0, 0, 0}, {0, 0, 45}), B({2 * r2 - 0.08f, 0, 0}, {0, 45, 0}), true},
        {"sphere near a turned corner", S({2.0f, 0, 0}, 0.6f), B({0, 0, 0}, {0, 45, 0}), true},
        {"sphere off a turned face", S({1.3f, 0, 1.3f}, 0.8f), B({0, 0, 0}, {0, 45, 0}), false},
        {"sphere touching a face", S({0, 2, 0}, 1), B({0, 0, 0}, {}), true},
        {"sphere in a box", S({0, 0, 0}, 0.1f), B({0, 0, 0}, {}), true},
        {"spheres touching", S({0, 0, 0}, 1), S({2, 0, 0}, 1), true},
        {"spheres apart", S({0, 0, 0}, 1), S({2.01f, 0, 0}, 1), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlap(c.a.Shape(), c.b.Shape()), c.overlap) << c.what;
        // The answer must not depend on argument order, which matters most for the mixed box and
        // sphere rows.
        EXPECT_EQ(Overlap(c.b.Shape(), c.a.Shape()), c.overlap) << c.what << " (swapped)";
    }
}

TEST(Shapes, BoundsHoldTheTurnedBox) {
    // The last argument is half extents, so this is a box of edge 2 centred at x = 1.
    const Aabb b = WorldShape::Box({1, 0, 0}, QuatFromEuler({0, 45, 0}), {1, 1, 1}).Bounds();
    const float r2 = std::sqrt(2.0f);
    // The turned box reaches sqrt(2) along x and z, giving 1 - 1.414 = -0.414 here; its height is
    // unchanged by a turn about y.
    EXPECT_NEAR(b.min.x, 1 - r2, 1e-5f);
    EXPECT_NEAR(b.max.z, r2, 1e-5f);
    EXPECT_NEAR(b.max.y, 1, 1e-5f);
}

struct RayCase {
    const char* what;
    Placed shape;
    Vec3 origin, dir;
    float maxDistance;
    bool hit;
    // Distance and normal are compared only for rows that expect a hit.
    float distance;
    Vec3 normal;
};

TEST(Shapes, RayTable) {
    // Each component of the unit normal of a face tilted by 45 degrees.
    const float inv2 = 1 / std::sqrt(2.0f);
    const RayCase cases[] = {
        {"down onto a box top", B({0, -1, 0}, {}), {0.5f, 3, 0.5f}, {0, -1, 0}, 10, true, 3, {0, 1, 0}},
        {"down, too short", B({0, -1, 0}, {}), {0.5f, 3, 0.5f}, {0, -1, 0}, 2.9f, false, 0, {}},
        {"down, beside the box", B({0, -1, 0}, {}), {1.1f, 3, 0}, {0, -1, 0}, 10, false, 0, {}},
        {"up, away from it", B({0, -1, 0}, {}), {0, 3, 0}, {0, 1, 0}, 10, false, 0, {}},
        {"from inside", B({0, 0, 0}, {}), {0, 0.5f, 0}, {0, -1, 0}, 10, true, 0, {0, 1, 0}},
        {"onto a slope (box turned about z)", B({0, 0, 0}, {0, 0, 45}), {0.3f, 5, 0}, {0, -1, 0}, 10, true,
         5 - (std::sqrt(2.0f) - 0.3f), {inv2, inv2, 0}},
        {"side face of a turned box", B({0, 0, 0}, {0, 90, 0}, {2, 2, 4}), {-5, 0, 0}, {1, 0, 0}, 10, true, 3, {-1, 0, 0}},
        {"onto a sphere", S({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 10, true, 4, {0, 0, -1}},
        {"past a sphere", S({0, 1.01f, 5}, 1), {0, 0, 0}, {0, 0, 1}, 10, false, 0, {}},
    };
    for (const auto& c : cases) {
        // No row expects a negative distance, so a reported hit that left t unwritten would fail
        // the check below.
        float t = -1;
        Vec3 n;
        const bool hit = RaycastShape(c.shape.Shape(), c.origin, c.dir, c.maxDistance, &t, &n);
        EXPECT_EQ(hit, c.hit) << c.what;
        // A wrong hit or miss is already reported above; without both hits there is no distance or
        // normal worth comparing.
        if (!hit || !c.hit) continue;
        EXPECT_NEAR(t, c.distance, 1e-4f) << c.what;
        // From inside the normal is against the ray.
        EXPECT_NEAR(n.x, c.normal.x, 1e-4f) << c.what;
        EXPECT_NEAR(n.y, c.normal.y, 1e-4f) << c.what;
        EXPECT_NEAR(n.z, c.normal.z, 1e-4f) << c.what;
    }
}

}  // namespace
}  // namespace engine
