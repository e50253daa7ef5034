/*
 * Builds world-space boxes and spheres and does the geometry on them: an enclosing axis-aligned
 * box, a yes-or-no overlap of two shapes, and where a ray enters one. Overlap picks its test from
 * the two kinds: centre distance for two spheres, SphereBox for a mixed pair, BoxBox for two
 * boxes. The box code measures along axis[] and compares with half, so it relies on unit,
 * perpendicular axes and non-negative half sizes, which WorldShape::Box sets up. No state is kept
 * between calls.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the three faces of each box and the nine edge-edge cross products.
    // The small term added to |R| keeps near-parallel edges from producing a null cross axis
    // that would wrongly separate two boxes standing square to each other.
    constexpr float kEps = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axis[i], b.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    const Vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const float* ha = &a.half.x;
    const float* hb = &b.half.x;

    for (int i = 0; i < 3; ++i) {
        // Half the length of b's shadow on this axis of a. A cube of half size 0.5 turned 45
        // degrees about another axis of a gives 0.5 * 0.707 * 2 = 0.707.
        const float rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
        const float tb = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tb) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            const float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            // The cross axis is not normalised: both sides of the compare carry the same scale, so
            // the result holds.
            const float dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(dist) > ra + rb) return false;
        }
    }
    return true;
}

bool SphereBox(const WorldShape& s, const WorldShape& box) {
    const Vec3 d = s.center - box.center;
    float dist2 = 0;
    const float* h = &box.half.x;
    for (int i = 0; i < 3; ++i) {
        const float p = glm::dot(d, box.axis[i]);
        // Negative while the centre lies between the two faces; only the excess counts, so dist2
        // is the squared distance to the nearest point of the box, and 0 for a centre inside.
        const float out = std::fabs(p) - h[i];
        if (out > 0) dist2 += out * out;
    }
    return dist2 <= s.radius * s.radius;
}

}  // namespace

WorldShape WorldShape::Box(const Vec3& center, const Quat& rotation, const Vec3& halfSize) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    // mat3_cast expects a unit quaternion; without normalising, the columns would not be unit
    // axes.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    s.axis[0] = m[0];
    s.axis[1] = m[1];
    s.axis[2] = m[2];
    s.half = glm::abs(halfSize);
    return s;
}

WorldShape WorldShape::Sphere(const Vec3& center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    return s;
}

Aabb WorldShape::Bounds() const {
    Vec3 e;
    if (kind == ShapeKind::Sphere) {
        e = Vec3(radius);
    } else {
        // Each box axis adds its reach along world x, y and z, so the bounds still enclose a
        // turned box.
        e = glm::abs(axis[0]) * half.x + glm::abs(axis[1]) * half.y + glm::abs(axis[2]) * half.z;
    }
    return {center - e, center + e};
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
        const Vec3 d = a.center - b.center;
        const float r = a.radius + b.radius;
        return glm::dot(d, d) <= r * r;
    }
    if (a.kind == ShapeKind::Sphere) return SphereBox(a, b);
    if (b.kind == ShapeKind::Sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

bool RaycastShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxDistance, float* tOut,
                  Vec3* normalOut) {
    if (s.kind == ShapeKind::Sphere) {
        const Vec3 m = origin - s.center;
        const float c = glm::dot(m, m) - s.radius * s.radius;
        if (c <= 0) {
            *tOut = 0;
            *normalOut = -dir;
            return true;
        }
        const float b = glm::dot(m, dir);
        if (b > 0) return false;  // outside and pointing away
        const float disc = b * b - c;
        if (disc < 0) return false;
        // The nearer root of t*t + 2*b*t + c = 0, which needs a unit dir. From 5 away towards a
        // radius of 2: b = -5, c = 21, disc = 4, t = 3.
        const float t = -b - std::sqrt(disc);
        if (t > maxDistance) return false;
        *tOut = t;
        *normalOut = glm::normalize(origin + dir * t - s.center);
        return true;
    }
    // Slabs in the box's own frame.
    const Vec3 rel = origin - s.center;
    const float* h = &s.half.x;
    float tMin = 0, tMax = maxDistance;
    int hitAxis = -1;
    float hitSign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(rel, s.axis[i]);
        const float d = glm::dot(dir, s.axis[i]);
        if (std::fabs(o) > h[i]) inside = false;
        // Parallel to this pair of faces: dividing by d would be meaningless, and the ray misses
        // unless it already runs between them.
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(o) > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o) / d;
        float t2 = (h[i] - o) / d;
        float sign = -1;  // entering through the -axis face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The last slab entered gives the hit face. With half size 1, from y = 5 straight down, t1
        // = 6 and t2 = 4 swap, so the hit is at 4 with normal +Y.
        if (t1 > tMin) {
            tMin = t1;
            hitAxis = i;
            hitSign = sign;
        }
        tMax = std::min(tMax, t2);
        // Also rejects a box behind the origin, where t2 < 0, or beyond maxDistance.
        if (tMin > tMax) return false;
    }
    if (inside || hitAxis < 0) {
        *tOut = 0;
        *normalOut = -dir;
        return true;
    }
    *tOut = tMin;
    *normalOut = s.axis[hitAxis] * hitSign;
    return true;
}

}  // namespace engine
