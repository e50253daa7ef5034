// Vectors, colours and rotations shared by every service of the runtime.
//
// World space is left-handed: +X right, +Y up, +Z forward. Rotations are quaternions; Euler
// angles (degrees) are applied Z first, then X, then Y: q = qY * qX * qZ. The plain rotation
// formulas of glm produce exactly that convention (a positive turn about +Y takes +Z towards +X,
// a positive turn about +X takes +Z towards -Y), so glm's quaternions are used as they are.
#pragma once

// GLM_FORCE_CTOR_INIT is set for every file by the build, so all agree on glm's types.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

constexpr Vec3 kVecForward{0, 0, 1};
constexpr Vec3 kVecUp{0, 1, 0};
constexpr Vec3 kVecRight{1, 0, 0};

// Euler angles (degrees, Z then X then Y) to a rotation.
Quat QuatFromEuler(const Vec3& eulerDegrees);
// A rotation back to Euler angles, each in [0, 360). Values within a hair of a whole
// thousandth of a degree are snapped to it, and 360 reads as 0, so that a rotation made from
// whole angles reads back as those angles.
Vec3 EulerFromQuat(const Quat& q);
// Each angle wrapped into [0, 360), with the same snapping as EulerFromQuat.
Vec3 NormalizeEuler(const Vec3& eulerDegrees);
float NormalizeAngle(float degrees);
// The rotation whose forward (+Z) is `forward` and whose up is as close to `up` as it can be.
Quat LookRotation(const Vec3& forward, const Vec3& up = kVecUp);
Quat AngleAxis(float degrees, const Vec3& axis);

}  // namespace engine
