// What a ray cast or an overlap query of the trigger service answers (PhysicsService::Raycast,
// PhysicsService::OverlapSphere): the ground test of the joystick steering casts a short ray
// straight down against the ground's layer.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Collider;

// Layer masks have one bit per object layer: bit n stands for GameObject::Layer() == n.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// Whether trigger volumes count for a query. Ground tests want solid colliders only.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};   // of the face hit; against the ray when the ray starts inside
    float distance = 0;     // from the origin, along the ray
    Collider* collider = nullptr;
};

}  // namespace engine
