/*
 * Makes a flat ground mesh that dips wherever a road runs low, so the terrain does not poke
 * through the asphalt. BuildMesh samples the road's centre line into a bucket grid, lowers each
 * mesh point by its distance to the nearest sample, then recomputes the normals. OnStart builds
 * once and subscribes to the road, so a change notification rebuilds the whole mesh; OnDestroyed
 * ends that subscription.
 */
#include "engine/path/road_ground.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/graphics/mesh_renderer.h"
#include "engine/object/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

namespace engine {

namespace {

// Road samples bucketed by their place on the ground, so that each grid point looks only at
// the samples near it.
class SampleGrid {
public:
    explicit SampleGrid(float bucket) : bucket_(bucket) {}
    void Add(const Vec3& p) { buckets_[Key(Cell(p.x), Cell(p.z))].push_back(p); }
    // The sample nearest to (x, z) within one bucket's size, by distance across the ground;
    // false when there is none.
    bool Nearest(float x, float z, Vec3* nearest, float* distance) const {
        // Starting from the bucket size squared rejects samples at or beyond one bucket, which is
        // why the 3 by 3 block of cells is enough.
        float best = bucket_ * bucket_;
        bool found = false;
        const int cx = Cell(x), cz = Cell(z);
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                auto it = buckets_.find(Key(cx + dx, cz + dz));
                if (it == buckets_.end()) continue;
                for (const Vec3& p : it->second) {
                    const float d2 = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
                    if (d2 < best) best = d2, *nearest = p, found = true;
                }
            }
        if (found) *distance = std::sqrt(best);
        return found;
    }

private:
    // Floor, not a plain cast, keeps cells equal in width across zero: -0.5 of a bucket lands in
    // cell -1, not 0.
    int Cell(float v) const { return int(std::floor(v / bucket_)); }
    // The uint32_t step stops a negative z from sign-extending over the half that holds x.
    static int64_t Key(int x, int z) { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); }
    float bucket_;
    std::unordered_map<int64_t, std::vector<Vec3>> buckets_;
};

}  // namespace

void RoadGround::CheckLoaded(const LoadContext& ctx, const std::string& where) const {
    if (!_road.Raw()) ctx.Error(where + "._road", "names no RoadPath");
    // The tests are written as negated ranges so that a NaN is reported too.
    if (!(_size.x > 0 && _size.y > 0 && _size.x <= 1e5f && _size.y <= 1e5f))
        ctx.Error(where + "._size", "expected two sizes above 0 and up to 100000 metres");
    if (!(_cellSize > 0)) {
        ctx.Error(where + "._cellSize", "expected a size above 0");
    } else if (std::max(_size.x, _size.y) / _cellSize > float(kMaxCellsPerSide)) {
        ctx.Error(where + "._cellSize", "gives more than " + std::to_string(kMaxCellsPerSide) +
                                            " cells along a side; take cells of at least " +
                                            std::to_string(std::max(_size.x, _size.y) / float(kMaxCellsPerSide)) +
                                            " metres");
    }
    if (!(_clearance >= 0 && _clearance <= 10)) ctx.Error(where + "._clearance", "expected metres from 0 to 10");
    if (!(_falloff >= 0 && _falloff <= 1000)) ctx.Error(where + "._falloff", "expected metres from 0 to 1000");
}

MeshData RoadGround::BuildMesh() const {
    const float side = std::max(_size.x, _size.y);
    // Rounding up keeps cells no larger than asked: a 100 m side with 3 m cells gives 34 cells of
    // about 2.94 m.
    const int cells = std::clamp(int(std::ceil(side / std::max(_cellSize, 1e-3f))), 1, kMaxCellsPerSide);
    MeshData mesh = primitives::Plane(_size.x, _size.y, cells);
    const RoadPath* road = _road.Get();
    if (!road || !(road->Length() > 0)) return mesh;

    // The road's centre line in this object's space, every half metre.
    const RoadMeshStyle& style = road->Style();
    const float cell = side / float(cells);
    // Cells that straddle the road's edge sink whole, so the grid never rises through the kerbs.
    const float inner = style.width * 0.5f + std::max(style.kerbWidth, 0.0f) + 1.5f * cell;
    const float reach = inner + _falloff;
    // The bucket must be at least reach, or Nearest would miss samples that still affect a point.
    SampleGrid samples(std::max(reach, 1.0f));
    const Transform& roadT = road->transform();
    const Transform& own = transform();
    const float length = road->Length();
    // Rounding up includes the road's end: 10.2 m gives count 21, whose 10.5 m is clamped to 10.2.
    const int count = int(std::ceil(length / 0.5f));
    for (int i = 0; i <= count; ++i) {
        const Vec3 local = road->Path().PoseAtDistance(std::min(length, float(i) * 0.5f)).position;
        samples.Add(own.InverseTransformPoint(roadT.TransformPoint(local)));
    }

    for (Vec3& v : mesh.positions) {
        Vec3 near;
        float d = 0;
        // Reach is tested again because the bucket may be wider than it.
        if (!samples.Nearest(v.x, v.z, &near, &d) || d >= reach) continue;
        // Ground is only ever lowered: a road at 0.3 with clearance 0.5 gives -0.2, while one at 2
        // leaves the point alone.
        const float sink = std::min(0.0f, near.y - _clearance);
        if (sink >= 0) continue;
        float w = 1;
        if (d > inner) {
            const float s = 1.0f - (d - inner) / std::max(_falloff, 1e-3f);
            // Smoothstep from 1 at inner to 0 at reach, level at both ends; halfway out the point
            // sinks by half.
            w = s * s * (3 - 2 * s);
        }
        v.y = sink * w;
    }

    // Normals from the faces around each point, so that the slopes take the light.
    std::fill(mesh.normals.begin(), mesh.normals.end(), Vec3(0, 0, 0));
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // Left unnormalised, so larger faces weigh more in the sum.
        const Vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        mesh.normals[a] += n, mesh.normals[b] += n, mesh.normals[c] += n;
    }
    for (Vec3& n : mesh.normals) {
        const float len = glm::length(n);
        n = len > 1e-8f ? n / len : Vec3(0, 1, 0);
        // Keeps normals upward whichever way the triangles wind.
        if (n.y < 0) n = -n;
    }
    return mesh;
}

void RoadGround::Rebuild() {
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>())
        renderer->SetMesh(std::make_shared<Mesh>(BuildMesh()));
}

void RoadGround::OnStart() {
    Rebuild();
    // The callback captures this, so it must be removed before the object goes away.
    if (RoadPath* road = _road.Get()) listener_ = road->AddChangedListener([this] { Rebuild(); });
}

void RoadGround::OnDestroyed() {
    if (RoadPath* road = _road.Get(); road && listener_ >= 0) road->RemoveChangedListener(listener_);
    listener_ = -1;
}

TUNERUN_COMPONENT(RoadGround, "RoadGround");

}  // namespace engine
