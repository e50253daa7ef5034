// World-space shapes of the colliders and the geometry the trigger service needs: bounds,
// overlap of two shapes, and a ray against one shape.
//
// A box collider becomes an oriented box (the car turns along a curved road, gates stand at any
// heading); a sphere collider a sphere. The colliders build these from their transform
// (collider.h); the service (physics_service.h) keeps them and tests pairs with them. Touching
// counts as overlapping, so a car that just reaches a gate's face enters it.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Aabb {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
};

enum class ShapeKind : uint8_t { Box, Sphere };

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0, 0, 0};
    // Box: its unit axes in world space and its half sizes along them.
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 half{0.5f, 0.5f, 0.5f};
    // Sphere.
    float radius = 0.5f;

    static WorldShape Box(const Vec3& center, const Quat& rotation, const Vec3& halfSize);
    static WorldShape Sphere(const Vec3& center, float radius);
    Aabb Bounds() const;
};

bool Overlap(const WorldShape& a, const WorldShape& b);

// The first point where the ray origin + t * dir (dir of unit length) meets the shape, for t
// in [0, maxDistance]. A ray that starts inside the shape meets it at once (t = 0, normal
// against the ray), so a ground test from a point sunk into the ground still finds ground.
bool RaycastShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxDistance, float* t,
                  Vec3* normal);

}  // namespace engine
