// The quad stream: sprites, billboards, world-text glyphs and UI quads become four vertices each
// in one per-frame vertex stream, drawn with a shared index buffer of two triangles per quad.
// Building a quad is plain arithmetic (the functions below); the draw plan (draw_plan.h) decides
// the order the quads go into the stream, and QuadStreamBuffer holds its GL side.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine::render_detail {

// How the stream shader reads a quad's texture (the first of a vertex's two style numbers): as
// colour blended over what is behind, as colour added to it, as glyph coverage (the red channel),
// or as glyph coverage with a dark outline whose width in texels is the second number. Every
// quad is blended with premultiplied alpha, so quads of any of these kinds share a draw.
namespace stream_style {
constexpr float kAlpha = 0, kAdditive = 1, kCoverage = 2, kOutlinedCoverage = 3;
}

struct StreamVertex {
    float pos[3];
    float uv[2];
    float color[4];
    float style[2];
};

// A quad in the world, sorted with the transparent meshes by its depth along the camera.
struct StreamQuad {
    const Texture* texture;
    BlendMode blend;  // Alpha or Additive (the style of its vertices says the same)
    StreamVertex v[4];
    float depth;
};

// Neighbouring UI quads with the same texture: one draw.
struct UiRun {
    const Texture* texture;
    uint32_t firstQuad;
    uint32_t quadCount;
};

// The UI quads of a frame, in submission order.
struct UiQuads {
    std::vector<StreamVertex> vertices;
    std::vector<UiRun> runs;
    void Clear() {
        vertices.clear();
        runs.clear();
    }
};

inline StreamVertex MakeVertex(const Vec3& p, float u, float v, const Color& c, float style = stream_style::kAlpha,
                               float outline = 0) {
    return {{p.x, p.y, p.z}, {u, v}, {c.r, c.g, c.b, c.a}, {style, outline}};
}

// The four corners of a quad in the plane of `world`, held at `pivot` (0..1 of `size`), written
// to `v`; returns the quad's centre in the world (for its depth). Inline: a particle group
// writes one per particle.
inline Vec3 WriteSpriteCorners(StreamVertex* v, const Mat4& world, const Vec2& size, const Vec2& pivot, const Vec4& uv,
                               const Color& color, float style) {
    const float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
    const float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    auto P = [&](float x, float y) { return Vec3(world * Vec4(x, y, 0, 1)); };
    v[0] = MakeVertex(P(x0, y0), uv.x, uv.y, color, style);
    v[1] = MakeVertex(P(x1, y0), uv.z, uv.y, color, style);
    v[2] = MakeVertex(P(x1, y1), uv.z, uv.w, color, style);
    v[3] = MakeVertex(P(x0, y1), uv.x, uv.w, color, style);
    return P((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
}

// The four corners of a quad centred on `position` along the camera's `right` and `up`, turned by
// `rotation` degrees, written to `v`.
inline void WriteBillboardCorners(StreamVertex* v, const Vec3& position, Vec3 right, Vec3 up, const Vec2& size,
                                  float rotation, const Vec4& uv, const Color& color, float style) {
    if (rotation != 0) {
        const float a = glm::radians(rotation), c = std::cos(a), s = std::sin(a);
        const Vec3 r2 = right * c + up * s;
        up = up * c - right * s;
        right = r2;
    }
    const Vec3 hx = right * (size.x * 0.5f), hy = up * (size.y * 0.5f);
    v[0] = MakeVertex(position - hx - hy, uv.x, uv.y, color, style);
    v[1] = MakeVertex(position + hx - hy, uv.z, uv.y, color, style);
    v[2] = MakeVertex(position + hx + hy, uv.z, uv.w, color, style);
    v[3] = MakeVertex(position - hx + hy, uv.x, uv.w, color, style);
}

// A quad in the plane of `world`; `view` gives its depth. A null texture is `white`.
StreamQuad SpriteQuad(const Mat4& world, const Mat4& view, const Vec2& size, const Vec2& pivot,
                      const Texture* texture, const Texture* white, const Vec4& uv, const Color& color,
                      BlendMode blend);
// A quad centred on `position` facing the camera of `view`, turned by `rotation` degrees.
StreamQuad BillboardQuad(const Vec3& position, const Mat4& view, const Vec2& size, float rotation,
                         const Texture* texture, const Texture* white, const Vec4& uv, const Color& color,
                         BlendMode blend);
// Appends a screen quad (filled, turned) to the UI list; an empty one adds nothing.
void AppendUiQuad(UiQuads& ui, const UIQuad& quad, const Texture* white);

// The GL side: the stream's vertex array and buffer, and the quad index buffer (grown as needed).
class QuadStreamBuffer {
public:
    // Needs a current context; the vertex array stays unbound afterwards.
    void Create();
    void Destroy();
    // Uploads this frame's vertices (nothing when empty) and makes sure there are indices for them.
    void Upload(const std::vector<StreamVertex>& vertices);
    unsigned Vao() const { return vao_; }

private:
    void EnsureQuadIndices(uint32_t quads);

    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    uint32_t iboCapacity_ = 0;
};

}  // namespace engine::render_detail
