/*
 * Keeps a BezierPath in the object's space, converts to and from world space for callers, and
 * draws a ribbon mesh built from it. Each change sets the path first and then calls Rebuild, so
 * the path's listeners run while the previous mesh is still held; they should read the path and
 * style only.
 */
#include "engine/path/road_path.h"

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

void RoadPath::OnCreated() {
    // Explicit segments win over points; with neither, or a single point, the path stays empty.
    if (!_segments.empty()) {
        std::vector<BezierSegment> segs;
        for (const auto& s : _segments) segs.push_back({s.p0, s.c0, s.c1, s.p1});
        path_.SetSegments(std::move(segs));
    } else if (_points.size() >= 2) {
        path_.SetSegments(BezierPath::SmoothThrough(_points));
    }
    Rebuild();
}

void RoadPath::SetPoints(const std::vector<Vec3>& points) {
    _points = points;
    path_.SetSegments(BezierPath::SmoothThrough(points));
    Rebuild();
}

void RoadPath::SetSegments(std::vector<BezierSegment> segments) {
    path_.SetSegments(std::move(segments));
    Rebuild();
}

void RoadPath::Rebuild() {
    // Dropped before the early return, so a road that becomes empty doesn't keep drawing its old
    // mesh.
    mesh_.reset();
    if (!_buildMesh || path_.Length() <= 0) return;
    mesh_ = std::make_unique<Mesh>(BuildRoadMesh(path_, _style), "road");
}

void RoadPath::PlaceAtDistance(Transform& t, float d, EndOfPathMode mode) const {
    const BezierPath::Pose pose = path_.PoseAtDistance(d, mode);
    t.SetPosition(transform().TransformPoint(pose.position));
    // The pose is in object space, so the object's rotation goes on the left.
    t.SetRotation(transform().Rotation() * pose.rotation);
}

float RoadPath::GetClosestDistanceAlongPath(const Vec3& worldPoint) const {
    return path_.ClosestDistanceAlongPath(transform().InverseTransformPoint(worldPoint));
}

void RoadPath::OnEnabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Add(static_cast<WorldDrawable*>(this));
}

void RoadPath::OnDisabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Remove(static_cast<WorldDrawable*>(this));
}

void RoadPath::Draw(Renderer& r, const DrawContext&) {
    if (!mesh_ || !_material) return;
    r.Submit(mesh_.get(), transform().LocalToWorld(), &_material->GetMaterial());
}

TUNERUN_COMPONENT(RoadPath, "RoadPath");

}  // namespace engine
