/*
 * Checks an authored road at load, turns its segments or points into one curve, and from that
 * builds the mesh and answers placement and closest-point queries. OnCreated and SetPoints set
 * path_ first and then call Rebuild, which reads it. The path and mesh stay in the object's space;
 * the object's transform is applied at each placement, query and draw, so moving the object needs
 * no rebuild.
 */
#include "engine/path/road_path.h"

#include <cmath>
#include <cstdio>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

bool WithinReach(const Vec3& p) {
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(p[i]) <= RoadPath::kMaxCoordinate)) return false;  // NaN fails too
    return true;
}

// A length of the road's style: from `min` to `max` metres, or 0 where 0 leaves the thing out.
enum class Zero { Refused, LeavesOut };
// NaN fails both comparisons below and is reported. With LeavesOut only an exact 0 escapes the
// range: a kerbWidth of 0 or 0.05 passes, 0.01 is refused.
void CheckStyleLength(float v, float min, float max, Zero zero, const LoadContext& ctx,
                      const std::string& where) {
    const bool zeroAllowed = zero == Zero::LeavesOut;
    if ((zeroAllowed && v == 0) || (v >= min && v <= max)) return;
    char range[96];
    std::snprintf(range, sizeof range, "%s%g to %g metres", zeroAllowed ? "0 (none) or " : "", double(min), double(max));
    ctx.Error(where, std::string("expected ") + range);
}

}  // namespace

// Once `placed` turns false the remaining corner checks and the length check are skipped, so no
// curve is built from too many or far-off points. The style is checked either way.
void RoadPath::CheckLoaded(const LoadContext& ctx, const std::string& where) const {
    const char* reach = "expected a point within 100000 metres of the road's object on each axis";
    bool placed = true;
    // A curve through n points has n - 1 pieces, so 10001 points match the cap of 10000 segments.
    if (_points.size() > kMaxSegments + 1) {
        ctx.Error(where + "._points", "a road has at most " + std::to_string(kMaxSegments + 1) + " points");
        placed = false;
    }
    if (_segments.size() > kMaxSegments) {
        ctx.Error(where + "._segments", "a road has at most " + std::to_string(kMaxSegments) + " segments");
        placed = false;
    }
    for (size_t i = 0; placed && i < _points.size(); ++i)
        if (!WithinReach(_points[i])) {
            ctx.Error(where + "._points[" + std::to_string(i) + "]", reach);
            placed = false;
        }
    for (size_t i = 0; placed && i < _segments.size(); ++i) {
        const AuthoredSegment& s = _segments[i];
        const std::pair<const char*, const Vec3*> corners[] = {
            {"p0", &s.p0}, {"c0", &s.c0}, {"c1", &s.c1}, {"p1", &s.p1}};
        for (const auto& [name, p] : corners)
            if (placed && !WithinReach(*p)) {
                ctx.Error(where + "._segments[" + std::to_string(i) + "]." + name, reach);
                placed = false;
            }
    }
    if (placed) {
        // Segments win over points, as in OnCreated, so the length measured here is that of the
        // road that will be built.
        const bool bySegments = !_segments.empty();
        std::vector<BezierSegment> segs;
        if (bySegments) {
            for (const auto& s : _segments) segs.push_back({s.p0, s.c0, s.c1, s.p1});
        } else if (_points.size() >= 2) {
            segs = BezierPath::SmoothThrough(_points);
        }
        const float length = BezierPath(std::move(segs)).Length();
        // Written as a negation so that a NaN length is refused too.
        if (!(length <= kMaxLength)) {
            char text[128];
            std::snprintf(text, sizeof text, "the road is %.0f metres long; a road may be at most %.0f", double(length),
                          double(kMaxLength));
            ctx.Error(where + (bySegments ? "._segments" : "._points"), text);
        }
    }
    const std::string style = where + "._style.";
    CheckStyleLength(_style.width, 0.5f, 100, Zero::Refused, ctx, style + "width");
    CheckStyleLength(_style.kerbWidth, 0.05f, 10, Zero::LeavesOut, ctx, style + "kerbWidth");
    CheckStyleLength(_style.laneMarkLength, 0.1f, 1000, Zero::LeavesOut, ctx, style + "laneMarkLength");
    CheckStyleLength(_style.laneMarkGap, 0.1f, 1000, Zero::LeavesOut, ctx, style + "laneMarkGap");
    CheckStyleLength(_style.edgeLineWidth, 0.01f, 10, Zero::LeavesOut, ctx, style + "edgeLineWidth");
}

void RoadPath::OnCreated() {
    // With no segments and fewer than two points path_ is left as it was constructed.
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

void RoadPath::Rebuild() {
    // The old mesh goes first, so a road that now has no length, or has _buildMesh off, draws
    // nothing instead of its former shape.
    mesh_.reset();
    if (!_buildMesh || path_.Length() <= 0) return;
    mesh_ = std::make_unique<Mesh>(BuildRoadMesh(path_, _style));
}

void RoadPath::PlaceAtDistance(Transform& t, float d, EndOfPathMode mode) const {
    const BezierPath::Pose pose = path_.PoseAtDistance(d, mode);
    t.SetPosition(transform().TransformPoint(pose.position));
    // The object's rotation stands on the left, so the path's own heading is applied first and
    // then turned with the object.
    t.SetRotation(transform().Rotation() * pose.rotation);
}

float RoadPath::GetClosestDistanceAlongPath(const Vec3& worldPoint) const {
    return path_.ClosestDistanceAlongPath(transform().InverseTransformPoint(worldPoint));
}

void RoadPath::OnEnabled() {
    // The WorldDrawable base can sit at another address than the Component base; OnDisabled casts
    // the same way so that both calls pass the same pointer.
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
