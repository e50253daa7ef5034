// Builds the road ribbon (see road_mesh.h). Every strip is a run of separate quads between
// neighbouring cross-sections, so a quad can take its own colour: that is how the kerb stripes
// and the dashes get hard edges from per-vertex colours alone.
#include "engine/path/road_mesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct Frame {
    Vec3 position, right, up;
    float distance;
};

// One strip across the road, as seen in a cross-section: lateral offsets from the centre and
// heights above the asphalt at its left and right edges.
struct Strip {
    float x0, h0, x1, h1;
};

// Cuts at `first` (and `second`) metres into every period along the road. The count is fixed
// beforehand: a float sum alone stops growing once the period is below its rounding, and would
// never reach the end.
void AddMarks(std::vector<float>& cuts, float length, float period, float first, float second) {
    if (!(period > 0)) return;
    const double count = std::ceil(double(length) / double(period));
    float start = 0;
    for (double k = 0; k < count && start < length; ++k, start += period) {
        cuts.push_back(start + first);
        if (second > 0) cuts.push_back(start + second);
    }
}

class Builder {
public:
    explicit Builder(MeshData& mesh, float totalWidth) : mesh_(mesh), totalWidth_(totalWidth) {}

    void Quad(const Frame& a, const Frame& b, const Strip& s, const Color& color) {
        const uint32_t base = uint32_t(mesh_.positions.size());
        // Left then right edge at the near cross-section, then the same at the far one.
        Corner(a, s.x0, s.h0, s, color);
        Corner(a, s.x1, s.h1, s, color);
        Corner(b, s.x0, s.h0, s, color);
        Corner(b, s.x1, s.h1, s, color);
        // (near-left, far-left, near-right) and (near-right, far-left, far-right): forward then
        // right, which makes cross(e1, e2) point up.
        const uint32_t tri[6] = {base, base + 2, base + 1, base + 1, base + 2, base + 3};
        mesh_.indices.insert(mesh_.indices.end(), tri, tri + 6);
    }

private:
    void Corner(const Frame& f, float x, float h, const Strip& s, const Color& color) {
        mesh_.positions.push_back(f.position + f.right * x + f.up * h);
        // A strip rising across the road (a kerb's edge) tilts its normal toward the lower side.
        mesh_.normals.push_back(glm::normalize(f.up * (s.x1 - s.x0) - f.right * (s.h1 - s.h0)));
        mesh_.uvs.push_back(Vec2(x / totalWidth_ + 0.5f, f.distance));
        mesh_.colors.push_back(color.ToVec4());
    }

    MeshData& mesh_;
    float totalWidth_;
};

}  // namespace

MeshData BuildRoadMesh(const BezierPath& path, const RoadMeshStyle& style) {
    MeshData mesh;
    const float length = path.Length();
    if (!(length > 0) || !std::isfinite(length)) return mesh;

    // Where cross-sections go: every step, and at every stripe and dash end so that colours
    // change exactly there. Within the budget, whatever the numbers: a road that would need more
    // is drawn with plain kerbs and a solid centre line, and then with longer steps.
    float step = std::max(style.step, 0.05f);
    bool striped = style.kerbWidth > 0 && style.kerbStripeLength > 0;
    const bool marked = style.laneMarkLength > 0 && style.laneMarkWidth > 0;
    bool dashed = marked && style.laneMarkGap > 0;
    const double budget = double(kMaxRoadCrossSections - 2);  // the start and the end besides
    const double steps = std::ceil(double(length) / double(step));
    const double stripes = striped ? std::ceil(double(length) / double(style.kerbStripeLength)) : 0;
    const double period = double(style.laneMarkLength) + double(style.laneMarkGap);
    const double dashes = dashed ? 2 * std::ceil(double(length) / period) : 0;
    if (steps + stripes + dashes > budget) striped = dashed = false;
    if (steps > budget) step = float(double(length) / budget);
    std::vector<float> cuts;
    for (int i = 0; i <= int(budget) && float(i) * step < length; ++i) cuts.push_back(float(i) * step);
    if (striped) AddMarks(cuts, length, style.kerbStripeLength, 0, 0);
    if (dashed) AddMarks(cuts, length, style.laneMarkLength + style.laneMarkGap, 0, style.laneMarkLength);
    cuts.push_back(length);
    std::sort(cuts.begin(), cuts.end());
    std::vector<float> kept;
    kept.reserve(cuts.size());
    for (float c : cuts) {
        if (c < 0 || c > length) continue;
        if (!kept.empty() && c - kept.back() < 1e-3f) {
            if (c == length) kept.back() = length;  // the end itself always closes the road
            continue;
        }
        kept.push_back(c);
    }

    std::vector<Frame> frames;
    frames.reserve(kept.size());
    for (float d : kept) {
        const BezierPath::Pose pose = path.PoseAtDistance(d);
        frames.push_back({pose.position, pose.rotation * kVecRight, pose.rotation * kVecUp, d});
    }

    const float half = style.width * 0.5f;
    const float kerb = std::max(style.kerbWidth, 0.0f);
    const float bevel = kerb * 0.25f;  // the sloped edges of a kerb, each a quarter of it
    const float kh = std::max(style.kerbHeight, 0.0f);
    const float markHalf = style.laneMarkWidth * 0.5f;
    Builder out(mesh, style.width + 2 * kerb);

    const bool edged = style.edgeLineWidth > 0;
    const float lineOut = half - std::max(style.edgeLineInset, 0.0f), lineIn = lineOut - style.edgeLineWidth;
    const size_t quadsPerSection = 1 + (marked ? 1 : 0) + (edged ? 2 : 0) + (kerb > 0 ? 6 : 0);
    mesh.positions.reserve((frames.size() - 1) * quadsPerSection * 4);
    mesh.normals.reserve(mesh.positions.capacity());
    mesh.uvs.reserve(mesh.positions.capacity());
    mesh.colors.reserve(mesh.positions.capacity());
    mesh.indices.reserve((frames.size() - 1) * quadsPerSection * 6);

    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        const Frame& a = frames[i];
        const Frame& b = frames[i + 1];
        const float mid = 0.5f * (a.distance + b.distance);

        out.Quad(a, b, {-half, 0, half, 0}, style.road);

        if (marked) {
            const float period = style.laneMarkLength + style.laneMarkGap;
            const bool on = !dashed || std::fmod(mid, period) < style.laneMarkLength;
            const float lift = style.laneMarkLift;
            if (on) out.Quad(a, b, {-markHalf, lift, markHalf, lift}, style.laneMark);
        }

        if (edged) {
            const float lift = style.laneMarkLift;
            out.Quad(a, b, {lineIn, lift, lineOut, lift}, style.edgeLine);
            out.Quad(a, b, {-lineOut, lift, -lineIn, lift}, style.edgeLine);
        }

        if (kerb > 0) {
            const bool second = striped && (int(std::floor(mid / style.kerbStripeLength)) % 2 == 1);
            const Color& c = second ? style.kerbB : style.kerbA;
            // Right kerb from the asphalt outward, then the left kerb mirrored.
            const float in = half, out1 = half + bevel, out2 = half + kerb - bevel, edge = half + kerb;
            out.Quad(a, b, {in, 0, out1, kh}, c);
            out.Quad(a, b, {out1, kh, out2, kh}, c);
            out.Quad(a, b, {out2, kh, edge, 0}, c);
            out.Quad(a, b, {-edge, 0, -out2, kh}, c);
            out.Quad(a, b, {-out2, kh, -out1, kh}, c);
            out.Quad(a, b, {-out1, kh, -in, 0}, c);
        }
    }
    return mesh;
}

}  // namespace engine
