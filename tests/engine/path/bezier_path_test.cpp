// BezierPath: distance sampling, end-of-path modes, the upright frame, nearest distance and the
// changed notification. Accuracy is judged against an independent dense polyline.
#include "engine/path/bezier_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "path_shapes.h"

namespace {

using engine::BezierPath;
using engine::BezierSegment;
using engine::EndOfPathMode;
using engine::Quat;
using engine::Vec3;
using namespace pathtest;

constexpr double kMm = 1e-3;

double Dist(const Vec3& a, const glm::dvec3& b) { return glm::length(glm::dvec3(a) - b); }

TEST(BezierPathSampling, AnchorsComeOutExactly) {
    const BezierPath path(LongRoad());
    const auto& segs = path.Segments();
    EXPECT_EQ(path.PositionAtDistance(0), segs.front().p0);
    EXPECT_EQ(path.PositionAtDistance(path.Length()), segs.back().p1);
}

TEST(BezierPathSampling, StraightSegmentWithUnevenControlsIsMeasuredByDistance) {
    // The controls bunch up at the start, so parameter and distance disagree; only the length
    // along the curve may count.
    const BezierPath path({{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 10}}});
    EXPECT_NEAR(path.Length(), 10.0, 1e-5);
    for (float d = 0; d <= 10; d += 0.5f) {
        const Vec3 p = path.PositionAtDistance(d);
        EXPECT_NEAR(p.z, d, 1e-5) << d;
        EXPECT_EQ(p.x, 0);
    }
}

TEST(BezierPathSampling, QuarterCircleLength) {
    const float r = 10, k = 0.5522847498f * r;
    const std::vector<BezierSegment> segs = {{{r, 0, 0}, {r, 0, k}, {k, 0, r}, {0, 0, r}}};
    const BezierPath path(segs);
    EXPECT_NEAR(path.Length(), DenseArc(segs, 200000).Length(), 1e-5);
    EXPECT_NEAR(path.Length(), 3.14159265 * r / 2, 1e-3 * r);  // the cubic strays 0.03 % off the circle
}

TEST(BezierPathSampling, PositionAtDistanceMatchesDenseArcOnLongRoad) {
    const auto segs = LongRoad();
    const BezierPath path(segs);
    const DenseArc dense(segs, 20000);
    ASSERT_GT(path.Length(), 500);
    EXPECT_NEAR(path.Length(), dense.Length(), kMm);
    double worst = 0;
    Vec3 prev = path.PositionAtDistance(0);
    const float stepLen = 0.37f;
    for (float d = stepLen; d < path.Length(); d += stepLen) {
        const Vec3 p = path.PositionAtDistance(d);
        worst = std::max(worst, Dist(p, dense.PositionAt(d)));
        // Moving on by stepLen along the curve: the chord is a little shorter, never longer.
        const float chord = glm::length(p - prev);
        EXPECT_LE(chord, stepLen + 1e-4f) << d;
        EXPECT_GT(chord, stepLen * 0.99f) << d;
        prev = p;
    }
    EXPECT_LT(worst, kMm);
}

// Far below the millimetre above: every shape, with its tight turns, vertical loop, a control on
// its anchor, controls bunched at one end or pinched against both anchors (the speed all but
// stops there), against the dense arc to the float rounding of its coordinates (which reach
// 170 m, where a float step is 15 um). A lookup may trust a table span's first guess only where
// that guess is as good as a checked one; one trusted where it is not is off by far more.
TEST(BezierPathSampling, EveryShapeMatchesItsDenseArcToTheFloatRounding) {
    std::vector<Shape> shapes = Shapes();
    shapes.push_back({"UnevenControls", {{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 10}}}});
    shapes.push_back({"Pinched", {{{0, 0, 0}, {0, 0, 0.01f}, {30, 0, 29.9f}, {30, 0, 30}}}});
    for (const auto& shape : shapes) {
        const BezierPath path(shape.segs);
        const DenseArc dense(shape.segs, 100000);
        double worst = 0;
        float worstAt = 0;
        for (float d = 0; d <= path.Length(); d += 0.013f) {
            const double off = Dist(path.PositionAtDistance(d), dense.PositionAt(d));
            if (off > worst) worst = off, worstAt = d;
        }
        EXPECT_LT(worst, 1.5e-5) << shape.name << " at " << worstAt;
    }
}

TEST(BezierPathSampling, ZeroLengthSegmentsAreSkipped) {
    const Vec3 a{0, 0, 0}, b{0, 0, 10}, c{0, 0, 20};
    const BezierPath path({{a, a, a, a}, {a, a, b, b}, {b, b, b, b}, {b, b, c, c}, {c, c, c, c}});
    EXPECT_NEAR(path.Length(), 20, 1e-5);
    EXPECT_NEAR(path.PositionAtDistance(10).z, 10, 1e-5);
    EXPECT_NEAR(path.PositionAtDistance(15).z, 15, 1e-4);
    for (float d : {0.0f, 10.0f, 20.0f}) EXPECT_NEAR(path.TangentAtDistance(d).z, 1, 1e-6) << d;
    EXPECT_NEAR(path.ClosestDistanceAlongPath({3, 0, 12}), 12, 1e-4);
}

TEST(BezierPathSampling, EmptyPathSamplesAsOrigin) {
    const BezierPath path;
    EXPECT_EQ(path.Length(), 0);
    EXPECT_EQ(path.PositionAtDistance(5, EndOfPathMode::Loop), Vec3(0));
    EXPECT_EQ(path.TangentAtDistance(5), engine::kVecForward);
    EXPECT_EQ(path.ClosestDistanceAlongPath({1, 2, 3}), 0);
}

TEST(BezierPathSampling, EndOfPathModes) {
    const BezierPath path(Shapes()[0].segs);
    const float L = path.Length();
    const struct {
        EndOfPathMode mode;
        float asked, meant;
    } cases[] = {
        {EndOfPathMode::Stop, -5, 0},
        {EndOfPathMode::Stop, L + 5, L},
        {EndOfPathMode::Stop, 7, 7},
        {EndOfPathMode::Loop, L + 5, 5},
        {EndOfPathMode::Loop, -5, L - 5},
        {EndOfPathMode::Loop, 2 * L + 1, 1},
        {EndOfPathMode::Reverse, L + 5, L - 5},
        {EndOfPathMode::Reverse, 2 * L + 3, 3},  // back at the start and out again
        {EndOfPathMode::Reverse, -5, 5},
    };
    for (const auto& c : cases) {
        const Vec3 got = path.PositionAtDistance(c.asked, c.mode);
        EXPECT_LT(glm::length(got - path.PositionAtDistance(c.meant)), 2e-4f)
            << "mode " << int(c.mode) << " asked " << c.asked;
    }
}

// Forward is the tangent, right stays level, up stays up, and neighbouring samples never jump.
void ExpectUprightAndContinuous(const BezierPath& path, const std::string& name) {
    const float step = 0.25f;
    Quat prev = path.RotationAtDistance(0);
    for (float d = 0; d <= path.Length(); d += step) {
        const Quat q = path.RotationAtDistance(d);
        const Vec3 fwd = q * engine::kVecForward, right = q * engine::kVecRight, up = q * engine::kVecUp;
        const Vec3 ahead = path.PositionAtDistance(d + 0.01f) - path.PositionAtDistance(d - 0.01f);
        if (d > 0.01f && d < path.Length() - 0.01f) {
            EXPECT_GT(glm::dot(fwd, glm::normalize(ahead)), 0.999f) << name << " at " << d;
        }
        EXPECT_NEAR(glm::dot(fwd, path.TangentAtDistance(d)), 1.0f, 1e-5f) << name << " at " << d;
        EXPECT_NEAR(right.y, 0.0f, 1e-5f) << name << " at " << d;
        EXPECT_GT(up.y, 0.5f) << name << " at " << d;
        // Same or nearby rotation: |dot| near 1 and positive (no flip of the quaternion either).
        EXPECT_GT(glm::dot(prev, q), std::cos(glm::radians(4.0f) / 2)) << name << " at " << d;
        prev = q;
    }
}

TEST(BezierPathRotation, UprightAndContinuousOnCurvesAndHills) {
    for (const auto& shape : Shapes()) {
        if (shape.name == "LoopDeLoop") continue;  // goes vertical: the upright frame is undefined there
        ExpectUprightAndContinuous(BezierPath(shape.segs), shape.name);
    }
    ExpectUprightAndContinuous(BezierPath(LongRoad()), "LongRoad");
}

TEST(BezierPathRotation, ControlOnAnchorStillGivesTheDepartureDirection) {
    const BezierPath path(Shapes()[3].segs);  // Hairpin: its first control sits on the start
    EXPECT_NEAR(path.TangentAtDistance(0).z, 1.0f, 1e-6f);
    EXPECT_GT(glm::dot(path.RotationAtDistance(0), path.RotationAtDistance(0.05f)), 0.9999f);
}

TEST(BezierPathRotation, ClosedSmoothRoadLoopsWithoutAKink) {
    std::vector<Vec3> ring;
    for (int i = 0; i < 8; ++i) ring.push_back({40 * std::sin(i * 0.785398f), 0, 40 * std::cos(i * 0.785398f)});
    ring.push_back(ring.front());
    const BezierPath path(BezierPath::SmoothThrough(ring));
    const float L = path.Length();
    const Quat before = path.RotationAtDistance(L - 0.05f, EndOfPathMode::Loop);
    const Quat after = path.RotationAtDistance(L + 0.05f, EndOfPathMode::Loop);
    EXPECT_GT(glm::dot(before, after), std::cos(glm::radians(1.0f) / 2));
}

// The rotation is built from the tangent's heading and climb rather than through a matrix; it
// must be LookRotation(tangent, up) to the float rounding, sign included (callers compare
// rotations by their dot product), on every heading: a road that circles a full turn both ways
// and climbs and dips, plus the shapes with their loop (vertical tangents) and hairpin.
TEST(BezierPathRotation, IsLookRotationOfTheTangentOnEveryHeading) {
    std::vector<Vec3> spiral;
    for (int i = 0; i <= 48; ++i) {
        const float a = 0.3f * float(i);
        spiral.push_back({40.0f * std::sin(a), 8.0f * std::sin(0.7f * a), 40.0f * std::cos(a) + 0.5f * float(i)});
    }
    std::vector<std::vector<BezierSegment>> roads = {BezierPath::SmoothThrough(spiral),
                                                     BezierPath::SmoothThrough({spiral.rbegin(), spiral.rend()})};
    for (const auto& shape : Shapes()) roads.push_back(shape.segs);
    for (const auto& segs : roads) {
        const BezierPath path(segs);
        for (float d = 0; d <= path.Length(); d += 0.37f) {
            const Quat want = engine::LookRotation(path.TangentAtDistance(d), engine::kVecUp);
            const Quat got = path.RotationAtDistance(d);
            for (int c = 0; c < 4; ++c) ASSERT_NEAR(got[c], want[c], 2e-6f) << "at " << d << " component " << c;
            const Quat pose = path.PoseAtDistance(d).rotation;
            for (int c = 0; c < 4; ++c) ASSERT_EQ(pose[c], got[c]) << d;
        }
    }
}

TEST(BezierPathSmoothThrough, PassesThroughPointsWithMatchingTangents) {
    const std::vector<Vec3> pts = {{0, 0, 0}, {2, 0, 5}, {30, 3, 40}, {31, 3, 42}, {0, 0, 90}};
    const auto segs = BezierPath::SmoothThrough(pts, 0.8f);
    ASSERT_EQ(segs.size(), pts.size() - 1);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        EXPECT_EQ(segs[i].p0, pts[i]);
        EXPECT_EQ(segs[i].p1, pts[i + 1]);
        if (i + 2 < pts.size()) {
            const Vec3 in = glm::normalize(segs[i].p1 - segs[i].c1);
            const Vec3 out = glm::normalize(segs[i + 1].c0 - segs[i + 1].p0);
            EXPECT_GT(glm::dot(in, out), 0.99999f) << i;
        }
    }
    EXPECT_TRUE(BezierPath::SmoothThrough({{1, 2, 3}}).empty());
}

// Nearest distance against brute force over every shape, for points near and far. The brute
// force runs in double: far from the road the distance is so flat around its minimum that float
// samples could not place it to a millimetre.
TEST(BezierPathClosest, MatchesBruteForceWithinAMillimetre) {
    std::mt19937 rng(1234);
    for (const auto& shape : Shapes()) {
        const BezierPath path(shape.segs);
        const auto dense = DenseSamples(shape.segs, 0.0004);
        ASSERT_GT(dense.size(), 100000u);
        ASSERT_NEAR(dense.back().distance, path.Length(), 1e-4);

        glm::dvec3 lo = dense[0].position, hi = lo;
        for (const auto& s : dense) lo = glm::min(lo, s.position), hi = glm::max(hi, s.position);
        auto within = [&](int axis) { return std::uniform_real_distribution<double>(lo[axis] - 10, hi[axis] + 10); };
        auto ux = within(0), uy = within(1), uz = within(2);
        for (int n = 0; n < 40; ++n) {
            const Vec3 p(float(ux(rng)), float(uy(rng)), float(uz(rng)));
            const DenseSample* best = &dense[0];
            double bestDist2 = 1e300;
            for (const auto& s : dense) {
                const glm::dvec3 off = s.position - glm::dvec3(p);
                const double d2 = glm::dot(off, off);
                if (d2 < bestDist2) bestDist2 = d2, best = &s;
            }
            const float got = path.ClosestDistanceAlongPath(p);
            EXPECT_NEAR(got, best->distance, kMm) << shape.name << " point " << p.x << "," << p.y << "," << p.z;
        }
    }
}

// On a long road the search opens the nearest boxes first and skips the rest; against brute
// force over 5 km of 200 segments (sampled every 4 mm, so near the road within a few mm), for
// points on, beside and well off the road, and where the road passes near itself.
TEST(BezierPathClosest, LongRoadMatchesBruteForce) {
    std::vector<Vec3> pts;
    for (int i = 0; i <= 200; ++i) {
        const float a = 0.21f * float(i);
        // Winds to and fro across a band, so distant parts of the road come close to each other.
        pts.push_back({60.0f * std::sin(a) + 10.0f * std::sin(2.3f * a), 5.0f * std::sin(0.4f * a), 12.0f * float(i)});
    }
    const auto segs = BezierPath::SmoothThrough(pts);
    const BezierPath path(segs);
    const auto dense = DenseSamples(segs, 0.004);
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> along(0, path.Length()), off(-30, 30);
    for (int n = 0; n < 60; ++n) {
        const Vec3 p = path.PositionAtDistance(along(rng)) + Vec3(n % 3 ? off(rng) : 0, off(rng) / 10, n % 4 ? 0 : off(rng));
        const DenseSample* best = &dense[0];
        double bestDist2 = 1e300;
        for (const auto& s : dense) {
            const glm::dvec3 o = s.position - glm::dvec3(p);
            const double d2 = glm::dot(o, o);
            if (d2 < bestDist2) bestDist2 = d2, best = &s;
        }
        EXPECT_NEAR(path.ClosestDistanceAlongPath(p), best->distance, 0.01) << p.x << "," << p.y << "," << p.z;
    }
}

TEST(BezierPathClosest, PointOnTheRoadFindsItsOwnDistance) {
    // What a follower relies on after an edit: re-finding itself does not make it jump.
    const BezierPath path(LongRoad());
    for (float d = 0; d <= path.Length(); d += 13.7f)
        EXPECT_NEAR(path.ClosestDistanceAlongPath(path.PositionAtDistance(d)), d, kMm) << d;
}

TEST(BezierPathChanged, ListenersHearSetSegmentsUntilRemoved) {
    BezierPath path;
    std::vector<int> heard;
    const int a = path.AddChangedListener([&] { heard.push_back(1); });
    path.AddChangedListener([&] { heard.push_back(2); });
    path.SetSegments(Shapes()[0].segs);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));

    path.RemoveChangedListener(a);
    path.RemoveChangedListener(999);
    heard.clear();
    path.SetSegments(Shapes()[1].segs);
    EXPECT_EQ(heard, (std::vector<int>{2}));
}

TEST(BezierPathChanged, ListenersSeeTheNewTablesAndMayUnsubscribeThemselves) {
    BezierPath path;
    float seenLength = -1;
    int calls = 0, self = 0;
    self = path.AddChangedListener([&] {
        seenLength = path.Length();
        ++calls;
        path.RemoveChangedListener(self);
    });
    path.SetSegments(Shapes()[0].segs);
    path.SetSegments(Shapes()[1].segs);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(seenLength, BezierPath(Shapes()[0].segs).Length(), 1e-6);
}

TEST(BezierPathChanged, ACopyIsTheSameRoadWithoutTheListeners) {
    BezierPath original(Shapes()[0].segs);
    int calls = 0;
    original.AddChangedListener([&] { ++calls; });
    BezierPath copy = original;
    EXPECT_EQ(copy.Length(), original.Length());
    EXPECT_EQ(copy.PositionAtDistance(33), original.PositionAtDistance(33));
    copy.SetSegments(Shapes()[1].segs);
    EXPECT_EQ(calls, 0);
    original.SetSegments(Shapes()[1].segs);
    EXPECT_EQ(calls, 1);
}

}  // namespace
