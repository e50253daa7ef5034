// The level's road as a chain of cubic Bezier segments, sampled by distance along it.
//
// The path-following components put the car at PoseAtDistance every frame (through
// RoadPath::PlaceAtDistance), and re-find their place with ClosestDistanceAlongPath when the
// path is edited (they hear about edits through the changed listeners). The road ribbon
// (road_mesh.h) is built from the same samples, so the car and the asphalt agree. Pure math: no
// scene objects here.
//
// Distances are metres along the curve. Each segment keeps a table of cumulative arc length and
// speed at 65 evenly spaced parameters; a lookup starts from a table of distance buckets and a
// guessed knot and walks a step or two to the right ones, then makes a Hermite guess between the
// two knots. Where the table was built, each span's guess was measured against the arc length
// over the whole span; on the spans where it is always within the lookup tolerance (nearly all of
// a road's) the guess is the answer, and elsewhere a Gauss-Legendre check of it (with Newton
// steps if the check fails) finishes the lookup. So a sample costs the same on any length of road
// and allocates nothing, and a trusted guess is the very parameter a checked one would have
// been. The nearest-point search walks a tree of the segments' boxes, nearest first, and solves
// only the segments that could hold a nearer point. Everything is computed in double and only
// handed out as float: on a 550 m road positions agree with a dense polyline to about 0.02 mm,
// which is the float rounding of the coordinates.
//
// Orientation: forward is the tangent, and the car is kept upright. The frame is
// LookRotation(tangent, world up): its right vector is always horizontal, so the car never
// banks on a curve or rolls on a climb, and the frame is a pure function of the tangent (no
// propagated state, so it is deterministic and identical whichever way the path is walked).
// The price is that a road may not point straight up: at a vertical tangent the frame is
// undefined and flips. A rotation-minimising frame would survive a vertical loop but drifts
// into a roll on any climbing curve, which is wrong for a car on asphalt.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// What a sample beyond the ends of the path means.
enum class EndOfPathMode {
    Stop,     // clamp to [0, Length]: past the end is the last point
    Loop,     // wrap around: Length + 1 is the same as 1
    Reverse,  // ping-pong: Length + 1 is the same as Length - 1
};

// A cubic segment: start anchor, its control, the end anchor's control, end anchor.
struct BezierSegment {
    Vec3 p0, c0, c1, p1;
};

class BezierPath {
public:
    BezierPath() = default;
    explicit BezierPath(std::vector<BezierSegment> segs) { SetSegments(std::move(segs)); }
    // A copy is the same road with no listeners: the original's listeners belong to whoever
    // follows the original (a cloned scene object must not call back into its source's followers).
    BezierPath(const BezierPath& other) { CopyRoad(other); }
    BezierPath& operator=(const BezierPath& other) {
        if (this != &other) CopyRoad(other);
        return *this;
    }
    BezierPath(BezierPath&&) = default;
    BezierPath& operator=(BezierPath&&) = default;

    // Replaces the road, rebuilds the distance tables, then calls every changed listener (in
    // the order they were added, on the list as it stood when the call began). Each segment
    // should start where the previous one ended; the frame turns smoothly across a join only
    // if the controls on either side of it are in line (SmoothThrough makes them so).
    void SetSegments(std::vector<BezierSegment> segs);

    // Segments through `points` with smooth automatic controls: the tangent at an inner point
    // runs parallel to the line between its neighbours and each control sits a third of the
    // adjacent chord (times `tension`) away from its anchor, so uneven spacing does not
    // overshoot. The ends point straight at their neighbours. If the last point repeats the
    // first, the join is smoothed as well, for roads that Loop. Fewer than two points give none.
    static std::vector<BezierSegment> SmoothThrough(const std::vector<Vec3>& points, float tension = 1.0f);

    float Length() const { return float(length_); }
    const std::vector<BezierSegment>& Segments() const { return segs_; }

    // An empty path samples as the origin, facing +Z.
    Vec3 PositionAtDistance(float d, EndOfPathMode mode = EndOfPathMode::Stop) const;
    // Forward along the tangent, right vector horizontal (see the header comment). The mode only
    // maps the distance: in Reverse the frame still faces the path's own direction.
    Quat RotationAtDistance(float d, EndOfPathMode mode = EndOfPathMode::Stop) const;
    // Unit tangent in the path's direction.
    Vec3 TangentAtDistance(float d, EndOfPathMode mode = EndOfPathMode::Stop) const;
    // Position and rotation at one distance from a single lookup, as the two calls above give
    // them: what a follower needs every frame, and each cross-section of the road mesh.
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    Pose PoseAtDistance(float d, EndOfPathMode mode = EndOfPathMode::Stop) const;

    // Distance along the path of the curve point nearest to `point`. Exact per segment (all
    // stationary points of the squared distance are solved for), so it is as good as the
    // distance tables. On a tie the earlier distance wins. An empty path gives 0.
    float ClosestDistanceAlongPath(const Vec3& point) const;

    // Listeners hear about SetSegments. Ids are never reused; removing an unknown id does nothing.
    int AddChangedListener(std::function<void()> fn);
    void RemoveChangedListener(int id);

private:
    // Power-basis form B(t) = ((a t + b) t + c) t + d, which both sampling and the nearest-point
    // polynomial want.
    struct Cubic {
        glm::dvec3 a, b, c, d;
        double stallSpeed;  // below this |B'| the tangent is taken from the second derivative
    };
    // A distance-table entry: cumulative arc length from the segment's start and |B'| there. The
    // two sit together because a lookup reads both at the two knots around its distance.
    struct Knot {
        double length, speed;
    };
    // What a lookup reads of its segment besides the knots.
    struct SpanIndex {
        double stepsPerMetre;  // kTableSteps / the segment's length: where to start the knot walk
        uint64_t trusted;      // bit k: span k's Hermite guess needs no arc-length check
    };
    struct Place {
        int seg;
        double t;
    };
    // A node of the box tree over the live segments, which the nearest-point search walks
    // nearest box first: a leaf holds one segment (`seg` >= 0), an inner node its two children
    // (the first right after it, the second at `second`).
    struct BoxNode {
        glm::dvec3 boxMin, boxMax;
        int seg = -1;
        int second = -1;
    };

    static constexpr int kTableSteps = 64;  // table entries per segment, plus one
    static_assert(kTableSteps <= 64, "a segment's trusted-span bits fit SpanIndex::trusted");

    void CopyRoad(const BezierPath& other);
    int BuildBoxTree(const std::vector<int>& live, int lo, int hi);
    // The nearest point of segment `seg` to p, if nearer than `best` (ties go to the earlier
    // segment): updates best, bestSeg and bestT.
    void NearestOnSegment(int seg, const glm::dvec3& p, double& best, int& bestSeg, double& bestT) const;
    double MapDistance(double d, EndOfPathMode mode) const;
    // Whether span k's Hermite guess needs no check anywhere in the span; `speeds` as SubLength
    // gave them.
    bool HermiteHolds(int seg, int k, const double* speeds) const;
    double ArcLength(int seg, double t) const;
    // The lookups' hot path, defined in the .cpp only and inline there (it is used nowhere else).
    inline Place PlaceAt(double d) const;  // d already in [0, Length]
    // The parameter `target` metres into span k, from the cubic through its knots.
    inline double HermiteGuess(int seg, int k, double target) const;
    inline Vec3 PositionAt(const Place& at) const;
    // Arc length from t0 to t1 by five-point Gauss-Legendre; `speeds`, if given, receives |B'|
    // at the five nodes.
    inline double SubLength(int seg, double t0, double t1, double* speeds = nullptr) const;
    inline glm::dvec3 Point(int seg, double t) const;
    inline glm::dvec3 Derivative(int seg, double t) const;
    inline glm::dvec3 UnitTangent(int seg, double t) const;

    std::vector<BezierSegment> segs_;
    std::vector<Cubic> cubics_;
    std::vector<double> offsets_;  // start distance of each segment, then the total length
    std::vector<Knot> knots_;      // per segment, kTableSteps + 1 from its start
    std::vector<SpanIndex> spans_;  // per segment
    std::vector<BoxNode> boxTree_;  // root first; empty when no segment has length
    // Segment lookup by distance: bucket b of width length_ / buckets holds the last segment
    // starting at or before b times the width, so a lookup walks a step or two from there.
    std::vector<int> bucketSeg_;
    double invBucket_ = 0;
    double length_ = 0;
    int firstLive_ = 0, lastLive_ = -1;  // first and last segment of non-zero length

    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
