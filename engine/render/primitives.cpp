// Procedural mesh generators.
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>

namespace engine::primitives {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Appends to all four lists at once, which keeps them the same length, and returns the new
// vertex's index.
uint32_t AddVertex(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv, const Vec4& c = {1, 1, 1, 1}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    m.colors.push_back(c);
    return uint32_t(m.positions.size() - 1);
}

// The corners must go round the edge of the quad; it is split along the diagonal a-c. Either
// direction will do where FixWinding runs afterwards.
void AddQuadIdx(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// `quads` quads along a strip whose vertices come in pairs from `base` (pair i is base + 2i and
// base + 2i + 1), as rings, treads and ribbons lay them out.
void AddStrip(MeshData& m, uint32_t base, int quads) {
    // With base 0 the first quad is 0, 1, 3, 2: up one pair and back down the next. The strip
    // needs quads + 1 pairs of vertices.
    for (uint32_t i = 0; i < uint32_t(quads); ++i)
        AddQuadIdx(m, base + 2 * i, base + 2 * i + 1, base + 2 * i + 3, base + 2 * i + 2);
}

// A grid on one face of a cube: `origin` + s*u + t*v for s, t in the given coordinate lists.
void FaceGrid(MeshData& m, const Vec3& center, const Vec3& u, const Vec3& v, const std::vector<float>& su,
              const std::vector<float>& sv, float halfU, float halfV) {
    // Taken before the vertices are added, so a grid can be appended to a mesh that already has
    // some. The uv runs from 0 at -half to 1 at +half on each axis.
    const uint32_t base = uint32_t(m.positions.size());
    for (float t : sv)
        for (float s : su)
            AddVertex(m, center + u * s + v * t, {0, 1, 0}, {(s / halfU + 1) * 0.5f, (t / halfV + 1) * 0.5f});
    // Vertices lie row by row, so column i of row j is base + j * w + i. A list with fewer than
    // two coordinates yields no quads.
    const uint32_t w = uint32_t(su.size());
    for (uint32_t j = 0; j + 1 < sv.size(); ++j)
        for (uint32_t i = 0; i + 1 < w; ++i)
            AddQuadIdx(m, base + j * w + i, base + j * w + i + 1, base + (j + 1) * w + i + 1, base + (j + 1) * w + i);
}
}  // namespace

// Turns each triangle so that its cross product agrees with its vertex normals, which lets the
// generators emit triangles in either order. Needs a normal for every position and indices within
// range, so it must run after the normals are final.
void FixWinding(MeshData& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const Vec3 cr = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        // Swapping two corners reverses the triangle. One with no area gives 0 and is left alone.
        if (glm::dot(cr, n) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

// Adds all of `b` as one new submesh at the end of `a`; submeshes inside `b` are not kept apart.
// `b` must not be the same object as `a`, whose lists grow while `b` is read.
void AppendSubmesh(MeshData& a, const MeshData& b) {
    // An empty list stands for one whole-mesh submesh, which has to be written out before a second
    // is added, or the old triangles would belong to no slot.
    if (a.submeshes.empty()) a.submeshes.push_back({0, uint32_t(a.indices.size())});
    // Both offsets are taken before anything is appended: `base` shifts b's indices past a's
    // vertices, and `start` is where the new run begins.
    const uint32_t base = uint32_t(a.positions.size());
    const uint32_t start = uint32_t(a.indices.size());
    auto fill = [](auto& dst, const auto& src, size_t n, auto def) {
        for (size_t i = 0; i < n; ++i) dst.push_back(i < src.size() ? src[i] : def);
    };
    const size_t na = a.positions.size(), nb = b.positions.size();
    // If neither mesh has colours the list stays empty, which already means white.
    if (!a.colors.empty() || !b.colors.empty()) {
        a.colors.resize(na, Vec4(1));
        fill(a.colors, b.colors, nb, Vec4(1));
    }
    // Short lists of `a` are padded to its vertex count first, so that b's values line up with b's
    // positions.
    a.normals.resize(na, Vec3(0, 1, 0));
    a.uvs.resize(na, Vec2(0));
    fill(a.normals, b.normals, nb, Vec3(0, 1, 0));
    fill(a.uvs, b.uvs, nb, Vec2(0));
    a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
    for (uint32_t i : b.indices) a.indices.push_back(base + i);
    a.submeshes.push_back({start, uint32_t(b.indices.size())});
}

// Radius 0 gives each face two coordinates per axis: 4 vertices a face, 24 in all, with flat
// normals and hard edges.
MeshData Box(const Vec3& size) { return RoundedBox(size, 0, 1); }

MeshData RoundedBox(const Vec3& size, float radius, int segments) {
    const Vec3 h = size * 0.5f;
    // The rounding cannot exceed half of the shortest side: a 2 x 2 x 2 box asked for radius 5
    // gets 1 and becomes a sphere. Sizes must not be negative.
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    segments = std::max(1, segments);
    // Grid lines along one axis in rising order, dense in the rounded borders with one wide cell
    // between. Half 1, radius 0.25 and 2 segments give -1, -0.875, -0.75, 0.75, 0.875, 1.
    auto coords = [&](float half) {
        std::vector<float> c;
        if (r <= 0) return std::vector<float>{-half, half};
        for (int i = 0; i <= segments; ++i) c.push_back(-half + r * float(i) / float(segments));
        for (int i = segments; i >= 0; --i) {
            const float x = half - r * float(i) / float(segments);
            // When the radius equals the half size, both borders meet at 0; this keeps that line
            // from appearing twice.
            if (x > c.back() + 1e-6f) c.push_back(x);
        }
        return c;
    };
    MeshData m;
    // `n` is the outward normal, `u` and `v` span the face, and hn, hu and hv are the half sizes
    // along them.
    struct Face { Vec3 n, u, v; float hn, hu, hv; };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, h.x, h.z, h.y}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, h.x, h.z, h.y},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, h.y, h.x, h.z},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, h.y, h.x, h.z},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, h.z, h.x, h.y},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, h.z, h.x, h.y},
    };
    for (const Face& f : faces) {
        const uint32_t first = uint32_t(m.positions.size());
        FaceGrid(m, f.n * f.hn, f.u, f.v, coords(f.hu), coords(f.hv), f.hu, f.hv);
        // Points in the rounded border are pushed out onto the rounding around the inner box.
        for (uint32_t i = first; i < m.positions.size(); ++i) {
            m.normals[i] = f.n;
            if (r > 0) {
                const Vec3 p = m.positions[i];
                // The nearest point of the box shrunk by r. With h = 1 and r = 0.25, (1, 0.875, 0)
                // has inner (0.75, 0.75, 0) and moves to about (0.974, 0.862, 0). On the flat part
                // the offset is r along the face normal, so the point stays put. The result
                // depends on the position alone, so neighbouring faces meet along their edges
                // without a seam.
                const Vec3 inner = glm::clamp(p, -(h - Vec3(r)), h - Vec3(r));
                const Vec3 d = p - inner;
                const float len = glm::length(d);
                if (len > 1e-6f) {
                    m.normals[i] = d / len;
                    m.positions[i] = inner + m.normals[i] * r;
                }
            }
        }
    }
    FixWinding(m);
    return m;
}

// The axis is y, centred on the origin.
MeshData Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    MeshData m;
    const float hy = height * 0.5f;
    // The first column is repeated at the end, so that u reaches 1 there instead of running back
    // to 0 across the last quad.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        const Vec3 n(std::sin(a), 0, std::cos(a));
        AddVertex(m, n * radius + Vec3(0, -hy, 0), n, {float(i) / float(segments), 0});
        AddVertex(m, n * radius + Vec3(0, hy, 0), n, {float(i) / float(segments), 1});
    }
    AddStrip(m, 0, segments);
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? hy : -hy;
        const Vec3 n(0, cap ? 1.0f : -1.0f, 0);
        // The caps need vertices of their own because their normals differ from the side's. The
        // centre is c and the rim follows from c + 1, so fan triangle i is c, c + 1 + i, c + 2 +
        // i.
        const uint32_t c = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * float(i) / float(segments);
            AddVertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, n,
                      {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int i = 0; i < segments; ++i) m.indices.insert(m.indices.end(), {c, c + 1 + i, c + 2 + i});
    }
    FixWinding(m);
    return m;
}

// The axle is x. The result has two submeshes, the tyre in slot 0 and the rim in slot 1, and gets
// its shades from vertex colours.
MeshData Wheel(float radius, float width, int segments, int spokes) {
    segments = std::max(6, segments);
    spokes = std::max(1, spokes);
    const float hx = width * 0.5f;
    const Vec4 tyre(0.12f, 0.12f, 0.13f, 1), rim(0.85f, 0.85f, 0.88f, 1), spoke(0.35f, 0.35f, 0.38f, 1);
    const float rimR = radius * 0.68f;
    auto dir = [&](int i) {
        const float a = 2 * kPi * float(i) / float(segments);
        return Vec3(0, std::sin(a), std::cos(a));
    };
    MeshData t;  // tyre: tread and the sidewall rings
    for (int i = 0; i <= segments; ++i) {
        const Vec3 d = dir(i);
        const float u = float(i) / float(segments);
        AddVertex(t, d * radius + Vec3(-hx, 0, 0), d, {u, 0}, tyre);
        AddVertex(t, d * radius + Vec3(hx, 0, 0), d, {u, 1}, tyre);
    }
    AddStrip(t, 0, segments);
    for (int side = 0; side < 2; ++side) {
        const float x = side ? hx : -hx;
        const Vec3 n(side ? 1.0f : -1.0f, 0, 0);
        // Each sidewall is a flat ring of pairs, outer edge then rim edge, with its own vertices
        // for the sideways normal.
        const uint32_t base = uint32_t(t.positions.size());
        for (int i = 0; i <= segments; ++i) {
            AddVertex(t, dir(i) * radius + Vec3(x, 0, 0), n, {0, 0}, tyre);
            AddVertex(t, dir(i) * rimR + Vec3(x, 0, 0), n, {0, 0}, tyre);
        }
        AddStrip(t, base, segments);
    }
    FixWinding(t);
    MeshData r;  // rim: a disc a little inside each sidewall, every sector coloured rim or spoke
    // At most 0.3 of the half width, so the two discs of a narrow wheel stay apart.
    const float inset = std::min(hx * 0.3f, radius * 0.05f);
    for (int side = 0; side < 2; ++side) {
        const float x = side ? hx - inset : -hx + inset;
        const Vec3 n(side ? 1.0f : -1.0f, 0, 0);
        for (int i = 0; i < segments; ++i) {
            // Spokes and gaps alternate over spokes * 2 sectors. With 20 segments and 5 spokes,
            // segments 0 and 1 fall in sector 0 (spoke), 2 and 3 in sector 1 (rim).
            const int sector = (i * spokes * 2) / segments;
            const Vec4 c = (sector % 2 == 0) ? spoke : rim;
            // Every triangle has three vertices of its own, since shared ones would blend the
            // colours across sector borders.
            const uint32_t a = AddVertex(r, {x, 0, 0}, n, {0.5f, 0.5f}, c);
            const Vec3 d0 = dir(i), d1 = dir(i + 1);
            const uint32_t b = AddVertex(r, d0 * rimR + Vec3(x, 0, 0), n, {0.5f + d0.z * 0.5f, 0.5f + d0.y * 0.5f}, c);
            const uint32_t e = AddVertex(r, d1 * rimR + Vec3(x, 0, 0), n, {0.5f + d1.z * 0.5f, 0.5f + d1.y * 0.5f}, c);
            r.indices.insert(r.indices.end(), {a, b, e});
        }
        // The band from the rim down to the inset disc, so no gap shows at grazing angles.
        const uint32_t base = uint32_t(r.positions.size());
        for (int i = 0; i <= segments; ++i) {
            const Vec3 d = dir(i);
            // The normals point at the axle because this band is seen from inside.
            AddVertex(r, d * rimR + Vec3(side ? hx : -hx, 0, 0), -d, {0, 0}, rim);
            AddVertex(r, d * rimR + Vec3(x, 0, 0), -d, {0, 0}, rim);
        }
        AddStrip(r, base, segments);
    }
    // Each part is wound before the merge; AppendSubmesh shifts the indices but keeps their order.
    FixWinding(r);
    AppendSubmesh(t, r);
    return t;
}

// Lies in the xz plane facing up, with (cells + 1) squared vertices. Width 8 with 4 cells puts
// columns at -4, -2, 0, 2 and 4.
MeshData Plane(float width, float depth, int cells) {
    cells = std::max(1, cells);
    std::vector<float> su, sv;
    for (int i = 0; i <= cells; ++i) {
        su.push_back(-width * 0.5f + width * float(i) / float(cells));
        sv.push_back(-depth * 0.5f + depth * float(i) / float(cells));
    }
    MeshData m;
    FaceGrid(m, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, su, sv, width * 0.5f, depth * 0.5f);
    for (auto& n : m.normals) n = {0, 1, 0};
    FixWinding(m);
    return m;
}

MeshData Quad(float width, float height) {
    MeshData m;
    const float hx = width * 0.5f, hy = height * 0.5f;
    // The front looks towards -z, with uv (0, 0) at the corner of lowest x and y.
    const Vec3 n(0, 0, -1);
    AddVertex(m, {-hx, -hy, 0}, n, {0, 0});
    AddVertex(m, {hx, -hy, 0}, n, {1, 0});
    AddVertex(m, {hx, hy, 0}, n, {1, 1});
    AddVertex(m, {-hx, hy, 0}, n, {0, 1});
    AddQuadIdx(m, 0, 1, 2, 3);
    FixWinding(m);
    return m;
}

MeshData Sphere(float radius, int rings, int segments) {
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    MeshData m;
    for (int j = 0; j <= rings; ++j) {
        const float phi = kPi * float(j) / float(rings);
        for (int i = 0; i <= segments; ++i) {
            const float th = 2 * kPi * float(i) / float(segments);
            // phi runs from the bottom pole (-y) to the top, so v is 0 at the bottom. The unit
            // vector serves as both direction and normal.
            const Vec3 n(std::sin(phi) * std::sin(th), -std::cos(phi), std::sin(phi) * std::cos(th));
            AddVertex(m, n * radius, n, {float(i) / float(segments), float(j) / float(rings)});
        }
    }
    // Each ring has segments + 1 vertices, the last repeating the first for the uv seam. At the
    // poles a whole ring falls on one point, so one triangle of each quad there has practically no
    // area.
    const uint32_t w = uint32_t(segments + 1);
    for (uint32_t j = 0; j < uint32_t(rings); ++j)
        for (uint32_t i = 0; i < uint32_t(segments); ++i)
            AddQuadIdx(m, j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i);
    FixWinding(m);
    return m;
}

MeshData Ribbon(const std::vector<Vec3>& centers, float width, const Vec3& up, float vPerUnit,
                const std::vector<Vec4>& colors) {
    MeshData m;
    if (centers.size() < 2) return m;
    float v = 0;
    for (size_t i = 0; i < centers.size(); ++i) {
        // The direction at a point runs from its previous to its next neighbour, which splits the
        // bend evenly between equally long pieces. The end points stand in for their missing
        // neighbour.
        const Vec3 prev = centers[i == 0 ? 0 : i - 1];
        const Vec3 next = centers[i + 1 < centers.size() ? i + 1 : i];
        Vec3 fwd = next - prev;
        // Coinciding neighbours give no direction to normalise, so a fixed one is used; `right`
        // has the same guard for a path running along `up`.
        if (glm::length(fwd) < 1e-6f) fwd = {0, 0, 1};
        fwd = glm::normalize(fwd);
        Vec3 right = glm::cross(up, fwd);  // left-handed: up x forward points right
        if (glm::length(right) < 1e-6f) right = {1, 0, 0};
        right = glm::normalize(right);
        // Square to the path, so it tilts with a slope instead of staying at `up`.
        const Vec3 n = glm::normalize(glm::cross(fwd, right));
        // v follows the distance travelled, so a texture does not stretch where points are far
        // apart: at 0.5 per unit, points 4 apart get 0, 2, 4.
        if (i > 0) v += glm::length(centers[i] - centers[i - 1]) * vPerUnit;
        const Vec4 c = i < colors.size() ? colors[i] : Vec4(1);
        AddVertex(m, centers[i] - right * (width * 0.5f), n, {0, v}, c);
        AddVertex(m, centers[i] + right * (width * 0.5f), n, {1, v}, c);
    }
    AddStrip(m, 0, int(centers.size() - 1));
    FixWinding(m);
    return m;
}

}  // namespace engine::primitives
