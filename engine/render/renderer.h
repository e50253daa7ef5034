// The drawing layer. Each frame the scene layer sets the camera, submits draw items (meshes with
// their material slots and property blocks, sprites, billboards, world text) and UI items
// (screen quads and text), and EndFrame draws them: opaque items sorted by shader, material and
// mesh, with repeats merged into instanced draws; then transparent items back to front; then the
// UI in submission order. The renderer knows no scene objects.
//
// Lifetimes: everything passed by pointer (meshes, materials, blocks, textures, fonts) must stay
// alive and unchanged until EndFrame returns. Init needs a current GLES 3.0 context.
//
// Conventions: world space is left-handed (+X right, +Y up, +Z forward); the camera looks along
// its +Z. Screen and UI coordinates are pixels from the bottom-left corner, +Y up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// Camera helpers for the left-handed world: depth runs along +Z in view space.
Mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearPlane, float farPlane);
// The view matrix of a camera at `position` turned by `rotation` (looking along rotation * +Z).
Mat4 ViewFromPose(const Vec3& position, const Quat& rotation);

struct Environment {
    Vec3 lightDirection = glm::normalize(Vec3(0.35f, -0.8f, 0.5f));  // the way the light travels
    Color lightColor{1.0f, 0.96f, 0.9f, 1};
    Color ambient{0.45f, 0.47f, 0.52f, 1};
    bool fog = false;
    Color fogColor{0.7f, 0.8f, 0.9f, 1};
    float fogStart = 50, fogEnd = 200;
    // A sky behind the world, from the fog colour at the horizon up to `skyColor` overhead; without
    // it the clear colour shows.
    bool sky = false;
    Color skyColor{0.36f, 0.6f, 0.92f, 1};
};

struct RenderStats {
    int drawCalls = 0;
    // The draw calls by kind: meshes (opaque and transparent), world quads (sprites, particles,
    // world text) and the screen overlay.
    int meshDrawCalls = 0, worldDrawCalls = 0, uiDrawCalls = 0;
    int triangles = 0;
    int items = 0;  // mesh draws that passed culling (a run of submeshes with one material each), plus world quads
};

// A screen quad. `rect` is (x, y, width, height) in pixels; `uv` (u0, v0, u1, v1). `fill` keeps
// the left part of the image (0..1), as a horizontally filled image does. `rotation` turns the
// quad counter-clockwise by degrees about `pivot` (fractions of the rect).
struct UIQuad {
    Vec4 rect{0, 0, 0, 0};
    Vec4 uv{0, 0, 1, 1};
    const Texture* texture = nullptr;  // null: plain colour
    Color color{1, 1, 1, 1};
    float fill = 1;
    float rotation = 0;
    Vec2 pivot{0.5f, 0.5f};
    // Glyph quads only: a dark outline this many texels of the glyph atlas wide.
    float outline = 0;
};

struct TextStyle {
    float pixelSize = 32;  // line height in pixels (screen text only)
    Color color{1, 1, 1, 1};
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    const Font* font = nullptr;  // null: the renderer's default font
    // A drop shadow drawn under the text when its alpha is above zero. The offset is in pixels
    // on the screen; on world text it is meant for a 32 pixel line and scales with the label.
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{2, -2};
    // A dark outline round every glyph, as a fraction of the line height (0: none; at most
    // Font::kMaxOutline). It keeps world text readable over sky, road and scenery alike.
    float outline = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Makes the default textures and compiles the screen's shader program ("UI"); once per
    // renderer (later calls do nothing). The other programs are compiled when something is first
    // drawn with them, or by PrepareShaders: a first frame of screen layers (a splash) waits for
    // no world shader. One context at a time: a renderer on a new context uploads meshes and
    // textures again, and the old context must not be drawn with afterwards. `fontPath` names the
    // default font (the web build passes its packed copy). Returns false with a message on
    // failure; text then draws nothing, everything else still works.
    bool Init(std::string* error = nullptr, const std::string& fontPath = kDefaultFontPath);
    bool IsReady() const { return ready_; }
    // Compiles every built-in program that nothing has drawn with yet, so that a later frame does
    // not stop for them (a platform calls it once its first frame is on the screen). False with
    // the reasons in `error` when one does not compile; what draws with it then draws as "Error".
    bool PrepareShaders(std::string* error = nullptr);
    // Smoothed edges: the frames that follow are drawn into a multisampled buffer of `samples`
    // samples a pixel (at most what the GL allows) and resolved into the drawable at EndFrame; 0
    // draws straight into the drawable. The buffer is made by the next frame (the drawable's own
    // samples are left alone: a window opens fastest with none). Where the GL cannot make or
    // resolve it, drawing goes on without.
    void SetSamples(int samples) { wantSamples_ = samples > 0 ? samples : 0; }
    // The samples a pixel of the last frame drawn (0: none).
    int Samples() const;

    void BeginFrame(int width, int height, const Color& clearColor);
    // Where the next frames go: their corner at (x, y) of a drawable of `drawableWidth` x
    // `drawableHeight`, whose rest BeginFrame clears to dark bars. A drawable of 0 x 0 (the
    // default) is the frame's own size at (0, 0).
    void SetFrameArea(int x, int y, int drawableWidth, int drawableHeight) {
        areaX_ = x;
        areaY_ = y;
        drawableWidth_ = drawableWidth;
        drawableHeight_ = drawableHeight;
    }
    void SetCamera(const Mat4& view, const Mat4& proj, const Vec3& position);
    void SetEnvironment(const Environment& env) { env_ = env; }

    // A mesh drawn with `world`. `materials` holds one material per submesh, or a single one for
    // all submeshes; a submesh without a material is not drawn. `whole` is the renderer's
    // property block; `perSlot[i]` (may be null, as may any entry) the block of slot i.
    void Submit(const Mesh* mesh, const Mat4& world, const Material* const* materials, int materialCount,
                const PropertyBlock* whole = nullptr, const PropertyBlock* const* perSlot = nullptr,
                int perSlotCount = 0);
    void Submit(const Mesh* mesh, const Mat4& world, const Material* material, const PropertyBlock* whole = nullptr) {
        Submit(mesh, world, &material, 1, whole);
    }

    // A textured quad in the plane of `world` (local X right, Y up), `size` in world units,
    // `pivot` the point of the quad at the local origin (fractions). Alpha blended or additive.
    void SubmitSprite(const Mat4& world, const Vec2& size, const Vec2& pivot, const Texture* texture, const Vec4& uv,
                      const Color& color, BlendMode blend = BlendMode::Alpha);
    // A quad centred on `position`, facing the camera (call SetCamera first), turned by
    // `rotation` degrees in the screen plane. For particles and glows.
    void SubmitBillboard(const Vec3& position, const Vec2& size, float rotation, const Texture* texture,
                         const Vec4& uv, const Color& color, BlendMode blend = BlendMode::Alpha);

    // A particle system's quads: one texture and blend, sorted among the world's transparent
    // things as one item at the mean depth of its quads, instead of one item per quad (a
    // transparent mesh standing among them cuts the group there, see draw_plan.h). Alpha
    // blended quads go back to front among themselves; added ones need no order and keep the
    // order given, and so do blended ones when `oneColour` says they all have one colour (their
    // alphas may differ) and the texture's colour is one colour too (a white dot): quads of one
    // colour blended over each other give the same picture in any order. The quads are as
    // SubmitBillboard's and SubmitSprite's; each group ends before the next begins.
    void BeginQuadGroup(const Texture* texture, const Vec4& uv, BlendMode blend, bool oneColour = false);
    void GroupBillboard(const Vec3& position, const Vec2& size, float rotation, const Color& color);
    void GroupSprite(const Mat4& world, const Vec2& size, const Vec2& pivot, const Color& color);
    void EndQuadGroup();

    void SubmitUIQuad(const UIQuad& quad);
    void SubmitUIQuad(const Vec4& rect, const Vec4& uv, const Texture* texture, const Color& color, float fill = 1) {
        SubmitUIQuad(UIQuad{rect, uv, texture, color, fill});
    }
    // Screen text with its anchor at `position` (pixels). A text shown frame after frame passes
    // its own `cache`, and is then laid out only when it changes; without one it is laid out now.
    void SubmitText(std::string_view utf8, const Vec2& position, const TextStyle& style,
                    TextLayoutCache* cache = nullptr);
    // World text: a line of text is `worldHeight` units tall, anchored at `position`. With a null
    // `rotation` it faces the camera; otherwise its plane is that rotation's XY plane, read from
    // the side its +Z points away from. Glyphs are baked for the size the text appears on screen.
    void SubmitWorldText(std::string_view utf8, const Vec3& position, const Quat* rotation, float worldHeight,
                         const TextStyle& style, TextLayoutCache* cache = nullptr);

    void EndFrame();
    // Frames are gathered and planned but not drawn (no GL calls): what benchmarks time as the
    // renderer's own CPU cost.
    void SetPlanOnly(bool on) { planOnly_ = on; }

    // Where a world point lands on the screen with the current camera: pixels from the
    // bottom-left in x and y, and its depth along the camera's view (negative: behind it).
    Vec3 WorldToScreen(const Vec3& world) const;

    RenderStats LastFrameStats() const { return lastStats_; }
    // The GL errors raised since the last call ("" when none), e.g. "GL_INVALID_OPERATION".
    // Tests check it after drawing; a release loop may log it once in a while.
    std::string TakeGlErrors() const;
    // RGBA8 rows bottom row first, from the framebuffer drawn to (call after EndFrame).
    std::vector<uint8_t> ReadPixels(int x, int y, int width, int height) const;

    const Font* DefaultFont() const { return font_.get(); }

    struct Impl;

private:
    // The layout of a text at `pixelSize`: the cache's (scaled by `*scale`) or one made now.
    const TextLayout& LayoutText(const Font& font, std::string_view text, float pixelSize, const TextStyle& style,
                                 TextLayoutCache* cache, float* scale);

    std::unique_ptr<Impl> impl_;
    bool ready_ = false;
    bool planOnly_ = false;
    int wantSamples_ = 0;
    int width_ = 0, height_ = 0;
    int areaX_ = 0, areaY_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    Environment env_;
    RenderStats lastStats_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<Texture> white_;
};

}  // namespace engine
