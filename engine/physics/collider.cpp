/*
 * Tells the physics service when a collider is switched on or off or changes shape, and computes
 * world volumes from the transform. Setters store the value and call ShapeChanged, which only
 * marks the collider.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/physics/physics_service.h"
#include "engine/runtime/runtime.h"

namespace engine {

void Collider::OnEnabled() {
    if (PhysicsService* p = runtime().Find<PhysicsService>()) p->Register(*this);
}

void Collider::OnDisabled() {
    if (PhysicsService* p = runtime().Find<PhysicsService>()) p->Unregister(*this);
}

void Collider::ShapeChanged() {
    // A collider without a slot has nothing to mark; its new values are read when the shape is
    // next computed.
    if (proxy_ < 0) return;
    if (PhysicsService* p = runtime().Find<PhysicsService>()) p->MarkShapeDirty(*this);
}

void Collider::SetIsTrigger(bool on) {
    if (_isTrigger == on) return;
    _isTrigger = on;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& s) {
    _size = s;
    ShapeChanged();
}

WorldShape BoxCollider::ComputeWorldShape() const {
    const Transform& t = transform();
    // Half extents: size 2 at scale 3 gives 3.
    return WorldShape::Box(t.TransformPoint(_center), t.Rotation(), _size * t.LossyScale() * 0.5f);
}

void SphereCollider::SetRadius(float r) {
    _radius = r;
    ShapeChanged();
}

WorldShape SphereCollider::ComputeWorldShape() const {
    const Transform& t = transform();
    // A mirrored axis still counts by its size: radius 0.5 at scale (1, -3, 2) gives 1.5.
    const Vec3 s = glm::abs(t.LossyScale());
    return WorldShape::Sphere(t.TransformPoint(_center), _radius * std::max(s.x, std::max(s.y, s.z)));
}

TUNERUN_COMPONENT(BoxCollider, "BoxCollider");
TUNERUN_COMPONENT(SphereCollider, "SphereCollider");

}  // namespace engine
