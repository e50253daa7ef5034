// Procedural meshes: the shapes scenes use when they have no authored model (boxes, rounded car
// bodies, wheels, road planes, sprite quads), and the road ribbon built from a path at run time.
// All are centred on the origin unless said otherwise, wound as mesh_data.h describes.
#pragma once

#include <vector>

#include "engine/render/mesh_data.h"

namespace engine::primitives {

MeshData Box(const Vec3& size = {1, 1, 1});
// A box whose edges and corners are rounded with `radius` (clamped to half the smallest side),
// each rounding made of `segments` steps. Normals are smooth across the roundings.
MeshData RoundedBox(const Vec3& size, float radius, int segments = 4);
// Axis +Y, from -height/2 to +height/2, with caps.
MeshData Cylinder(float radius, float height, int segments = 24);
// A wheel turning about the X axis: a dark tyre (submesh 0) and a light rim on both faces
// (submesh 1) with darker spokes in its vertex colours, so that its spin can be seen.
MeshData Wheel(float radius, float width, int segments = 24, int spokes = 5);
// In the XZ plane facing +Y, `cells` squares along each side.
MeshData Plane(float width, float depth, int cells = 1);
// In the XY plane facing -Z (towards a camera that looks along +Z); uv (0, 0) bottom-left.
MeshData Quad(float width = 1, float height = 1);
MeshData Sphere(float radius, int rings = 12, int segments = 24);

// A flat strip along `centers` (at least two points), `width` wide, lying across each point's
// right vector (cross(up, forward) in this left-handed world). V runs `vPerUnit` per world unit
// along the strip; U is 0 on the left edge and 1 on the right. `colors`, when given, holds one
// colour per centre point.
MeshData Ribbon(const std::vector<Vec3>& centers, float width, const Vec3& up = {0, 1, 0},
                float vPerUnit = 0.1f, const std::vector<Vec4>& colors = {});

// Flips every triangle whose winding disagrees with its vertex normals; generators use it so
// that each face is written in whichever order is natural.
void FixWinding(MeshData& mesh);
// Appends `b` to `a` as a new submesh.
void AppendSubmesh(MeshData& a, const MeshData& b);

}  // namespace engine::primitives
