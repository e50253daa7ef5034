// Quads for the stream, and the stream's GL buffers.
#include "engine/render/quad_stream.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::render_detail {

namespace {
// The texture decides before the blend mode: an alpha-only texture gives kCoverage even for an
// additive quad. Both fields of `q` must be set before this is called.
float StyleOf(const StreamQuad& q) {
    if (q.texture && q.texture->IsAlphaOnly()) return stream_style::kCoverage;
    return q.blend == BlendMode::Additive ? stream_style::kAdditive : stream_style::kAlpha;
}
}  // namespace

StreamQuad SpriteQuad(const Mat4& world, const Mat4& view, const Vec2& size, const Vec2& pivot,
                      const Texture* texture, const Texture* white, const Vec4& uv, const Color& color,
                      BlendMode blend) {
    StreamQuad q;
    q.texture = texture ? texture : white;
    q.blend = blend == BlendMode::Opaque ? BlendMode::Alpha : blend;
    // The returned centre, not the pivot, gives the sort depth: with size (2, 2) and pivot (0, 0)
    // it is local point (1, 1).
    const Vec3 centre = WriteSpriteCorners(q.v, world, size, pivot, uv, color, StyleOf(q));
    q.depth = (view * Vec4(centre, 1.0f)).z;
    return q;
}

StreamQuad BillboardQuad(const Vec3& position, const Mat4& view, const Vec2& size, float rotation,
                         const Texture* texture, const Texture* white, const Vec4& uv, const Color& color,
                         BlendMode blend) {
    StreamQuad q;
    q.texture = texture ? texture : white;
    q.blend = blend == BlendMode::Opaque ? BlendMode::Alpha : blend;
    // The camera's right and up in world space are the first two rows of the view rotation.
    WriteBillboardCorners(q.v, position, Vec3(view[0][0], view[1][0], view[2][0]), Vec3(view[0][1], view[1][1], view[2][1]),
                          size, rotation, uv, color, StyleOf(q));
    // The quad turns about its own centre, so `position` serves as the depth point whatever the
    // rotation.
    q.depth = (view * Vec4(position, 1.0f)).z;
    return q;
}

// Fill crops from the right, cutting width and u range alike so that the picture is not squeezed:
// width 200, u 0.5 to 1 and fill 0.25 give width 50 and u 0.5 to 0.625.
void AppendUiQuad(UiQuads& ui, const UIQuad& in, const Texture* white) {
    const float fill = std::clamp(in.fill, 0.0f, 1.0f);
    if (fill <= 0 || in.rect.z == 0 || in.rect.w == 0) return;
    const Texture* tex = in.texture ? in.texture : white;
    const float w = in.rect.z * fill;
    const float u1 = in.uv.x + (in.uv.z - in.uv.x) * fill;
    Vec2 p[4] = {{in.rect.x, in.rect.y}, {in.rect.x + w, in.rect.y}, {in.rect.x + w, in.rect.y + in.rect.w},
                 {in.rect.x, in.rect.y + in.rect.w}};
    if (in.rotation != 0) {
        // The pivot is taken from the full width, not the filled one, so a turned bar keeps its
        // place as its fill changes.
        const Vec2 pivot(in.rect.x + in.rect.z * in.pivot.x, in.rect.y + in.rect.w * in.pivot.y);
        const float a = glm::radians(in.rotation), c = std::cos(a), s = std::sin(a);
        for (Vec2& v : p) {
            const Vec2 d = v - pivot;
            v = pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        }
    }
    const float us[4] = {in.uv.x, u1, u1, in.uv.x};
    const float vs[4] = {in.uv.y, in.uv.y, in.uv.w, in.uv.w};
    // An outline takes precedence over the kind of texture.
    const float style = in.outline > 0   ? stream_style::kOutlinedCoverage
                        : tex && tex->IsAlphaOnly() ? stream_style::kCoverage
                                             : stream_style::kAlpha;
    for (int i = 0; i < 4; ++i)
        ui.vertices.push_back(MakeVertex({p[i].x, p[i].y, 0}, us[i], vs[i], in.color, style, in.outline));
    // Vertices are appended strictly in fours, so the count gives this quad's index: 12 vertices
    // make it quad 2.
    const uint32_t quad = uint32_t(ui.vertices.size() / 4 - 1);
    // Only the last run can grow, which keeps submission order: textures A, B, A make three runs.
    if (!ui.runs.empty() && ui.runs.back().texture == tex) ++ui.runs.back().quadCount;
    else ui.runs.push_back({tex, quad, 1});
}

// The vertex array records these pointers together with the buffer bound here. Upload later
// refills that same buffer name, so the layout is set only once.
void QuadStreamBuffer::Create() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(StreamVertex);
    glEnableVertexAttribArray(vertex_attrib::kPosition);
    glVertexAttribPointer(vertex_attrib::kPosition, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(StreamVertex, pos));
    glEnableVertexAttribArray(vertex_attrib::kUv);
    glVertexAttribPointer(vertex_attrib::kUv, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(StreamVertex, uv));
    glEnableVertexAttribArray(vertex_attrib::kColor);
    glVertexAttribPointer(vertex_attrib::kColor, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(StreamVertex, color));
    glEnableVertexAttribArray(vertex_attrib::kStreamStyle);
    glVertexAttribPointer(vertex_attrib::kStreamStyle, 2, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(StreamVertex, style));
    // Zero makes the next call build indices for the new buffer instead of returning early.
    iboCapacity_ = 0;
    EnsureQuadIndices(1024);
    glBindVertexArray(0);
}

void QuadStreamBuffer::Destroy() {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

void QuadStreamBuffer::Upload(const std::vector<StreamVertex>& vertices) {
    if (vertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replacing the whole store lets the driver keep the old one for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(StreamVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    EnsureQuadIndices(uint32_t(vertices.size() / 4));
}

// Capacity doubles and never shrinks: 3000 quads from 1024 give 4096. When it grows, the vertex
// array is left bound.
void QuadStreamBuffer::EnsureQuadIndices(uint32_t quads) {
    if (quads <= iboCapacity_) return;
    uint32_t cap = std::max<uint32_t>(1024, iboCapacity_);
    while (cap < quads) cap *= 2;
    std::vector<uint32_t> idx(size_t(cap) * 6);
    for (uint32_t q = 0; q < cap; ++q) {
        const uint32_t b = q * 4;
        // Both triangles share the diagonal from corner 0 to corner 2; quad 2 gives 8, 9, 10 and
        // 8, 10, 11.
        const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::memcpy(&idx[size_t(q) * 6], tri, sizeof tri);
    }
    // The index buffer binding belongs to the bound vertex array, so this must come first or
    // another array would receive it.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    iboCapacity_ = cap;
}

}  // namespace engine::render_detail
