// The bridge between scene objects and the renderer. Components that draw in the world
// register a WorldDrawable while enabled; screen layers (canvases) register a ScreenLayer.
// Each frame, in the Render stage, the service sets the main camera and the light, asks every
// drawable to submit, then the screen layers in their sort order, and ends the frame.
//
// The renderer exists only when a platform attached a GL context (a window, or an offscreen
// surface for screenshots); headless runs keep the registrations and draw nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/runtime/service.h"

namespace engine {

class Camera;
class Light;

struct DrawContext {
    Mat4 view{1.0f};
    Mat4 proj{1.0f};
    Vec3 cameraPosition{0, 0, 0};
    Quat cameraRotation{1, 0, 0, 0};
    int screenWidth = 0;
    int screenHeight = 0;
};

class WorldDrawable {
public:
    WorldDrawable() = default;
    // A copy is a new drawable: it is not on any list until it is added.
    WorldDrawable(const WorldDrawable&) {}
    WorldDrawable& operator=(const WorldDrawable&) { return *this; }
    virtual ~WorldDrawable() = default;
    virtual void Draw(Renderer& renderer, const DrawContext& ctx) = 0;

private:
    friend class RenderService;
    int64_t renderSlot_ = -1;  // place in the render service's list, -1 when not on it
};

class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    virtual int SortOrder() const { return 0; }
    virtual void DrawScreen(Renderer& renderer, int screenWidth, int screenHeight) = 0;
};

class RenderService : public RuntimeService {
public:
    RenderService();
    ~RenderService() override;

    // Called by the platform with its GL context current. False with a message on failure.
    bool Attach(std::string* error, const std::string& fontPath = kDefaultFontPath);
    bool Attached() const { return renderer_ && renderer_->IsReady(); }
    void SetScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // Where the screen sits in the drawable the platform draws to, when that is larger (a
    // letterboxed window): the screen's corner at (x, y) of a `drawableWidth` x `drawableHeight`
    // drawable, whose rest is cleared to bars. By default the screen is the whole drawable.
    void SetDrawableArea(int x, int y, int drawableWidth, int drawableHeight) {
        areaX_ = x;
        areaY_ = y;
        drawableWidth_ = drawableWidth;
        drawableHeight_ = drawableHeight;
    }
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    Renderer* GetRenderer() { return renderer_.get(); }
    // Whether the Render stage draws. A headless run that saves screenshots draws only the frames
    // it saves; the camera's context (WorldToScreen) is still worked out every frame.
    void SetDrawing(bool on) { drawing_ = on; }
    // How many frames the renderer has drawn in this run.
    int64_t FramesDrawn() const { return framesDrawn_; }
    // The stats of the last frame drawn.
    RenderStats LastStats() const { return renderer_ ? renderer_->LastFrameStats() : RenderStats{}; }

    void Add(WorldDrawable* d);
    void Remove(WorldDrawable* d);
    void Add(ScreenLayer* l) { screen_.push_back(l); }
    void Remove(ScreenLayer* l);
    void Add(Camera* c) { cameras_.push_back(c); }
    void Remove(Camera* c);
    void Add(Light* l) { lights_.push_back(l); }
    void Remove(Light* l);
    // The camera that draws: the first enabled camera tagged "MainCamera", else the first one.
    Camera* MainCamera() const;
    // The light the world is drawn with (its sun, ambient and fog): the first enabled one.
    const Light* SceneLight() const;

    // Draws a frame now (the Render stage calls this; tests may too).
    void DrawFrame();
    void Step(FrameStage stage) override {
        if (stage == FrameStage::Render) DrawFrame();
    }

    // World point to screen pixels (bottom-left origin) through the main camera; z is the depth.
    Vec3 WorldToScreen(const Vec3& world) const;

private:
    std::unique_ptr<Renderer> renderer_;
    int width_ = 720, height_ = 1280;
    int areaX_ = 0, areaY_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    // In the order added, with an empty place where one was removed until the list is next
    // closed up (each drawable knows its place, so removing one from thousands is one step).
    std::vector<WorldDrawable*> world_;
    size_t worldHoles_ = 0;
    void CloseUpWorld();
    std::vector<ScreenLayer*> screen_;
    std::vector<ScreenLayer*> layers_;  // screen_ in drawing order, this frame
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    DrawContext ctx_;
    bool drawing_ = true;
    int64_t framesDrawn_ = 0;
};

}  // namespace engine
