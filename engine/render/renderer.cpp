// Frame assembly and drawing. Opaque meshes are sorted by (shader, material, mesh, submesh,
// blocks) and every run of equal keys becomes one instanced draw: the world matrix and "_Color"
// travel per instance, so renderers that share a material and differ only in colour cost one draw
// call. Items whose blocks set anything but "_Color" group only with items holding the very same
// blocks. Sprites, billboards and glyphs are quads in one per-frame stream, re-packed in draw
// order so that neighbours with the same texture merge.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <tuple>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl.h"
#include "engine/render/gpu_generation.h"
#include "engine/render/shaders.h"

namespace engine {

Mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    return glm::perspectiveLH_NO(glm::radians(fovYDegrees), aspect, nearPlane, farPlane);
}

Mat4 ViewFromPose(const Vec3& position, const Quat& rotation) {
    const Mat4 rt = glm::mat4_cast(glm::conjugate(rotation));
    return rt * glm::translate(Mat4(1.0f), -position);
}

namespace {

using render_detail::ShaderProgram;

struct MeshItem {
    const Mesh* mesh;
    int submesh;
    const Material* material;
    const PropertySet* whole;
    const PropertySet* slot;
    const ShaderProgram* program;
    Mat4 world;
    Vec4 color;
    bool shareable;  // blocks hold nothing but "_Color"
    float depth;
};

struct StreamVertex {
    float pos[3];
    float uv[2];
    float color[4];
};

struct StreamQuad {
    const Texture* texture;
    BlendMode blend;
    StreamVertex v[4];
    float depth;
};

struct TransparentEntry {
    bool isMesh;
    uint32_t index;
    float depth;
};

struct UiRun {
    const Texture* texture;
    uint32_t firstQuad;
    uint32_t quadCount;
};

struct InstanceData {
    float world[16];
    float color[4];
};

const PropertyValue* Lookup(PropertyId id, PropertyType type, const PropertySet* slot, const PropertySet* whole,
                            const PropertySet& material) {
    for (const PropertySet* set : {slot, whole, &material}) {
        if (!set) continue;
        const PropertyValue* v = set->Find(id);
        if (v && v->type == type) return v;
    }
    return nullptr;
}

StreamVertex MakeVertex(const Vec3& p, float u, float v, const Color& c) {
    return {{p.x, p.y, p.z}, {u, v}, {c.r, c.g, c.b, c.a}};
}

}  // namespace

struct Renderer::Impl {
    std::vector<ShaderProgram> programs;  // index: ShaderIdOf(name)
    const ShaderProgram* error = nullptr;
    const ShaderProgram* unlit = nullptr;
    const ShaderProgram* sprite = nullptr;
    const ShaderProgram* ui = nullptr;
    std::unique_ptr<Texture> transparent;

    GLuint instanceVbo = 0;
    GLuint streamVao = 0, streamVbo = 0, quadIbo = 0;
    uint32_t quadIboCapacity = 0;

    Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    Vec3 cameraPos{0, 0, 0};
    Vec4 frustum[6];

    std::vector<MeshItem> opaque;
    std::vector<MeshItem> transparentMeshes;
    std::vector<StreamQuad> worldQuads;
    std::vector<StreamVertex> uiVertices;
    std::vector<UiRun> uiRuns;

    // Scratch, kept to avoid allocations per frame.
    std::vector<uint32_t> order;
    std::vector<InstanceData> instances;
    std::vector<TransparentEntry> transparentOrder;
    std::vector<StreamVertex> streamUpload;

    // Current GL state, to skip redundant changes.
    const ShaderProgram* boundProgram = nullptr;
    int blend = -1, cull = -1, depthWrite = -1, depthTest = -1;

    const ShaderProgram* ProgramFor(const Material* m) const {
        const uint32_t id = m->ShaderId();
        const ShaderProgram* p = id < programs.size() && programs[id].program ? &programs[id] : error;
        // Stream shaders cannot read instance matrices; a mesh drawn with "Sprite" is unlit.
        return p->streamLayout ? unlit : p;
    }

    void SetBlend(BlendMode mode) {
        if (blend == int(mode)) return;
        blend = int(mode);
        if (mode == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (mode == BlendMode::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        }
    }
    void SetCull(bool on) {
        if (cull == int(on)) return;
        cull = int(on);
        on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    void SetDepth(bool test, bool write) {
        if (depthTest != int(test)) {
            depthTest = int(test);
            test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        }
        if (depthWrite != int(write)) {
            depthWrite = int(write);
            glDepthMask(write ? GL_TRUE : GL_FALSE);
        }
    }

    void UseProgram(const ShaderProgram* p, const Mat4& vp, const Environment& env) {
        if (boundProgram == p) return;
        boundProgram = p;
        glUseProgram(p->program);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(vp));
        if (p->cameraPos >= 0) glUniform3fv(p->cameraPos, 1, glm::value_ptr(cameraPos));
        if (p->lightDir >= 0) {
            const Vec3 d = glm::normalize(env.lightDirection);
            glUniform3f(p->lightDir, d.x, d.y, d.z);
        }
        if (p->lightColor >= 0) glUniform3f(p->lightColor, env.lightColor.r, env.lightColor.g, env.lightColor.b);
        if (p->ambient >= 0) glUniform3f(p->ambient, env.ambient.r, env.ambient.g, env.ambient.b);
        if (p->fogColor >= 0) glUniform4f(p->fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b, 1);
        if (p->fog >= 0) glUniform3f(p->fog, env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    }

    void BindProperties(const ShaderProgram& p, const MeshItem& it, const Texture* white) {
        for (const auto& sp : p.properties) {
            const PropertyValue* v = Lookup(sp.id, sp.type, it.slot, it.whole, it.material->Values());
            if (sp.type == PropertyType::Texture) {
                const Texture* t = v ? v->texture : (sp.id == prop::kMainTex ? white : transparent.get());
                glActiveTexture(GL_TEXTURE0 + unsigned(sp.unit));
                const GLuint h = t->GpuHandle();
                glBindTexture(GL_TEXTURE_2D, h);
            } else if (sp.type == PropertyType::Float) {
                glUniform1f(sp.location, v ? v->number : 0.0f);
            } else {
                const Vec4 x = v ? v->vector : DefaultVector(sp.id);
                if (sp.components == 2) glUniform2f(sp.location, x.x, x.y);
                else if (sp.components == 3) glUniform3f(sp.location, x.x, x.y, x.z);
                else glUniform4f(sp.location, x.x, x.y, x.z, x.w);
            }
        }
    }

    void EnsureQuadIndices(uint32_t quads) {
        if (quads <= quadIboCapacity) return;
        uint32_t cap = std::max<uint32_t>(1024, quadIboCapacity);
        while (cap < quads) cap *= 2;
        std::vector<uint32_t> idx(size_t(cap) * 6);
        for (uint32_t q = 0; q < cap; ++q) {
            const uint32_t b = q * 4;
            const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::memcpy(&idx[size_t(q) * 6], tri, sizeof tri);
        }
        glBindVertexArray(streamVao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        quadIboCapacity = cap;
    }

    bool Visible(const Mesh* mesh, const Mat4& world) const {
        const Vec3 c = Vec3(world * Vec4(mesh->BoundsCenter(), 1.0f));
        const float s = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
        const float r = mesh->BoundsRadius() * s;
        for (const Vec4& pl : frustum)
            if (glm::dot(Vec3(pl), c) + pl.w < -r) return false;
        return true;
    }
};

Renderer::Renderer() : m_impl(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    if (!m_ready) return;
    for (auto& p : m_impl->programs) p.Destroy();
    glDeleteBuffers(1, &m_impl->instanceVbo);
    glDeleteBuffers(1, &m_impl->streamVbo);
    glDeleteBuffers(1, &m_impl->quadIbo);
    glDeleteVertexArrays(1, &m_impl->streamVao);
}

bool Renderer::Init(std::string* error, const std::string& fontPath) {
    Impl& im = *m_impl;
    // Names from an earlier context mean nothing in this one; everything uploads again.
    render_detail::NextGpuGeneration();
    for (const auto& b : render_detail::BuiltinShaders()) {
        const uint32_t id = ShaderIdOf(b.name);
        if (im.programs.size() <= id) im.programs.resize(id + 1);
        if (!im.programs[id].Build(b.name, b.vertex, b.fragment, b.stream, error)) return false;
    }
    im.error = &im.programs[ShaderIdOf("Error")];
    im.unlit = &im.programs[ShaderIdOf("Unlit")];
    im.sprite = &im.programs[ShaderIdOf("Sprite")];
    im.ui = &im.programs[ShaderIdOf("UI")];
    m_white = Texture::Solid("white", {1, 1, 1, 1});
    im.transparent = Texture::Solid("transparent", {0, 0, 0, 0});

    glGenBuffers(1, &im.instanceVbo);
    glGenVertexArrays(1, &im.streamVao);
    glGenBuffers(1, &im.streamVbo);
    glGenBuffers(1, &im.quadIbo);
    glBindVertexArray(im.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.streamVbo);
    const GLsizei stride = sizeof(StreamVertex);
    glEnableVertexAttribArray(vertex_attrib::kPosition);
    glVertexAttribPointer(vertex_attrib::kPosition, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(StreamVertex, pos));
    glEnableVertexAttribArray(vertex_attrib::kUv);
    glVertexAttribPointer(vertex_attrib::kUv, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(StreamVertex, uv));
    glEnableVertexAttribArray(vertex_attrib::kColor);
    glVertexAttribPointer(vertex_attrib::kColor, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(StreamVertex, color));
    im.quadIboCapacity = 0;
    im.EnsureQuadIndices(1024);
    glBindVertexArray(0);

    // Faces are wound clockwise seen from the front (see mesh_data.h).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    im.boundProgram = nullptr;
    im.blend = im.cull = im.depthWrite = im.depthTest = -1;

    std::string fontError;
    m_font = Font::Load(fontPath, &fontError);
    m_ready = true;
    if (!m_font && error) *error = fontError;
    return true;
}

void Renderer::BeginFrame(int width, int height, const Color& clear) {
    m_width = width;
    m_height = height;
    Impl& im = *m_impl;
    im.opaque.clear();
    im.transparentMeshes.clear();
    im.worldQuads.clear();
    im.uiVertices.clear();
    im.uiRuns.clear();
    if (!m_ready) return;
    glViewport(0, 0, width, height);
    im.SetDepth(true, true);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::SetCamera(const Mat4& view, const Mat4& proj, const Vec3& position) {
    Impl& im = *m_impl;
    im.view = view;
    im.proj = proj;
    im.viewProj = proj * view;
    im.cameraPos = position;
    // Frustum planes of the clip volume (-w <= x, y, z <= w), normalised.
    const glm::mat4 t = glm::transpose(im.viewProj);
    const Vec4 rows[4] = {t[0], t[1], t[2], t[3]};
    for (int i = 0; i < 3; ++i) {
        im.frustum[i * 2] = rows[3] + rows[i];
        im.frustum[i * 2 + 1] = rows[3] - rows[i];
    }
    for (Vec4& p : im.frustum) p /= std::max(1e-6f, glm::length(Vec3(p)));
}

void Renderer::Submit(const Mesh* mesh, const Mat4& world, const Material* const* materials, int materialCount,
                      const PropertyBlock* whole, const PropertyBlock* const* perSlot, int perSlotCount) {
    if (!mesh || !materials || materialCount <= 0) return;
    Impl& im = *m_impl;
    if (!im.Visible(mesh, world)) return;
    const Vec3 center = Vec3(world * Vec4(mesh->BoundsCenter(), 1.0f));
    const float depth = (im.view * Vec4(center, 1.0f)).z;
    for (int s = 0; s < mesh->SubmeshCount(); ++s) {
        const Material* mat = materialCount == 1 ? materials[0] : (s < materialCount ? materials[s] : nullptr);
        if (!mat || mesh->GetSubmesh(s).indexCount == 0) continue;
        MeshItem it;
        it.mesh = mesh;
        it.submesh = s;
        it.material = mat;
        it.whole = whole && !whole->IsEmpty() ? &whole->Values() : nullptr;
        const PropertyBlock* sb = perSlot && s < perSlotCount ? perSlot[s] : nullptr;
        it.slot = sb && !sb->IsEmpty() ? &sb->Values() : nullptr;
        it.program = im.ProgramFor(mat);
        it.world = world;
        const PropertyValue* c = Lookup(prop::kColor, PropertyType::Vector, it.slot, it.whole, mat->Values());
        it.color = c ? c->vector : Vec4(1);
        it.shareable = (!it.whole || it.whole->OnlyColor()) && (!it.slot || it.slot->OnlyColor());
        it.depth = depth;
        (mat->queue == RenderQueue::Transparent ? im.transparentMeshes : im.opaque).push_back(it);
    }
}

void Renderer::SubmitSprite(const Mat4& world, const Vec2& size, const Vec2& pivot, const Texture* texture,
                            const Vec4& uv, const Color& color, BlendMode blend) {
    Impl& im = *m_impl;
    const float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
    const float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    StreamQuad q;
    q.texture = texture ? texture : m_white.get();
    q.blend = blend == BlendMode::Opaque ? BlendMode::Alpha : blend;
    auto P = [&](float x, float y) { return Vec3(world * Vec4(x, y, 0, 1)); };
    q.v[0] = MakeVertex(P(x0, y0), uv.x, uv.y, color);
    q.v[1] = MakeVertex(P(x1, y0), uv.z, uv.y, color);
    q.v[2] = MakeVertex(P(x1, y1), uv.z, uv.w, color);
    q.v[3] = MakeVertex(P(x0, y1), uv.x, uv.w, color);
    q.depth = (im.view * (world * Vec4((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0, 1))).z;
    im.worldQuads.push_back(q);
}

void Renderer::SubmitBillboard(const Vec3& position, const Vec2& size, float rotation, const Texture* texture,
                               const Vec4& uv, const Color& color, BlendMode blend) {
    Impl& im = *m_impl;
    // The camera's right and up in world space are the first two rows of the view rotation.
    Vec3 right(im.view[0][0], im.view[1][0], im.view[2][0]);
    Vec3 up(im.view[0][1], im.view[1][1], im.view[2][1]);
    if (rotation != 0) {
        const float a = glm::radians(rotation), c = std::cos(a), s = std::sin(a);
        const Vec3 r2 = right * c + up * s;
        up = up * c - right * s;
        right = r2;
    }
    const Vec3 hx = right * (size.x * 0.5f), hy = up * (size.y * 0.5f);
    StreamQuad q;
    q.texture = texture ? texture : m_white.get();
    q.blend = blend == BlendMode::Opaque ? BlendMode::Alpha : blend;
    q.v[0] = MakeVertex(position - hx - hy, uv.x, uv.y, color);
    q.v[1] = MakeVertex(position + hx - hy, uv.z, uv.y, color);
    q.v[2] = MakeVertex(position + hx + hy, uv.z, uv.w, color);
    q.v[3] = MakeVertex(position - hx + hy, uv.x, uv.w, color);
    q.depth = (im.view * Vec4(position, 1.0f)).z;
    im.worldQuads.push_back(q);
}

void Renderer::SubmitUIQuad(const UIQuad& in) {
    Impl& im = *m_impl;
    const float fill = std::clamp(in.fill, 0.0f, 1.0f);
    if (fill <= 0 || in.rect.z == 0 || in.rect.w == 0) return;
    const Texture* tex = in.texture ? in.texture : m_white.get();
    const float w = in.rect.z * fill;
    const float u1 = in.uv.x + (in.uv.z - in.uv.x) * fill;
    Vec2 p[4] = {{in.rect.x, in.rect.y}, {in.rect.x + w, in.rect.y}, {in.rect.x + w, in.rect.y + in.rect.w},
                 {in.rect.x, in.rect.y + in.rect.w}};
    if (in.rotation != 0) {
        const Vec2 pivot(in.rect.x + in.rect.z * in.pivot.x, in.rect.y + in.rect.w * in.pivot.y);
        const float a = glm::radians(in.rotation), c = std::cos(a), s = std::sin(a);
        for (Vec2& v : p) {
            const Vec2 d = v - pivot;
            v = pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        }
    }
    const float us[4] = {in.uv.x, u1, u1, in.uv.x};
    const float vs[4] = {in.uv.y, in.uv.y, in.uv.w, in.uv.w};
    for (int i = 0; i < 4; ++i) im.uiVertices.push_back(MakeVertex({p[i].x, p[i].y, 0}, us[i], vs[i], in.color));
    const uint32_t quad = uint32_t(im.uiVertices.size() / 4 - 1);
    if (!im.uiRuns.empty() && im.uiRuns.back().texture == tex) ++im.uiRuns.back().quadCount;
    else im.uiRuns.push_back({tex, quad, 1});
}

void Renderer::SubmitText(std::string_view text, const Vec2& position, const TextStyle& style) {
    const Font* font = style.font ? style.font : m_font.get();
    if (!font || text.empty()) return;
    const TextLayout layout = font->Layout(text, style.pixelSize, style.align, style.valign);
    // Whole pixels keep glyphs baked at their drawn size sharp.
    const Vec2 at(std::round(position.x), std::round(position.y));
    for (const GlyphQuad& g : layout.quads) {
        UIQuad q;
        q.rect = {at.x + g.x0, at.y + g.y0, g.x1 - g.x0, g.y1 - g.y0};
        q.uv = {g.u0, g.v0, g.u1, g.v1};
        q.texture = layout.texture;
        q.color = style.color;
        SubmitUIQuad(q);
    }
}

void Renderer::SubmitWorldText(std::string_view text, const Vec3& position, const Quat* rotation, float worldHeight,
                               const TextStyle& style) {
    const Font* font = style.font ? style.font : m_font.get();
    Impl& im = *m_impl;
    if (!font || text.empty() || worldHeight <= 0) return;
    const float z = (im.view * Vec4(position, 1.0f)).z;
    if (z <= 1e-3f) return;  // behind the camera
    const float pixelsPerUnit = im.proj[1][1] * float(m_height) * 0.5f / z;
    const float pixelSize = std::clamp(worldHeight * pixelsPerUnit, 8.0f, 128.0f);
    const TextLayout layout = font->Layout(text, pixelSize, style.align, style.valign);
    const float s = worldHeight / pixelSize;
    Vec3 right, up;
    if (rotation) {
        right = *rotation * Vec3(1, 0, 0);
        up = *rotation * Vec3(0, 1, 0);
    } else {
        right = {im.view[0][0], im.view[1][0], im.view[2][0]};
        up = {im.view[0][1], im.view[1][1], im.view[2][1]};
    }
    for (const GlyphQuad& g : layout.quads) {
        StreamQuad q;
        q.texture = layout.texture;
        q.blend = BlendMode::Alpha;
        auto P = [&](float x, float y) { return position + right * (x * s) + up * (y * s); };
        q.v[0] = MakeVertex(P(g.x0, g.y0), g.u0, g.v0, style.color);
        q.v[1] = MakeVertex(P(g.x1, g.y0), g.u1, g.v0, style.color);
        q.v[2] = MakeVertex(P(g.x1, g.y1), g.u1, g.v1, style.color);
        q.v[3] = MakeVertex(P(g.x0, g.y1), g.u0, g.v1, style.color);
        q.depth = z;  // one depth for the whole label keeps its glyphs together when sorted
        im.worldQuads.push_back(q);
    }
}

void Renderer::EndFrame() {
    Impl& im = *m_impl;
    RenderStats stats;
    stats.items = int(im.opaque.size() + im.transparentMeshes.size() + im.worldQuads.size());
    if (!m_ready) {
        m_lastStats = stats;
        return;
    }
    im.boundProgram = nullptr;

    // Opaque: sort, then lay out instance data in draw order.
    auto& ops = im.opaque;
    im.order.resize(ops.size());
    for (uint32_t i = 0; i < ops.size(); ++i) im.order[i] = i;
    auto key = [&](const MeshItem& a) {
        // Items that must keep their own blocks are told apart by the blocks' addresses.
        const uintptr_t w = a.shareable ? 0 : uintptr_t(a.whole), s = a.shareable ? 0 : uintptr_t(a.slot);
        return std::make_tuple(uintptr_t(a.program), a.material->Id(), a.mesh->Id(), a.submesh, w, s);
    };
    std::sort(im.order.begin(), im.order.end(), [&](uint32_t a, uint32_t b) {
        const auto ka = key(ops[a]), kb = key(ops[b]);
        return ka != kb ? ka < kb : a < b;
    });
    // Transparent: back to front, ties in submission order.
    im.transparentOrder.clear();
    for (uint32_t i = 0; i < im.transparentMeshes.size(); ++i)
        im.transparentOrder.push_back({true, i, im.transparentMeshes[i].depth});
    for (uint32_t i = 0; i < im.worldQuads.size(); ++i) im.transparentOrder.push_back({false, i, im.worldQuads[i].depth});
    std::stable_sort(im.transparentOrder.begin(), im.transparentOrder.end(),
                     [](const TransparentEntry& a, const TransparentEntry& b) { return a.depth > b.depth; });

    im.instances.clear();
    auto pushInstance = [&](const MeshItem& it) {
        InstanceData d;
        std::memcpy(d.world, glm::value_ptr(it.world), sizeof d.world);
        std::memcpy(d.color, glm::value_ptr(it.color), sizeof d.color);
        im.instances.push_back(d);
    };
    for (uint32_t i : im.order) pushInstance(ops[i]);
    const size_t transparentBase = im.instances.size();
    for (const auto& it : im.transparentMeshes) pushInstance(it);
    glBindBuffer(GL_ARRAY_BUFFER, im.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(im.instances.size() * sizeof(InstanceData)), im.instances.data(),
                 GL_STREAM_DRAW);

    // The quad stream: world quads in transparent draw order, then the UI.
    im.streamUpload.clear();
    for (const auto& e : im.transparentOrder)
        if (!e.isMesh) {
            const auto& q = im.worldQuads[e.index];
            im.streamUpload.insert(im.streamUpload.end(), q.v, q.v + 4);
        }
    const uint32_t uiBaseQuad = uint32_t(im.streamUpload.size() / 4);
    im.streamUpload.insert(im.streamUpload.end(), im.uiVertices.begin(), im.uiVertices.end());
    if (!im.streamUpload.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, im.streamVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(im.streamUpload.size() * sizeof(StreamVertex)),
                     im.streamUpload.data(), GL_STREAM_DRAW);
        im.EnsureQuadIndices(uint32_t(im.streamUpload.size() / 4));
    }

    auto drawMeshRun = [&](const MeshItem& it, size_t firstInstance, int count) {
        it.mesh->Bind();
        glBindBuffer(GL_ARRAY_BUFFER, im.instanceVbo);
        const size_t base = firstInstance * sizeof(InstanceData);
        for (unsigned c = 0; c < 4; ++c)
            glVertexAttribPointer(vertex_attrib::kWorld0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  (void*)(base + c * 16));
        glVertexAttribPointer(vertex_attrib::kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              (void*)(base + offsetof(InstanceData, color)));
        const SubMesh& sm = it.mesh->GetSubmesh(it.submesh);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                                (void*)(size_t(sm.indexStart) * sizeof(uint32_t)), count);
        ++stats.drawCalls;
        stats.triangles += int(sm.indexCount / 3) * count;
    };
    auto prepareMaterial = [&](const MeshItem& it) {
        im.UseProgram(it.program, im.viewProj, m_env);
        im.BindProperties(*it.program, it, m_white.get());
        im.SetBlend(it.material->blend);
        im.SetCull(it.material->cull == CullMode::Back);
    };

    im.SetDepth(true, true);
    for (size_t i = 0; i < im.order.size();) {
        const MeshItem& first = ops[im.order[i]];
        size_t j = i + 1;
        const auto k = key(first);
        while (j < im.order.size() && key(ops[im.order[j]]) == k) ++j;
        prepareMaterial(first);
        drawMeshRun(first, i, int(j - i));
        i = j;
    }

    im.SetDepth(true, false);
    uint32_t streamQuad = 0;
    for (size_t i = 0; i < im.transparentOrder.size();) {
        const TransparentEntry& e = im.transparentOrder[i];
        if (e.isMesh) {
            const MeshItem& it = im.transparentMeshes[e.index];
            prepareMaterial(it);
            drawMeshRun(it, transparentBase + e.index, 1);
            ++i;
            continue;
        }
        const StreamQuad& q = im.worldQuads[e.index];
        size_t j = i + 1;
        while (j < im.transparentOrder.size() && !im.transparentOrder[j].isMesh &&
               im.worldQuads[im.transparentOrder[j].index].texture == q.texture &&
               im.worldQuads[im.transparentOrder[j].index].blend == q.blend)
            ++j;
        const uint32_t count = uint32_t(j - i);
        im.UseProgram(im.sprite, im.viewProj, m_env);
        im.SetBlend(q.blend);
        im.SetCull(false);
        glActiveTexture(GL_TEXTURE0);
        const GLuint h = q.texture->GpuHandle();
        glBindTexture(GL_TEXTURE_2D, h);
        glBindVertexArray(im.streamVao);
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_INT,
                       (void*)(size_t(streamQuad) * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += int(count * 2);
        streamQuad += count;
        i = j;
    }

    if (!im.uiRuns.empty()) {
        const Mat4 ortho = glm::ortho(0.0f, float(m_width), 0.0f, float(m_height), -1.0f, 1.0f);
        im.boundProgram = nullptr;
        im.UseProgram(im.ui, ortho, m_env);
        im.SetDepth(false, false);
        im.SetBlend(BlendMode::Alpha);
        im.SetCull(false);
        glBindVertexArray(im.streamVao);
        glActiveTexture(GL_TEXTURE0);
        for (const UiRun& r : im.uiRuns) {
            const GLuint h = r.texture->GpuHandle();
            glBindTexture(GL_TEXTURE_2D, h);
            glBindVertexArray(im.streamVao);
            glDrawElements(GL_TRIANGLES, GLsizei(r.quadCount * 6), GL_UNSIGNED_INT,
                           (void*)(size_t(uiBaseQuad + r.firstQuad) * 6 * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += int(r.quadCount * 2);
        }
    }
    glBindVertexArray(0);
    m_lastStats = stats;
}

std::vector<uint8_t> Renderer::ReadPixels(int x, int y, int width, int height) const {
    std::vector<uint8_t> out(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4);
    if (!m_ready || out.empty()) return out;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace engine
