#include "engine/core/math.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

float SnapAngle(float a) {
    // Snap to a whole thousandth of a degree when the float is within rounding noise of it.
    const float k = 1000.0f;
    const float r = std::round(a * k) / k;
    if (std::fabs(r - a) < 2e-4f) a = r;
    return a;
}
}  // namespace

float NormalizeAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    a = SnapAngle(a);
    if (a >= 360.0f || a == -0.0f) a = 0.0f;
    return a;
}

Vec3 NormalizeEuler(const Vec3& e) { return {NormalizeAngle(e.x), NormalizeAngle(e.y), NormalizeAngle(e.z)}; }

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg, glm::normalize(axis)); }

Quat QuatFromEuler(const Vec3& e) {
    const Quat qx = glm::angleAxis(e.x * kDeg, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(e.y * kDeg, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(e.z * kDeg, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& qIn) {
    // R = Ry * Rx * Rz gives: R[row1][col2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    auto R = [&](int row, int col) { return double(m[col][row]); };  // glm is column-major
    double sx = -R(1, 2);
    if (sx > 1) sx = 1;
    if (sx < -1) sx = -1;
    double x, y, z;
    // The pitch from atan2 of its sine and cosine (cos x = |(R10, R11)|): asin alone loses
    // digits near +-90 degrees.
    const double cx = std::sqrt(R(1, 0) * R(1, 0) + R(1, 1) * R(1, 1));
    x = std::atan2(sx, cx);
    if (cx < 1e-6) {
        z = 0;
        y = std::atan2(-R(2, 0), R(0, 0));
    } else {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    }
    const double k = 180.0 / 3.14159265358979323846;
    return NormalizeEuler(Vec3(float(x * k), float(y * k), float(z * k)));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-12f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // forward is parallel to up: pick any right that is perpendicular.
        r = glm::cross(std::fabs(f.y) < 0.9f ? kVecUp : kVecForward, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
