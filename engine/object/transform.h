// Where a scene object is: local position, rotation and scale under an ordered parent/child
// hierarchy, and the world values derived from them.
//
// World values are cached and recomputed lazily: a change marks the transform and its whole
// subtree dirty. Euler angles are kept beside the rotation when they were set directly, so that
// reading them back returns exactly what was written (normalised to [0, 360)).
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Transform;

// Hears of a transform's moves, so that a cache of world shapes (the trigger broad phase) need
// not poll every transform each frame. Told once when the transform (or an ancestor) changes
// after its world values were last read; reading them (Position(), LocalToWorld()...) arms it
// again.
class TransformWatcher {
public:
    virtual void OnTransformMoved(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

// What a re-parented object keeps: where it is in the world (its local values change to match
// the new parent), or its local values (it moves with the new parent, as a child placed by its
// authored offsets does).
enum class Reparent { KeepWorld, KeepLocal };

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject& gameObject() const { return *owner_; }

    // Hierarchy
    Transform* Parent() const { return parent_; }
    // Keeps the world position, rotation and scale by default, as re-parenting usually wants.
    // Does nothing when this object or the new parent is destroyed.
    void SetParent(Transform* parent, Reparent keep = Reparent::KeepWorld);
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const { return children_[size_t(i)]; }
    bool IsChildOf(const Transform* ancestor) const;
    Transform* Find(const std::string& relativePath) const;  // "Child/Grandchild"

    // Local space
    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& e);
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);

    // World space
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const;
    void SetEulerAngles(const Vec3& e);
    Vec3 LossyScale() const;
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;

    Vec3 Forward() const { return Rotation() * kVecForward; }
    Vec3 Up() const { return Rotation() * kVecUp; }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    // Rotates by Euler angles in local space (applied after the current rotation).
    void Rotate(const Vec3& eulerDegrees);
    // Rotates about a world point around a world axis, moving the position too.
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& up = kVecUp);

    // One watcher per transform (the trigger service); null to stop.
    void SetWatcher(TransformWatcher* w) { watcher_ = w; }

private:
    // A change of this transform: its world values and its subtree's are to be recomputed.
    void MarkDirty();
    void UpdateWorld() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // Euler angles as last written, valid while the rotation was not changed otherwise.
    mutable Vec3 eulerHint_{0, 0, 0};
    mutable bool eulerHintValid_ = true;

    mutable Mat4 localToWorld_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    TransformWatcher* watcher_ = nullptr;

    friend class GameObject;
    friend class Runtime;
};

}  // namespace engine
