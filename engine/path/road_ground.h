// The level's ground as a grid that sinks under its road wherever the road runs lower than the
// ground. A road is a smooth curve through authored points, and between two points at ground
// height it can dip a little below it; a flat ground would then cover the asphalt (and the car
// would seem to drive on grass). Where the road runs above the ground it is left as it is, so
// the scenery that stands on the ground keeps its footing.
//
//   {"name": "Ground", "position": [0, -0.05, 120], "components": [
//     {"type": "MeshRenderer", "_materials": ["materials/grass.mat.json"]},
//     {"type": "RoadGround", "_road": "Road", "_size": [540, 540]}]}
//
// The grid is built before the first frame (once the road exists) and whenever the road
// changes, and given to the object's MeshRenderer, which draws it with its material.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/path/road_path.h"
#include "engine/render/mesh_data.h"

namespace engine {

class RoadGround : public Component {
public:
    RoadGround() { SkipFrameUpdates(); }

    // The most grid cells along a side: a finer grid only costs memory and build time.
    static constexpr int kMaxCellsPerSide = 512;

    // The grid in this object's space for the road as it is now (tests and the build).
    MeshData BuildMesh() const;

    static void Describe(TypeBuilder<RoadGround>& t) {
        t.Field("_road", &RoadGround::_road)
            .Field("_size", &RoadGround::_size)
            .Field("_cellSize", &RoadGround::_cellSize)
            .Field("_clearance", &RoadGround::_clearance)
            .Field("_falloff", &RoadGround::_falloff)
            .Check(&RoadGround::CheckLoaded);
    }

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    void CheckLoaded(const LoadContext& ctx, const std::string& where) const;
    void Rebuild();

    Ref<RoadPath> _road;
    Vec2 _size{500, 500};    // x and z extents, centred on the object
    float _cellSize = 6.0f;  // metres between grid lines: the ground sinks by centimetres, so coarse will do
    float _clearance = 0.08f;  // how far below the road's surface the ground stays under it
    float _falloff = 12.0f;    // metres beyond the road's edge over which the ground rises back
    int listener_ = -1;
};

}  // namespace engine
