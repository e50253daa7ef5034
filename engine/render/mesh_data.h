// CPU-side mesh data: what procedural primitives and run-time builders (the road ribbon) produce
// and what the renderer uploads. Triangles are indexed; the renderer documents the winding it expects.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colors;  // optional; empty means white
    std::vector<uint32_t> indices;
};

}  // namespace engine
