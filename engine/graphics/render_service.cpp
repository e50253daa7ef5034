/*
 * Keeps lists of the drawables, screen layers, cameras and lights that registered, and draws a
 * frame from them. DrawFrame first refreshes the camera context, which WorldToScreen reads later,
 * and then, if drawing is possible, sets camera and environment, submits the world and draws the
 * layers on top. The lists hold plain pointers, so whatever is added must be removed before it is
 * destroyed. World drawables also store their own place in the list, which must be renewed
 * whenever entries move.
 */
#include "engine/graphics/render_service.h"

#include <algorithm>

#include "engine/graphics/camera.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

RenderService::RenderService() = default;
RenderService::~RenderService() = default;

bool RenderService::Attach(std::string* error, const std::string& fontPath) {
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->Init(error, fontPath)) {
        // Text failed (no font): the renderer still draws everything else.
        if (!renderer_->IsReady()) {
            renderer_.reset();
            return false;
        }
    }
    return true;
}

template <class T>
static void EraseOne(std::vector<T*>& v, T* p) {
    // The remaining entries keep their order, which matters: the first enabled camera or light is
    // chosen, and layers of equal sort order draw in the order added.
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

void RenderService::Add(WorldDrawable* d) {
    // A drawable already on a list is left where it is, so adding it twice doesn't draw it twice.
    if (d->renderSlot_ >= 0) return;
    d->renderSlot_ = int64_t(world_.size());
    world_.push_back(d);
}

void RenderService::Remove(WorldDrawable* d) {
    const size_t slot = size_t(d->renderSlot_);
    // The stored place must point back at this very drawable; otherwise the call does nothing.
    if (d->renderSlot_ < 0 || slot >= world_.size() || world_[slot] != d) return;
    world_[slot] = nullptr;
    d->renderSlot_ = -1;
    // With 80 places, nine holes stay (9 * 8 = 72) and the tenth removal closes the list up.
    ++worldHoles_;
    // A level without drawing (headless) closes up here, once an eighth of the places are empty.
    if (worldHoles_ * 8 >= world_.size()) CloseUpWorld();
}

void RenderService::CloseUpWorld() {
    if (worldHoles_ == 0) return;
    size_t n = 0;
    for (WorldDrawable* d : world_) {
        if (!d) continue;
        d->renderSlot_ = int64_t(n);
        // Writing in place works because n never passes the entry being read. From [a, null, c], c
        // moves from place 2 to 1 and the order is kept.
        world_[n++] = d;
    }
    world_.resize(n);
    worldHoles_ = 0;
}
void RenderService::Remove(ScreenLayer* l) { EraseOne(screen_, l); }
void RenderService::Remove(Camera* c) { EraseOne(cameras_, c); }
void RenderService::Remove(Light* l) { EraseOne(lights_, l); }

Camera* RenderService::MainCamera() const {
    for (Camera* c : cameras_)
        if (c->IsActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
    for (Camera* c : cameras_)
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

const Light* RenderService::SceneLight() const {
    for (const Light* l : lights_)
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

Vec3 RenderService::WorldToScreen(const Vec3& world) const {
    // Uses the matrices of the last DrawFrame that had a camera, so a camera moved since then
    // isn't seen yet.
    const Vec4 clip = ctx_.proj * ctx_.view * Vec4(world, 1.0f);
    if (clip.w == 0) return {0, 0, 0};
    const Vec3 ndc = Vec3(clip) / clip.w;
    // On a 720 x 1280 screen, ndc (0.5, 0) gives x = 0.75 * 720 = 540 and y = 0.5 * 1280 = 640.
    return {(ndc.x * 0.5f + 0.5f) * float(width_), (ndc.y * 0.5f + 0.5f) * float(height_), clip.w};
}

void RenderService::DrawFrame() {
    Camera* cam = MainCamera();
    ctx_.screenWidth = width_;
    ctx_.screenHeight = height_;
    Color clear{0.55f, 0.75f, 0.95f, 1};
    // Without a camera, the context keeps its previous pose and matrices; the world is skipped
    // below but the screen layers still draw.
    if (cam) {
        const Transform& t = cam->transform();
        ctx_.cameraPosition = t.Position();
        ctx_.cameraRotation = t.Rotation();
        ctx_.view = ViewFromPose(ctx_.cameraPosition, ctx_.cameraRotation);
        ctx_.proj = PerspectiveLH(cam->FieldOfView(), height_ > 0 ? float(width_) / float(height_) : 1.0f,
                                  cam->NearClip(), cam->FarClip());
        clear = cam->ClearColor();
    }
    if (!drawing_ || !renderer_ || !renderer_->IsReady()) return;

    renderer_->SetFrameArea(areaX_, areaY_, drawableWidth_, drawableHeight_);
    ++framesDrawn_;
    renderer_->BeginFrame(width_, height_, clear);
    renderer_->SetCamera(ctx_.view, ctx_.proj, ctx_.cameraPosition);
    Environment env;
    if (const Light* l = SceneLight()) {
        env.lightDirection = glm::normalize(l->transform().Forward());
        const Color& c = l->LightColor();
        // Intensity is folded into the colour, so 0.5 at intensity 2 becomes 1; the ambient is
        // passed on unscaled.
        env.lightColor = Color(c.r * l->Intensity(), c.g * l->Intensity(), c.b * l->Intensity(), 1);
        env.ambient = l->Ambient();
        env.fog = l->Fog();
        env.fogColor = l->FogColor();
        env.fogStart = l->FogStart();
        env.fogEnd = l->FogEnd();
        env.sky = true;
        env.skyColor = l->SkyColor();
    }
    renderer_->SetEnvironment(env);
    CloseUpWorld();
    if (cam)
        for (size_t i = 0; i < world_.size(); ++i)
            if (WorldDrawable* d = world_[i]) d->Draw(*renderer_, ctx_);
    // Sorted in a list kept from frame to frame by a stable insertion sort (a handful of layers),
    // so that drawing allocates nothing here once the list has grown.
    layers_.assign(screen_.begin(), screen_.end());
    // The strict comparison keeps ties in the order added: sort orders 5, 0, 5 become 0, 5, 5 with
    // the first 5 still ahead.
    for (size_t i = 1; i < layers_.size(); ++i)
        for (size_t j = i; j > 0 && layers_[j]->SortOrder() < layers_[j - 1]->SortOrder(); --j)
            std::swap(layers_[j], layers_[j - 1]);
    for (ScreenLayer* l : layers_) l->DrawScreen(*renderer_, width_, height_);
    renderer_->EndFrame();
}

TUNERUN_REGISTER_SERVICE(RenderService);

}  // namespace engine
