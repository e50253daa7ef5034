// Small vector utilities: replace some components of a vector, or drop its height.
#pragma once

#include <optional>

#include "engine/core/math.h"

namespace tools::extensions {

class Vector3Extensions {
public:
    // Each component that is given replaces the vector's; an absent one keeps it:
    // With(v, std::nullopt, 2.0f) sets only y.
    static engine::Vec3 With(const engine::Vec3& vector, std::optional<float> x = std::nullopt,
                             std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt) {
        return {x.value_or(vector.x), y.value_or(vector.y), z.value_or(vector.z)};
    }
    // (x, 0, z): the vector on the ground plane.
    static engine::Vec3 Flat(const engine::Vec3& vector) { return {vector.x, 0.0f, vector.z}; }
};

}  // namespace tools::extensions
