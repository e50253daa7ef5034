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

struct DrawOp {
    enum Kind : uint8_t { Mesh, World, Ui } kind = Mesh;
    const MeshItem* item = nullptr;  // Mesh
    const Texture* texture = nullptr;  // World, Ui
    BlendMode blend = BlendMode::Alpha;
    bool transparent = false;
    uint32_t first = 0;  // first instance (Mesh) or first quad of the stream (World, Ui)
    int count = 0;       // instances or quads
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
        if (!p) return nullptr;  // before Init: frames are planned but never drawn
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
                const Vec4 x = v ? v->vector : sp.defaultValue;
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

    // What EndFrame draws, in order; built without GL so that its cost can be measured alone.
    std::vector<DrawOp> plan;

    static auto Key(const MeshItem& a) {
        // Items that must keep their own blocks are told apart by the blocks' addresses.
        const uintptr_t w = a.shareable ? 0 : uintptr_t(a.whole), s = a.shareable ? 0 : uintptr_t(a.slot);
        return std::make_tuple(uintptr_t(a.program), a.material->Id(), a.mesh->Id(), a.submesh, w, s);
    }

    void PushInstance(const MeshItem& it) {
        InstanceData d;
        std::memcpy(d.world, glm::value_ptr(it.world), sizeof d.world);
        std::memcpy(d.color, glm::value_ptr(it.color), sizeof d.color);
        instances.push_back(d);
    }

    void BuildPlan() {
        plan.clear();
        instances.clear();
        streamUpload.clear();
        // Opaque: sort, then lay out the instance data in draw order, one run per equal key.
        order.resize(opaque.size());
        for (uint32_t i = 0; i < opaque.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const auto ka = Key(opaque[a]), kb = Key(opaque[b]);
            return ka != kb ? ka < kb : a < b;
        });
        for (uint32_t i : order) PushInstance(opaque[i]);
        for (size_t i = 0; i < order.size();) {
            const MeshItem& first = opaque[order[i]];
            const auto k = Key(first);
            size_t j = i + 1;
            while (j < order.size() && Key(opaque[order[j]]) == k) ++j;
            DrawOp op;
            op.kind = DrawOp::Mesh;
            op.item = &first;
            op.first = uint32_t(i);
            op.count = int(j - i);
            plan.push_back(op);
            i = j;
        }
        // Transparent: back to front, ties in submission order. World quads are copied into the
        // stream in that order, so neighbours with the same texture and blend become one draw.
        transparentOrder.clear();
        for (uint32_t i = 0; i < transparentMeshes.size(); ++i)
            transparentOrder.push_back({true, i, transparentMeshes[i].depth});
        for (uint32_t i = 0; i < worldQuads.size(); ++i) transparentOrder.push_back({false, i, worldQuads[i].depth});
        std::stable_sort(transparentOrder.begin(), transparentOrder.end(),
                         [](const TransparentEntry& a, const TransparentEntry& b) { return a.depth > b.depth; });
        for (const TransparentEntry& e : transparentOrder) {
            if (e.isMesh) {
                const MeshItem& it = transparentMeshes[e.index];
                DrawOp op;
                op.kind = DrawOp::Mesh;
                op.item = &it;
                op.first = uint32_t(instances.size());
                op.count = 1;
                op.transparent = true;
                PushInstance(it);
                plan.push_back(op);
                continue;
            }
            const StreamQuad& q = worldQuads[e.index];
            const uint32_t quad = uint32_t(streamUpload.size() / 4);
            streamUpload.insert(streamUpload.end(), q.v, q.v + 4);
            DrawOp* last = plan.empty() ? nullptr : &plan.back();
            if (last && last->kind == DrawOp::World && last->texture == q.texture && last->blend == q.blend) {
                ++last->count;
                continue;
            }
            DrawOp op;
            op.kind = DrawOp::World;
            op.texture = q.texture;
            op.blend = q.blend;
            op.first = quad;
            op.count = 1;
            plan.push_back(op);
        }
        // UI: in submission order, after everything else.
        const uint32_t uiBase = uint32_t(streamUpload.size() / 4);
        streamUpload.insert(streamUpload.end(), uiVertices.begin(), uiVertices.end());
        for (const UiRun& r : uiRuns) {
            DrawOp op;
            op.kind = DrawOp::Ui;
            op.texture = r.texture;
            op.first = uiBase + r.firstQuad;
            op.count = int(r.quadCount);
            plan.push_back(op);
        }
    }

    void Execute(const Texture* white, const Environment& env, int width, int height) {
        boundProgram = nullptr;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(InstanceData)), instances.data(),
                     GL_STREAM_DRAW);
        if (!streamUpload.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamUpload.size() * sizeof(StreamVertex)), streamUpload.data(),
                         GL_STREAM_DRAW);
            EnsureQuadIndices(uint32_t(streamUpload.size() / 4));
        }
        const Mat4 ortho = glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
        for (const DrawOp& op : plan) {
            if (op.kind == DrawOp::Mesh) {
                const MeshItem& it = *op.item;
                UseProgram(it.program, viewProj, env);
                BindProperties(*it.program, it, white);
                SetBlend(it.material->blend);
                SetCull(it.material->cull == CullMode::Back);
                SetDepth(true, !op.transparent);
                it.mesh->Bind();
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
                const size_t base = size_t(op.first) * sizeof(InstanceData);
                for (unsigned c = 0; c < 4; ++c)
                    glVertexAttribPointer(vertex_attrib::kWorld0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                          (void*)(base + c * 16));
                glVertexAttribPointer(vertex_attrib::kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                      (void*)(base + offsetof(InstanceData, color)));
                const SubMesh& sm = it.mesh->GetSubmesh(it.submesh);
                glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                                        (void*)(size_t(sm.indexStart) * sizeof(uint32_t)), op.count);
                continue;
            }
            const bool ui = op.kind == DrawOp::Ui;
            UseProgram(ui ? this->ui : sprite, ui ? ortho : viewProj, env);
            SetBlend(ui ? BlendMode::Alpha : op.blend);
            SetCull(false);
            SetDepth(!ui, false);
            glActiveTexture(GL_TEXTURE0);
            const GLuint h = op.texture->GpuHandle();
            glBindTexture(GL_TEXTURE_2D, h);
            glUniform1f(boundProgram->alphaOnly, op.texture->IsAlphaOnly() ? 1.0f : 0.0f);
            glBindVertexArray(streamVao);
            glDrawElements(GL_TRIANGLES, GLsizei(op.count * 6), GL_UNSIGNED_INT,
                           (void*)(size_t(op.first) * 6 * sizeof(uint32_t)));
        }
        glBindVertexArray(0);
        SetDepth(true, true);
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
    // Once per renderer: its GL names belong to the context it was initialised on, and a new
    // context wants a new renderer.
    if (m_ready) return true;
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
    auto emit = [&](const Vec2& origin, const Color& color) {
        for (const GlyphQuad& g : layout.quads) {
            UIQuad q;
            q.rect = {origin.x + g.x0, origin.y + g.y0, g.x1 - g.x0, g.y1 - g.y0};
            q.uv = {g.u0, g.v0, g.u1, g.v1};
            q.texture = layout.texture;
            q.color = color;
            SubmitUIQuad(q);
        }
    };
    if (style.shadowColor.a > 0) emit(at + glm::round(style.shadowOffset), style.shadowColor);
    emit(at, style.color);
}

void Renderer::SubmitWorldText(std::string_view text, const Vec3& position, const Quat* rotation, float worldHeight,
                               const TextStyle& style) {
    const Font* font = style.font ? style.font : m_font.get();
    Impl& im = *m_impl;
    if (!font || text.empty() || worldHeight <= 0) return;
    const float z = (im.view * Vec4(position, 1.0f)).z;
    if (z <= 1e-3f) return;  // behind the camera
    const float pixelsPerUnit = im.proj[1][1] * float(m_height) * 0.5f / z;
    const float pixelSize = std::clamp(worldHeight * pixelsPerUnit, 8.0f, 200.0f);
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
    auto emit = [&](const Vec2& offset, const Color& color) {
        for (const GlyphQuad& g : layout.quads) {
            StreamQuad q;
            q.texture = layout.texture;
            q.blend = BlendMode::Alpha;
            auto P = [&](float x, float y) { return position + right * ((x + offset.x) * s) + up * ((y + offset.y) * s); };
            q.v[0] = MakeVertex(P(g.x0, g.y0), g.u0, g.v0, color);
            q.v[1] = MakeVertex(P(g.x1, g.y0), g.u1, g.v0, color);
            q.v[2] = MakeVertex(P(g.x1, g.y1), g.u1, g.v1, color);
            q.v[3] = MakeVertex(P(g.x0, g.y1), g.u0, g.v1, color);
            q.depth = z;  // one depth for the whole label keeps its glyphs together when sorted
            im.worldQuads.push_back(q);
        }
    };
    // The shadow's offset is given for a 32 pixel line and scales with the label.
    if (style.shadowColor.a > 0) emit(style.shadowOffset * (pixelSize / 32.0f), style.shadowColor);
    emit({0, 0}, style.color);
}

void Renderer::EndFrame() {
    Impl& im = *m_impl;
    im.BuildPlan();
    RenderStats stats;
    stats.items = int(im.opaque.size() + im.transparentMeshes.size() + im.worldQuads.size());
    for (const DrawOp& op : im.plan) {
        ++stats.drawCalls;
        stats.triangles += op.kind == DrawOp::Mesh
                               ? int(op.item->mesh->GetSubmesh(op.item->submesh).indexCount / 3) * op.count
                               : op.count * 2;
    }
    m_lastStats = stats;
    if (m_ready) im.Execute(m_white.get(), m_env, m_width, m_height);
}

Vec3 Renderer::WorldToScreen(const Vec3& world) const {
    const Impl& im = *m_impl;
    const Vec4 clip = im.viewProj * Vec4(world, 1.0f);
    const float depth = (im.view * Vec4(world, 1.0f)).z;
    if (std::fabs(clip.w) < 1e-6f) return {0, 0, depth};
    return {(clip.x / clip.w * 0.5f + 0.5f) * float(m_width), (clip.y / clip.w * 0.5f + 0.5f) * float(m_height), depth};
}

std::string Renderer::TakeGlErrors() const {
    std::string out;
    if (!m_ready) return out;
    for (int i = 0; i < 16; ++i) {  // a lost context can report errors forever
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        const char* name = e == GL_INVALID_ENUM                    ? "GL_INVALID_ENUM"
                           : e == GL_INVALID_VALUE                 ? "GL_INVALID_VALUE"
                           : e == GL_INVALID_OPERATION             ? "GL_INVALID_OPERATION"
                           : e == GL_INVALID_FRAMEBUFFER_OPERATION ? "GL_INVALID_FRAMEBUFFER_OPERATION"
                           : e == GL_OUT_OF_MEMORY                 ? "GL_OUT_OF_MEMORY"
                                                                   : "GL error";
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

std::vector<uint8_t> Renderer::ReadPixels(int x, int y, int width, int height) const {
    std::vector<uint8_t> out(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 4);
    if (!m_ready || out.empty()) return out;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace engine
