// The visible road: a ribbon of asphalt with striped kerbs, solid edge lines and a dashed centre
// line, laid along
// a BezierPath with the same frames the car follows, so it climbs the same hills and never banks.
//
// The result is plain MeshData (engine/render/mesh_data.h) with per-vertex colours and no
// texture needed; the road component uploads it once per path change.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/path/bezier_path.h"
#include "engine/render/mesh_data.h"

namespace engine {

struct RoadMeshStyle {
    // Asphalt from kerb to kerb, centred on the path. The car steers a few metres either side
    // of the centre, so this leaves a margin before the kerbs.
    float width = 12.0f;
    // Each kerb lies outside the asphalt: a low strip with sloped edges, so its faces still look
    // up. A kerb of width 0 is left out.
    float kerbWidth = 0.6f;
    float kerbHeight = 0.08f;
    float kerbStripeLength = 1.5f;  // alternating kerbA / kerbB; 0 or less paints it all kerbA
    // Dashed centre line, starting with a mark at distance 0. A length of 0 or less leaves it
    // out; a gap of 0 or less draws it solid.
    float laneMarkWidth = 0.15f;
    float laneMarkLength = 3.0f;
    float laneMarkGap = 3.0f;
    float laneMarkLift = 0.01f;  // above the asphalt, against depth fighting
    // A solid line along each edge of the asphalt, edgeLineInset inside the kerb; a width of 0
    // or less leaves them out.
    float edgeLineWidth = 0.2f;
    float edgeLineInset = 0.3f;
    // Metres between cross-sections (stripe and dash ends get their own as well); values below
    // 0.05 are taken as 0.05.
    float step = 1.0f;
    Color road{0.23f, 0.23f, 0.25f};
    Color kerbA{0.80f, 0.08f, 0.08f};
    Color kerbB{0.95f, 0.95f, 0.95f};
    Color laneMark{0.95f, 0.93f, 0.85f};
    Color edgeLine{0.9f, 0.9f, 0.88f};

    // What a level may author in its road's "_style" (road_path.h); the rest keeps these values.
    static void Describe(TypeBuilder<RoadMeshStyle>& t) {
        t.Field("width", &RoadMeshStyle::width)
            .Field("kerbWidth", &RoadMeshStyle::kerbWidth)
            .Field("laneMarkLength", &RoadMeshStyle::laneMarkLength)
            .Field("laneMarkGap", &RoadMeshStyle::laneMarkGap)
            .Field("road", &RoadMeshStyle::road)
            .Field("kerbA", &RoadMeshStyle::kerbA)
            .Field("kerbB", &RoadMeshStyle::kerbB)
            .Field("edgeLineWidth", &RoadMeshStyle::edgeLineWidth)
            .Field("laneMark", &RoadMeshStyle::laneMark)
            .Field("edgeLine", &RoadMeshStyle::edgeLine);
    }
};

// Cross-sections of one road mesh at most, whatever its length and marks: some 40 vertices each,
// so some tens of megabytes. A 10 km road (the longest a level may have) at the default style
// needs some 20,000.
inline constexpr int kMaxRoadCrossSections = 32768;

// One mesh for the whole road. Across, u runs 0 to 1 from the left kerb's outer edge to the right
// one's; v is metres along the path. Triangles wind so that cross(v1 - v0, v2 - v0) points along
// their normal, which seen from above in the left-handed world is clockwise. An empty or
// zero-length path gives an empty mesh; one that would need more than kMaxRoadCrossSections is
// drawn coarser to fit (plain kerbs, a solid centre line, then longer steps). A bend tighter than
// half the road's full width folds its inside edge back over itself; roads are authored with
// wider bends than that.
MeshData BuildRoadMesh(const BezierPath& path, const RoadMeshStyle& style = {});

}  // namespace engine
