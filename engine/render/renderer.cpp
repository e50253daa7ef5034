// Frame assembly and drawing: the renderer gathers the frame's items (FrameItems), has the draw
// plan order and batch them (draw_plan.h: no GL there), and then walks the plan with GL, changing
// only the state that differs between draws (gl_state.h). Sprites, billboards, glyphs and UI quads
// travel in one vertex stream (quad_stream.h).
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/draw_plan.h"
#include "engine/render/gl.h"
#include "engine/render/gl_state.h"
#include "engine/render/gpu_generation.h"
#include "engine/render/quad_atlas.h"
#include "engine/render/quad_stream.h"
#include "engine/render/shaders.h"

namespace engine {

Mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    return glm::perspectiveLH_NO(glm::radians(fovYDegrees), aspect, nearPlane, farPlane);
}

Mat4 ViewFromPose(const Vec3& position, const Quat& rotation) {
    const Mat4 rt = glm::mat4_cast(glm::conjugate(rotation));
    return rt * glm::translate(Mat4(1.0f), -position);
}

using render_detail::DrawOp;
using render_detail::InstanceData;
using render_detail::LookupProperty;
using render_detail::MakeVertex;
using render_detail::MeshItem;
using render_detail::ShaderProgram;
using render_detail::StreamQuad;

struct Renderer::Impl {
    // Index: ShaderIdOf(name). A built-in program is compiled the first time it is asked for
    // (Program), once: one that fails stays without a GL program.
    std::vector<ShaderProgram> programs;
    std::vector<const render_detail::BuiltinShader*> sources;
    std::vector<uint8_t> tried;
    bool gl = false;  // a context is current (Init has run): programs can be compiled
    std::string buildErrors;  // of programs that did not compile, not yet reported
    uint32_t errorId = 0, unlitId = 0, spriteId = 0, uiId = 0, skyId = 0;
    std::unique_ptr<Texture> transparent;
    render_detail::QuadAtlas atlas;

    GLuint instanceVbo = 0;
    render_detail::QuadStreamBuffer stream;

    Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    Vec3 cameraPos{0, 0, 0};
    Vec4 frustum[6];

    render_detail::FrameItems items;
    TextLayout textScratch;  // the layout of a text submitted without a cache of its own
    // The quad group between BeginQuadGroup and EndQuadGroup: its texture and coordinates as
    // they are drawn (moved into the atlas), its vertices' style, the camera's axes, and the sum
    // of its quads' depths.
    struct OpenGroup {
        bool open = false;
        render_detail::QuadGroup group{};
        Vec4 uv{0, 0, 1, 1};
        float style = 0;
        Vec3 right{1, 0, 0}, up{0, 1, 0};
        float depthSum = 0;
        uint32_t quads = 0;  // written to the frame's group vertices (which may hold room for more)
        void Count(float depth) {
            depthSum += depth;
            group.nearest = std::min(group.nearest, depth);
            group.farthest = std::max(group.farthest, depth);
        }
    } open;

    // Where the open group's next quad goes: its four vertices and its depth. The vertices are
    // written in place, without a push per vertex, into room made a batch at a time.
    render_detail::StreamVertex* NextGroupQuad(float** depth) {
        const size_t at = size_t(open.quads);
        if (items.groupDepths.size() <= at) {
            items.groupDepths.resize(at + 64);
            items.groupVertices.resize((at + 64) * 4);
        }
        ++open.quads;
        *depth = &items.groupDepths[at];
        return &items.groupVertices[at * 4];
    }
    // Whether a texture is one colour with only its alpha varying, by serial, as of its revision.
    struct Flatness {
        uint32_t revision;
        bool flat;
    };
    std::unordered_map<uint64_t, Flatness> flatness;
    // What EndFrame draws, in order; built without GL so that its cost can be measured alone.
    render_detail::DrawPlan plan;
    render_detail::GlStateCache state;

    // The multisampled buffer that frames are drawn into when SetSamples asks for smoothing, the
    // drawable's size, resolved into the drawable at the end of each frame.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, wanted = 0, samples = 0;
        bool failed = false;    // this GL cannot: frames go straight to the drawable
        bool resolved = false;  // one resolve went through
    } target;

    void DestroyTarget() {
        if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
        if (target.color) glDeleteRenderbuffers(1, &target.color);
        if (target.depth) glDeleteRenderbuffers(1, &target.depth);
        target.fbo = target.color = target.depth = 0;
        target.samples = 0;
    }

    // Binds the buffer the frame is drawn into: the multisampled one (made or remade for this
    // size first), or the drawable, which is what stays bound when no smoothing is asked for.
    void BindTarget(int want, int width, int height) {
        if (want <= 0 || target.failed) {
            if (target.fbo) {
                DestroyTarget();
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
            }
            return;
        }
        if (!target.fbo || target.width != width || target.height != height || target.wanted != want) {
            DestroyTarget();
            GLint most = 0;
            glGetIntegerv(GL_MAX_SAMPLES, &most);
            const int samples = std::min(want, int(most));
            target.width = width;
            target.height = height;
            target.wanted = want;
            if (samples <= 0) {
                target.failed = true;
                return;
            }
            glGenFramebuffers(1, &target.fbo);
            glGenRenderbuffers(1, &target.color);
            glGenRenderbuffers(1, &target.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, target.color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                DestroyTarget();
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                target.failed = true;
                return;
            }
            target.samples = samples;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    }

    // The frame into the drawable. A GL that refuses the first resolve (a drawable whose format
    // differs from the buffer's) draws straight into the drawable from the next frame on.
    void ResolveTarget() {
        if (!target.fbo) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!target.resolved) {
            target.resolved = true;
            if (glGetError() != GL_NO_ERROR) {
                DestroyTarget();
                target.failed = true;
            }
        }
    }

    // The program of built-in shader `id`, compiled now if this is its first use; null for an
    // unknown shader, one that does not compile, or before Init.
    const ShaderProgram* Program(uint32_t id) {
        if (!gl || id >= programs.size() || !sources[id]) return nullptr;
        if (!tried[id]) {
            tried[id] = 1;
            const render_detail::BuiltinShader& b = *sources[id];
            std::string err;
            if (!programs[id].Build(b.name, b.vertex, b.fragment, b.stream, &err))
                buildErrors += (buildErrors.empty() ? "" : "; ") + err;
            // Building binds the new program: the cache no longer knows which one is bound.
            state.ForgetProgram();
        }
        return programs[id].program ? &programs[id] : nullptr;
    }

    const ShaderProgram* ProgramFor(const Material* m) {
        const ShaderProgram* p = Program(m->ShaderId());
        if (!p) p = Program(errorId);
        if (!p) return nullptr;  // before Init: frames are planned but never drawn
        // Stream shaders cannot read instance matrices; a mesh drawn with "Sprite" is unlit.
        return p->streamLayout ? Program(unlitId) : p;
    }

    void BindProperties(const ShaderProgram& p, const MeshItem& it, const Texture* white) {
        for (const auto& sp : p.properties) {
            const PropertyValue* v = LookupProperty(sp.id, sp.type, it.slot, it.whole, it.material->Values());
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

    void Execute(const Texture* white, const Environment& env, int width, int height) {
        state.ForgetProgram();
        const std::vector<InstanceData>& instances = plan.Instances();
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(InstanceData)), instances.data(),
                     GL_STREAM_DRAW);
        stream.Upload(plan.Stream());
        const Mat4 ortho = glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
        Environment screenEnv = env;  // no fog on the screen's own layers
        screenEnv.fog = false;
        for (const DrawOp& op : plan.Ops()) {
            if (op.kind == DrawOp::Mesh) {
                const MeshItem& it = *op.item;
                state.UseProgram(it.program, viewProj, cameraPos, env);
                BindProperties(*it.program, it, white);
                state.SetBlend(it.material->blend);
                state.SetCull(it.material->cull == CullMode::Back);
                state.SetDepth({.test = true, .write = !op.transparent});
                it.mesh->Bind();
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
                const size_t base = size_t(op.first) * sizeof(InstanceData);
                for (unsigned c = 0; c < 4; ++c)
                    glVertexAttribPointer(vertex_attrib::kWorld0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                          (void*)(base + c * 16));
                glVertexAttribPointer(vertex_attrib::kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                      (void*)(base + offsetof(InstanceData, color)));
                glDrawElementsInstanced(GL_TRIANGLES, GLsizei(it.indexCount), GL_UNSIGNED_INT,
                                        (void*)(size_t(it.indexStart) * sizeof(uint32_t)), op.count);
                continue;
            }
            if (op.kind == DrawOp::Sky) {
                const ShaderProgram* sky = Program(skyId);
                if (!sky) continue;
                state.UseProgram(sky, viewProj, cameraPos, env);
                const Mat4 inverse = glm::inverse(viewProj);
                glUniformMatrix4fv(sky->invViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
                glUniform4f(sky->skyColor, env.skyColor.r, env.skyColor.g, env.skyColor.b, 1);
                state.SetBlend(BlendMode::Opaque);
                state.SetCull(false);
                state.SetDepth({.test = true, .write = false});
                // Only where the depth buffer still holds the far plane.
                glDepthFunc(GL_LEQUAL);
                glBindVertexArray(stream.Vao());
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, (void*)(size_t(op.first) * 6 * sizeof(uint32_t)));
                glDepthFunc(GL_LESS);
                continue;
            }
            const bool isUi = op.kind == DrawOp::Ui;
            const ShaderProgram* quads = Program(isUi ? uiId : spriteId);
            if (!quads) continue;
            state.UseProgram(quads, isUi ? ortho : viewProj, cameraPos, isUi ? screenEnv : env);
            state.SetPremultipliedBlend();
            state.SetCull(false);
            state.SetDepth({.test = !isUi, .write = false});
            glActiveTexture(GL_TEXTURE0);
            const GLuint h = op.texture->GpuHandle();
            glBindTexture(GL_TEXTURE_2D, h);
            glBindVertexArray(stream.Vao());
            glDrawElements(GL_TRIANGLES, GLsizei(op.count * 6), GL_UNSIGNED_INT,
                           (void*)(size_t(op.first) * 6 * sizeof(uint32_t)));
        }
        glBindVertexArray(0);
        state.SetDepth({.test = true, .write = true});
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

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    if (!ready_) return;
    for (auto& p : impl_->programs) p.Destroy();
    impl_->DestroyTarget();
    glDeleteBuffers(1, &impl_->instanceVbo);
    impl_->stream.Destroy();
}

bool Renderer::Init(std::string* error, const std::string& fontPath) {
    // Once per renderer: its GL names belong to the context it was initialised on, and a new
    // context wants a new renderer.
    if (ready_) return true;
    Impl& im = *impl_;
    // Names from an earlier context mean nothing in this one; everything uploads again.
    render_detail::NextGpuGeneration();
    for (const auto& b : render_detail::BuiltinShaders()) {
        const uint32_t id = ShaderIdOf(b.name);
        if (im.programs.size() <= id) {
            im.programs.resize(id + 1);
            im.sources.resize(id + 1, nullptr);
            im.tried.resize(id + 1, 0);
        }
        im.sources[id] = &b;
    }
    im.errorId = ShaderIdOf("Error");
    im.unlitId = ShaderIdOf("Unlit");
    im.spriteId = ShaderIdOf("Sprite");
    im.uiId = ShaderIdOf("UI");
    im.skyId = ShaderIdOf("Sky");
    im.gl = true;
    // The screen's program at once: every frame draws with it, and a GL that cannot compile it
    // cannot show the game at all.
    if (!im.Program(im.uiId)) {
        if (error) *error = im.buildErrors;
        im.buildErrors.clear();
        im.gl = false;
        return false;
    }
    white_ = Texture::Solid("white", {1, 1, 1, 1});
    im.transparent = Texture::Solid("transparent", {0, 0, 0, 0});

    glGenBuffers(1, &im.instanceVbo);
    im.stream.Create();

    // Faces are wound clockwise seen from the front (see mesh_data.h).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    im.state.Forget();

    std::string fontError;
    font_ = Font::Load(fontPath, &fontError);
    ready_ = true;
    if (!font_ && error) *error = fontError;
    return true;
}

bool Renderer::PrepareShaders(std::string* error) {
    Impl& im = *impl_;
    if (!ready_) return true;
    for (uint32_t id = 0; id < im.programs.size(); ++id) im.Program(id);
    if (im.buildErrors.empty()) return true;
    if (error) *error = im.buildErrors;
    im.buildErrors.clear();
    return false;
}

int Renderer::Samples() const { return impl_->target.fbo ? impl_->target.samples : 0; }

void Renderer::BeginFrame(int width, int height, const Color& clear) {
    width_ = width;
    height_ = height;
    Impl& im = *impl_;
    im.items.Clear();
    im.open.open = false;
    im.open.quads = 0;
    if (!ready_ || planOnly_) return;
    im.BindTarget(wantSamples_, drawableWidth_ > 0 ? drawableWidth_ : width, drawableHeight_ > 0 ? drawableHeight_ : height);
    im.state.SetDepth({.test = true, .write = true});
    const bool inset = drawableWidth_ > 0 && drawableHeight_ > 0 &&
                       (areaX_ != 0 || areaY_ != 0 || drawableWidth_ != width || drawableHeight_ != height);
    if (inset) {
        // The bars: the whole drawable, every frame (a window's back buffers keep old pictures).
        glViewport(0, 0, drawableWidth_, drawableHeight_);
        glClearColor(0.03f, 0.035f, 0.05f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(areaX_, areaY_, width, height);
    }
    glViewport(areaX_, areaY_, width, height);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (inset) glDisable(GL_SCISSOR_TEST);
}

void Renderer::SetCamera(const Mat4& view, const Mat4& proj, const Vec3& position) {
    Impl& im = *impl_;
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
    Impl& im = *impl_;
    if (!im.Visible(mesh, world)) return;
    const Vec3 center = Vec3(world * Vec4(mesh->BoundsCenter(), 1.0f));
    const float depth = (im.view * Vec4(center, 1.0f)).z;
    auto materialOf = [&](int s) {
        return materialCount == 1 ? materials[0] : (s < materialCount ? materials[s] : nullptr);
    };
    auto slotOf = [&](int s) -> const PropertySet* {
        const PropertyBlock* sb = perSlot && s < perSlotCount ? perSlot[s] : nullptr;
        return sb && !sb->IsEmpty() ? &sb->Values() : nullptr;
    };
    const int submeshes = mesh->SubmeshCount();
    for (int s = 0, next = 0; s < submeshes; s = next) {
        const Material* mat = materialOf(s);
        const SubMesh& first = mesh->GetSubmesh(s);
        next = s + 1;
        if (!mat || first.indexCount == 0) continue;
        // The submeshes after it with the same material and block whose indices follow on: one draw.
        uint32_t count = first.indexCount;
        const PropertySet* slot = slotOf(s);
        while (next < submeshes && materialOf(next) == mat && slotOf(next) == slot &&
               mesh->GetSubmesh(next).indexStart == first.indexStart + count) {
            count += mesh->GetSubmesh(next).indexCount;
            ++next;
        }
        MeshItem it;
        it.mesh = mesh;
        it.submesh = s;
        it.indexStart = first.indexStart;
        it.indexCount = count;
        it.material = mat;
        it.whole = whole && !whole->IsEmpty() ? &whole->Values() : nullptr;
        it.slot = slot;
        it.program = im.ProgramFor(mat);
        it.world = world;
        const PropertyValue* c = LookupProperty(prop::kColor, PropertyType::Vector, it.slot, it.whole, mat->Values());
        it.color = c ? c->vector : Vec4(1);
        it.shareable = (!it.whole || it.whole->OnlyColor()) && (!it.slot || it.slot->OnlyColor());
        it.depth = depth;
        (mat->queue == RenderQueue::Transparent ? im.items.transparentMeshes : im.items.opaque).push_back(it);
    }
}

namespace {
// Moves a quad's texture coordinates into the atlas when its texture has a place there; a quad
// that reads outside its texture's square (clamped at the edge) keeps its own texture.
void IntoAtlas(render_detail::QuadAtlas& atlas, StreamQuad& q) {
    for (const auto& v : q.v)
        if (v.uv[0] < 0 || v.uv[0] > 1 || v.uv[1] < 0 || v.uv[1] > 1) return;
    Vec4 r;
    if (!atlas.Place(q.texture, &r)) return;
    for (auto& v : q.v) {
        v.uv[0] = r.x + v.uv[0] * (r.z - r.x);
        v.uv[1] = r.y + v.uv[1] * (r.w - r.y);
    }
    q.texture = atlas.GetTexture();
}
}  // namespace

void Renderer::SubmitSprite(const Mat4& world, const Vec2& size, const Vec2& pivot, const Texture* texture,
                            const Vec4& uv, const Color& color, BlendMode blend) {
    Impl& im = *impl_;
    im.items.worldQuads.push_back(
        render_detail::SpriteQuad(world, im.view, size, pivot, texture, white_.get(), uv, color, blend));
    IntoAtlas(im.atlas, im.items.worldQuads.back());
}

void Renderer::SubmitBillboard(const Vec3& position, const Vec2& size, float rotation, const Texture* texture,
                               const Vec4& uv, const Color& color, BlendMode blend) {
    Impl& im = *impl_;
    im.items.worldQuads.push_back(
        render_detail::BillboardQuad(position, im.view, size, rotation, texture, white_.get(), uv, color, blend));
    IntoAtlas(im.atlas, im.items.worldQuads.back());
}

namespace {
// Whether every texel of `t` has the same colour (its alpha may vary): a coverage texture and
// the white of a null texture are white throughout.
bool OneColour(const Texture* t) {
    if (!t || t->IsAlphaOnly()) return true;
    const std::vector<uint8_t>& px = t->Pixels();
    for (size_t i = 4; i + 4 <= px.size(); i += 4)
        if (std::memcmp(&px[i], &px[0], 3) != 0) return false;
    return true;
}
}  // namespace

void Renderer::BeginQuadGroup(const Texture* texture, const Vec4& uv, BlendMode blend, bool oneColour) {
    Impl& im = *impl_;
    if (im.open.open) EndQuadGroup();
    Impl::OpenGroup& g = im.open;
    g.open = true;
    const Texture* tex = texture ? texture : white_.get();
    g.group.blend = blend == BlendMode::Opaque ? BlendMode::Alpha : blend;
    g.group.firstQuad = g.quads;
    g.group.quadCount = 0;
    g.style = tex && tex->IsAlphaOnly()            ? render_detail::stream_style::kCoverage
              : g.group.blend == BlendMode::Additive ? render_detail::stream_style::kAdditive
                                                     : render_detail::stream_style::kAlpha;
    g.depthSum = 0;
    g.group.nearest = std::numeric_limits<float>::infinity();
    g.group.farthest = -std::numeric_limits<float>::infinity();
    // The camera's right and up in world space are the first two rows of the view rotation.
    g.right = {im.view[0][0], im.view[1][0], im.view[2][0]};
    g.up = {im.view[0][1], im.view[1][1], im.view[2][1]};
    // Into the atlas as IntoAtlas moves a single quad: once for the whole group.
    g.group.texture = tex;
    g.uv = uv;
    Vec4 r;
    const bool inside = uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1 && uv.z >= 0 && uv.z <= 1 && uv.w >= 0 &&
                        uv.w <= 1;
    if (inside && im.atlas.Place(tex, &r)) {
        g.uv = {r.x + uv.x * (r.z - r.x), r.y + uv.y * (r.w - r.y), r.x + uv.z * (r.z - r.x), r.y + uv.w * (r.w - r.y)};
        g.group.texture = im.atlas.GetTexture();
    }
    bool backToFront = g.group.blend == BlendMode::Alpha;
    if (backToFront && oneColour && tex) {  // (no texture at all before Init, which draws nothing)
        auto [it, fresh] = im.flatness.try_emplace(tex->Serial(), Impl::Flatness{tex->Revision(), false});
        if (fresh || it->second.revision != tex->Revision()) it->second = {tex->Revision(), OneColour(tex)};
        backToFront = !it->second.flat;
    }
    g.group.backToFront = backToFront;
}

void Renderer::GroupBillboard(const Vec3& position, const Vec2& size, float rotation, const Color& color) {
    Impl& im = *impl_;
    Impl::OpenGroup& g = im.open;
    if (!g.open) return;
    // The corners a single quad has, so that a group looks as its quads did one by one.
    float* depth;
    render_detail::StreamVertex* v = im.NextGroupQuad(&depth);
    render_detail::WriteBillboardCorners(v, position, g.right, g.up, size, rotation, g.uv, color, g.style);
    *depth = (im.view * Vec4(position, 1.0f)).z;
    g.Count(*depth);
}

void Renderer::GroupSprite(const Mat4& world, const Vec2& size, const Vec2& pivot, const Color& color) {
    Impl& im = *impl_;
    Impl::OpenGroup& g = im.open;
    if (!g.open) return;
    // The corners a single quad has.
    float* depth;
    render_detail::StreamVertex* v = im.NextGroupQuad(&depth);
    const Vec3 centre = render_detail::WriteSpriteCorners(v, world, size, pivot, g.uv, color, g.style);
    *depth = (im.view * Vec4(centre, 1.0f)).z;
    g.Count(*depth);
}

void Renderer::EndQuadGroup() {
    Impl& im = *impl_;
    Impl::OpenGroup& g = im.open;
    if (!g.open) return;
    g.open = false;
    // The room made and not written goes.
    im.items.groupDepths.resize(g.quads);
    im.items.groupVertices.resize(size_t(g.quads) * 4);
    g.group.quadCount = g.quads - g.group.firstQuad;
    if (g.group.quadCount == 0) return;
    g.group.depth = g.depthSum / float(g.group.quadCount);
    im.items.groups.push_back(g.group);
}

void Renderer::SubmitUIQuad(const UIQuad& quad) {
    if (!quad.texture && font_) {
        // A plain colour reads full coverage from the glyph page, so panels and their text share
        // a draw.
        UIQuad plain = quad;
        Vec2 uv;
        plain.texture = font_->SolidPage(&uv);
        plain.uv = {uv.x, uv.y, uv.x, uv.y};
        render_detail::AppendUiQuad(impl_->items.ui, plain, white_.get());
        return;
    }
    render_detail::AppendUiQuad(impl_->items.ui, quad, white_.get());
}

namespace {
// An outline in the glyph atlas's texels, and how far it widens a glyph's quad on each side in
// layout pixels and in texture coordinates.
struct Outline {
    float texels = 0;
    float pixels = 0;
    Vec2 uv{0, 0};
};

Outline OutlineFor(const TextLayout& layout, float pixelSize, const TextStyle& style) {
    Outline o;
    if (style.outline <= 0 || !layout.texture || layout.texture->Width() <= 0) return o;
    const float bake = Font::BakeSizeFor(pixelSize);
    const float fraction = std::min(style.outline, Font::kMaxOutline);
    // At least a texel and a half, so that small text still gets an edge.
    o.texels = std::max(1.5f, fraction * bake);
    o.pixels = o.texels * pixelSize / bake;
    o.uv = {o.texels / float(layout.texture->Width()), o.texels / float(layout.texture->Height())};
    return o;
}

// A glyph of a layout at the size it is drawn.
GlyphQuad Scaled(GlyphQuad g, float scale) {
    g.x0 *= scale;
    g.x1 *= scale;
    g.y0 *= scale;
    g.y1 *= scale;
    return g;
}

void Widen(GlyphQuad& g, const Outline& o) {
    g.x0 -= o.pixels;
    g.x1 += o.pixels;
    g.y0 -= o.pixels;
    g.y1 += o.pixels;
    g.u0 -= o.uv.x;
    g.u1 += o.uv.x;
    // v0 belongs to the quad's bottom edge, whichever way the atlas's rows run.
    const float dv = g.v0 > g.v1 ? o.uv.y : -o.uv.y;
    g.v0 += dv;
    g.v1 -= dv;
}
}  // namespace

const TextLayout& Renderer::LayoutText(const Font& font, std::string_view text, float pixelSize, const TextStyle& style,
                                       TextLayoutCache* cache, float* scale) {
    if (cache) return font.CachedLayout(*cache, text, pixelSize, style.align, style.valign, scale);
    *scale = 1;
    font.LayoutInto(impl_->textScratch, text, pixelSize, style.align, style.valign);
    return impl_->textScratch;
}

void Renderer::SubmitText(std::string_view text, const Vec2& position, const TextStyle& style, TextLayoutCache* cache) {
    const Font* font = style.font ? style.font : font_.get();
    if (!font || text.empty()) return;
    float scale;
    const TextLayout& layout = LayoutText(*font, text, style.pixelSize, style, cache, &scale);
    // Whole pixels keep glyphs baked at their drawn size sharp.
    const Vec2 at(std::round(position.x), std::round(position.y));
    const Outline outline = OutlineFor(layout, style.pixelSize, style);
    auto emit = [&](const Vec2& origin, const Color& color, float outlineTexels) {
        for (const GlyphQuad& laid : layout.quads) {
            GlyphQuad g = Scaled(laid, scale);
            if (outlineTexels > 0) Widen(g, outline);
            UIQuad q;
            q.rect = {origin.x + g.x0, origin.y + g.y0, g.x1 - g.x0, g.y1 - g.y0};
            q.uv = {g.u0, g.v0, g.u1, g.v1};
            q.texture = layout.texture;
            q.color = color;
            q.outline = outlineTexels;
            SubmitUIQuad(q);
        }
    };
    if (style.shadowColor.a > 0) emit(at + glm::round(style.shadowOffset), style.shadowColor, 0);
    emit(at, style.color, outline.texels);
}

void Renderer::SubmitWorldText(std::string_view text, const Vec3& position, const Quat* rotation, float worldHeight,
                               const TextStyle& style, TextLayoutCache* cache) {
    const Font* font = style.font ? style.font : font_.get();
    Impl& im = *impl_;
    if (!font || text.empty() || worldHeight <= 0) return;
    const float z = (im.view * Vec4(position, 1.0f)).z;
    if (z <= 1e-3f) return;  // behind the camera
    const float pixelsPerUnit = im.proj[1][1] * float(height_) * 0.5f / z;
    const float pixelSize = std::clamp(worldHeight * pixelsPerUnit, 8.0f, 200.0f);
    float scale;
    const TextLayout& layout = LayoutText(*font, text, pixelSize, style, cache, &scale);
    const float s = worldHeight / pixelSize;
    Vec3 right, up;
    if (rotation) {
        right = *rotation * Vec3(1, 0, 0);
        up = *rotation * Vec3(0, 1, 0);
    } else {
        right = {im.view[0][0], im.view[1][0], im.view[2][0]};
        up = {im.view[0][1], im.view[1][1], im.view[2][1]};
    }
    const Outline outline = OutlineFor(layout, pixelSize, style);
    auto emit = [&](const Vec2& offset, const Color& color, float outlineTexels) {
        const float kind = outlineTexels > 0 ? render_detail::stream_style::kOutlinedCoverage
                                             : render_detail::stream_style::kCoverage;
        for (const GlyphQuad& laid : layout.quads) {
            GlyphQuad g = Scaled(laid, scale);
            if (outlineTexels > 0) Widen(g, outline);
            StreamQuad q;
            q.texture = layout.texture;
            q.blend = BlendMode::Alpha;
            auto P = [&](float x, float y) { return position + right * ((x + offset.x) * s) + up * ((y + offset.y) * s); };
            q.v[0] = MakeVertex(P(g.x0, g.y0), g.u0, g.v0, color, kind, outlineTexels);
            q.v[1] = MakeVertex(P(g.x1, g.y0), g.u1, g.v0, color, kind, outlineTexels);
            q.v[2] = MakeVertex(P(g.x1, g.y1), g.u1, g.v1, color, kind, outlineTexels);
            q.v[3] = MakeVertex(P(g.x0, g.y1), g.u0, g.v1, color, kind, outlineTexels);
            q.depth = z;  // one depth for the whole label keeps its glyphs together when sorted
            im.items.worldText.push_back(q);
        }
    };
    // The shadow's offset is given for a 32 pixel line and scales with the label.
    if (style.shadowColor.a > 0) emit(style.shadowOffset * (pixelSize / 32.0f), style.shadowColor, 0);
    emit({0, 0}, style.color, outline.texels);
}

void Renderer::EndFrame() {
    Impl& im = *impl_;
    EndQuadGroup();  // one left open ends with the frame
    im.items.sky = env_.sky;
    im.plan.Build(im.items);
    RenderStats stats;
    stats.items = int(im.items.opaque.size() + im.items.transparentMeshes.size() + im.items.worldQuads.size() +
                      im.items.groupDepths.size() + im.items.worldText.size());
    for (const DrawOp& op : im.plan.Ops()) {
        ++stats.drawCalls;
        ++(op.kind == DrawOp::Mesh ? stats.meshDrawCalls : op.kind == DrawOp::Ui ? stats.uiDrawCalls : stats.worldDrawCalls);
        stats.triangles += op.kind == DrawOp::Mesh
                               ? int(op.item->indexCount / 3) * op.count
                               : op.count * 2;
    }
    lastStats_ = stats;
    if (ready_ && !planOnly_) {
        im.Execute(white_.get(), env_, width_, height_);
        im.ResolveTarget();
    }
}

Vec3 Renderer::WorldToScreen(const Vec3& world) const {
    const Impl& im = *impl_;
    const Vec4 clip = im.viewProj * Vec4(world, 1.0f);
    const float depth = (im.view * Vec4(world, 1.0f)).z;
    if (std::fabs(clip.w) < 1e-6f) return {0, 0, depth};
    return {(clip.x / clip.w * 0.5f + 0.5f) * float(width_), (clip.y / clip.w * 0.5f + 0.5f) * float(height_), depth};
}

std::string Renderer::TakeGlErrors() const {
    std::string out;
    if (!ready_) return out;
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
    if (!ready_ || out.empty()) return out;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace engine
