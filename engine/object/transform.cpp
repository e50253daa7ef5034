/*
 * Keeps local position, rotation and scale as the stored values, and treats the world matrix and
 * world rotation as caches rebuilt on the first read after a change. Local setters write their
 * value and mark the subtree dirty; world setters convert through the parent and end in the local
 * ones. A read cleans the ancestors first, which keeps the dirty flags consistent down the tree.
 */
#include "engine/object/transform.h"

#include "engine/object/game_object.h"

namespace engine {

void Transform::MarkDirty() {
    // A dirty transform always has dirty descendants (a child is only cleaned after its
    // parent), so the walk stops at a subtree that is already dirty.
    if (dirty_) return;
    dirty_ = true;
    // Reached only on the change from clean to dirty, so several moves with no world read in
    // between notify the watcher once.
    if (watcher_) watcher_->OnTransformMoved(*this);
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Applied right to left: a point is scaled, then rotated, then moved.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
        localToWorld_ = parent_->LocalToWorld() * local;
        // Multiplied up separately, because a matrix that also holds scale does not give back a
        // clean rotation.
        worldRotation_ = parent_->Rotation() * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Mat4& Transform::LocalToWorld() const {
    UpdateWorld();
    return localToWorld_;
}

// Inverted anew on each call, so keep the result when converting many points.
Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    // The remembered angles no longer describe this rotation; the next read derives them again.
    eulerHintValid_ = false;
    MarkDirty();
}

Vec3 Transform::LocalEulerAngles() const {
    if (!eulerHintValid_) {
        eulerHint_ = EulerFromQuat(localRotation_);
        eulerHintValid_ = true;
    }
    return eulerHint_;
}

void Transform::SetLocalEulerAngles(const Vec3& e) {
    localRotation_ = QuatFromEuler(e);
    // Many angle triples give the same rotation, so the written one is kept for reading back
    // rather than derived from the quaternion.
    eulerHint_ = NormalizeEuler(e);
    eulerHintValid_ = true;
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::Position() const {
    const Mat4& m = LocalToWorld();
    return Vec3(m[3]);
}

void Transform::SetPosition(const Vec3& p) {
    if (parent_) {
        SetLocalPosition(Vec3(parent_->WorldToLocal() * Vec4(p, 1.0f)));
    } else {
        SetLocalPosition(p);
    }
}

Quat Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
    if (parent_) {
        SetLocalRotation(glm::inverse(parent_->Rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}

Vec3 Transform::EulerAngles() const {
    if (!parent_) return LocalEulerAngles();
    return EulerFromQuat(Rotation());
}

void Transform::SetEulerAngles(const Vec3& e) {
    if (!parent_) {
        SetLocalEulerAngles(e);
        return;
    }
    SetRotation(QuatFromEuler(e));
}

// Multiplies scales axis by axis and ignores rotation, so it is inexact when a rotated child sits
// under an unevenly scaled parent.
Vec3 Transform::LossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}

// Multiplying on the right turns about the transform's own axes, not the parent's.
void Transform::Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees)); }

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = AngleAxis(degrees, axis);
    const Vec3 pos = Position();
    // Half a turn about y around (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0): the offset 2 becomes -2.
    SetPosition(point + q * (pos - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) { SetRotation(LookRotation(worldPoint - Position(), up)); }

void Transform::SetParent(Transform* parent, Reparent keep) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // A destroyed object is absent and goes with its subtree at the removal step: moving it out
    // (a hook saving a child) or putting something under it would leave a pointer to freed memory.
    if (owner_->destroyed_ || (parent && parent->owner_->destroyed_)) return;
    Vec3 wp;
    Quat wr;
    Vec3 ws;
    // The world pose must be read while the old parent is still linked.
    if (keep == Reparent::KeepWorld) {
        wp = Position();
        wr = Rotation();
        ws = LossyScale();
    }
    owner_->DetachFromParentOrScene();
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        owner_->AttachAsRoot();
    }
    if (keep == Reparent::KeepWorld) {
        if (parent_) {
            localPosition_ = Vec3(parent_->WorldToLocal() * Vec4(wp, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * wr);
            const Vec3 ps = parent_->LossyScale();
            // World scale 6 under a parent scale of 2 becomes 3; a zero parent axis keeps the
            // world value to avoid dividing by zero.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = glm::normalize(wr);
            localScale_ = ws;
        }
        // The rotation was written directly, bypassing the setter that drops the remembered
        // angles.
        eulerHintValid_ = false;
    }
    MarkDirty();
    owner_->OnParentChanged();
}

// Starts at the transform itself, so it counts as its own child; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Matches one name per level among direct children and takes the first hit without backtracking:
// for "A/B" with two children named A, only the first is searched for B.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject().Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

}  // namespace engine
