// The level's road as a scene component: a curved path authored in the level file, in the
// object's space, with its world-space sampling, and (optionally) the road mesh built from it
// and drawn with the object's material.
//
//   {"type": "RoadPath", "_points": [[0,0,0], [0,0,40], [10,0,80]], "_buildMesh": true,
//    "_material": "materials/road.mat.json", "_style": {"width": 12}}
// or explicit cubic segments: "_segments": [{"p0": [...], "c0": [...], "c1": [...], "p1": [...]}].
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/data/type_info.h"
#include "engine/graphics/material_asset.h"
#include "engine/graphics/render_service.h"
#include "engine/object/component.h"
#include "engine/path/bezier_path.h"
#include "engine/path/road_mesh.h"
#include "engine/render/mesh.h"

namespace engine {

// The path followers' "_endOfPathInstruction" in data files: "Stop", "Loop" or "Reverse".
template <>
struct EnumNames<EndOfPathMode> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, EndOfPathMode>> names() {
        return {{"Stop", EndOfPathMode::Stop}, {"Loop", EndOfPathMode::Loop}, {"Reverse", EndOfPathMode::Reverse}};
    }
};

struct AuthoredSegment {
    Vec3 p0{0, 0, 0}, c0{0, 0, 0}, c1{0, 0, 0}, p1{0, 0, 0};
    static void Describe(TypeBuilder<AuthoredSegment>& t) {
        t.Field("p0", &AuthoredSegment::p0).Field("c0", &AuthoredSegment::c0).Field("c1", &AuthoredSegment::c1).Field("p1", &AuthoredSegment::p1);
    }
};

class RoadPath : public Component, public WorldDrawable {
public:
    // What a level may author, checked by --validate and at load: far beyond any level (the
    // longest road is under 600 m) and small enough that the road's tables, its mesh and the
    // ground along it stay within some megabytes.
    static constexpr float kMaxLength = 10000;        // metres along the road
    static constexpr float kMaxCoordinate = 100000;   // metres from the object's origin on each axis
    static constexpr size_t kMaxSegments = 10000;     // points or segments

    RoadPath() { SkipFrameUpdates(); }
    // The path in the object's space.
    const BezierPath& Path() const { return path_; }
    float Length() const { return path_.Length(); }
    // The look of the road's mesh: its asphalt width, kerbs and markings.
    const RoadMeshStyle& Style() const { return _style; }
    // World space (the path follows its object). PlaceAtDistance puts `t` at the road's point
    // and heading at distance `d`, from one lookup of the path: the path followers' step.
    void PlaceAtDistance(Transform& t, float d, EndOfPathMode mode = EndOfPathMode::Stop) const;
    float GetClosestDistanceAlongPath(const Vec3& worldPoint) const;
    // Replaces the road (in the object's space); the changed listeners hear of it.
    void SetPoints(const std::vector<Vec3>& points);
    int AddChangedListener(std::function<void()> fn) { return path_.AddChangedListener(std::move(fn)); }
    void RemoveChangedListener(int id) { path_.RemoveChangedListener(id); }

    void Draw(Renderer& r, const DrawContext& ctx) override;

    static void Describe(TypeBuilder<RoadPath>& t) {
        t.Field("_points", &RoadPath::_points)
            .Field("_segments", &RoadPath::_segments)
            .Field("_buildMesh", &RoadPath::_buildMesh)
            .Field("_material", &RoadPath::_material)
            .Field("_style", &RoadPath::_style)
            .Check(&RoadPath::CheckLoaded);
    }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Rebuild();
    void CheckLoaded(const LoadContext& ctx, const std::string& where) const;

    std::vector<Vec3> _points;
    std::vector<AuthoredSegment> _segments;
    bool _buildMesh = true;
    const MaterialAsset* _material = nullptr;
    RoadMeshStyle _style;
    BezierPath path_;
    std::unique_ptr<Mesh> mesh_;
};

}  // namespace engine
