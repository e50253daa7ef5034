// CPU-side mesh data: what procedural primitives and run-time builders (the road ribbon) produce
// and what the renderer uploads. Triangles are indexed; the renderer documents the winding it expects.
// Winding: front faces are those whose cross(b - a, c - a) points along the outward normal, which
// in this left-handed world means clockwise as seen from the front.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A run of the index list drawn with one material slot.
struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colors;  // optional; empty means white
    std::vector<uint32_t> indices;
    // Material slots: submesh i is drawn with slot i. Empty means the whole index list is one
    // submesh.
    std::vector<SubMesh> submeshes;
};

}  // namespace engine
