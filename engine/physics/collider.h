// Colliders: the volumes that report "entered" contacts (gates, pickups, finish lines, the car)
// and that ground rays hit.
//
// A collider is a component; switching it off (SetEnabled(false)) or switching its object off
// takes it out of the trigger service at once, and switching it back on while it overlaps
// another volume is a new entry. The shape follows the object's transform: position,
// rotation and lossy scale (boxes turn with the object; a sphere's radius grows with the largest
// scale axis). Changes made through the setters below are seen at the next trigger step.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/physics/shapes.h"

namespace engine {

class PhysicsService;

class Collider : public Component {
public:
    Collider() { SkipFrameUpdates(); }
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool on);
    // Centre of the volume in the object's local space.
    const Vec3& Center() const { return _center; }

    // The volume in world space, from the transform as it is now.
    virtual WorldShape ComputeWorldShape() const = 0;

protected:
    void OnEnabled() final;
    void OnDisabled() final;
    // Setters of subclasses call this so the service rebuilds the shape.
    void ShapeChanged();

    Vec3 _center{0, 0, 0};
    bool _isTrigger = false;

private:
    friend class PhysicsService;
    int proxy_ = -1;            // slot in the service while switched on
    uint32_t serial_ = 0;       // order of first switch-on; orders the entries of one frame
    uint32_t registration_ = 0; // grows with each switch-on, so a stale pending entry is seen
};

class BoxCollider final : public Collider {
public:
    // Edge lengths in the object's local space.
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& s);
    WorldShape ComputeWorldShape() const override;

    static void Describe(TypeBuilder<BoxCollider>& t) {
        t.Field("_center", &BoxCollider::_center)
            .Field("_size", &BoxCollider::_size)
            .Field("_isTrigger", &BoxCollider::_isTrigger);
    }

private:
    Vec3 _size{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    void SetRadius(float r);
    WorldShape ComputeWorldShape() const override;

    static void Describe(TypeBuilder<SphereCollider>& t) {
        t.Field("_center", &SphereCollider::_center)
            .Field("_radius", &SphereCollider::_radius)
            .Field("_isTrigger", &SphereCollider::_isTrigger);
    }

private:
    float _radius = 0.5f;
};

}  // namespace engine
