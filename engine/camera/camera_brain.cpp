#include "engine/camera/camera_brain.h"

#include <algorithm>

#include "engine/graphics/camera.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

float BlendWeight(BlendStyle style, float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    switch (style) {
        case BlendStyle::Cut: return 1.0f;
        case BlendStyle::Linear: return f;
        case BlendStyle::EaseInOut: return f * f * (3.0f - 2.0f * f);
    }
    return f;
}

CameraPose BlendPoses(const CameraPose& a, const CameraPose& b, float w) {
    if (w >= 1.0f) return b;
    if (w <= 0.0f) return a;
    CameraPose p;
    p.position = a.position + (b.position - a.position) * w;
    p.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, w));
    p.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w;
    return p;
}

void CameraBrain::OnEnabled() {
    if (auto* s = runtime().Find<CameraService>()) s->Add(this);
}

void CameraBrain::OnDisabled() {
    if (auto* s = runtime().Find<CameraService>()) s->Remove(this);
}

namespace {

VirtualCamera* PickLive(const std::vector<VirtualCamera*>& cameras) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras) {
        if (!c->IsActiveAndEnabled()) continue;
        if (!best || c->Priority() > best->Priority() ||
            (c->Priority() == best->Priority() && c->EnableStamp() > best->EnableStamp()))
            best = c;
    }
    return best;
}

}  // namespace

void CameraBrain::UpdateBrain(const std::vector<VirtualCamera*>& cameras, float scaledDelta, float unscaledDelta) {
    const float dt = _ignoreTimeScale ? unscaledDelta : scaledDelta;
    VirtualCamera* next = PickLive(cameras);
    VirtualCamera* current = live_.Get();
    if (next && next != current) {
        const float blend = next->BlendIn() >= 0 ? next->BlendIn() : _defaultBlend;
        const bool cut = !hasOutput_ || _blendStyle == BlendStyle::Cut || blend <= 0;
        if (cut) {
            blending_ = false;
        } else {
            // From the camera that was live, which keeps moving during the blend; an interrupted
            // blend (or a camera already gone) starts from the picture as it stands.
            fromCamera_ = (!blending_ && current && current->IsActiveAndEnabled()) ? current : nullptr;
            fromPose_ = output_;
            blending_ = true;
            blendElapsed_ = 0;
            blendDuration_ = blend;
        }
        live_ = next;
    }
    current = live_.Get();
    if (!current || !current->IsActiveAndEnabled()) {
        // No camera to show: the main camera keeps its last picture.
        blending_ = false;
        return;
    }
    CameraPose out = current->Pose();
    if (blending_) {
        if (VirtualCamera* from = fromCamera_.Get()) {
            if (from->IsActiveAndEnabled()) fromPose_ = from->Pose();
        }
        out = BlendPoses(fromPose_, out, BlendWeight(_blendStyle, blendElapsed_ / blendDuration_));
        blendElapsed_ += dt;
        if (blendElapsed_ >= blendDuration_) blending_ = false;
    }
    output_ = out;
    hasOutput_ = true;

    Transform& t = transform();
    t.SetPosition(out.position);
    t.SetRotation(out.rotation);
    if (Camera* cam = gameObject().GetComponent<Camera>()) cam->SetFieldOfView(out.fieldOfView);
}

// --- the service ---

void CameraService::Add(VirtualCamera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void CameraService::Remove(VirtualCamera* c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end()); }
void CameraService::Add(CameraBrain* b) {
    if (std::find(brains_.begin(), brains_.end(), b) == brains_.end()) brains_.push_back(b);
}
void CameraService::Remove(CameraBrain* b) { brains_.erase(std::remove(brains_.begin(), brains_.end(), b), brains_.end()); }

void CameraService::Step(FrameStage stage) {
    if (stage != FrameStage::Late) return;
    const Time& time = runtime_->GetTime();
    // Every enabled camera moves, live or not, so that a blend between two cameras sees both
    // follow their targets and a camera that goes live has no stale damping. Neither step
    // enables or disables anything, so the lists are walked as they are.
    for (VirtualCamera* c : cameras_)
        if (c->IsActiveAndEnabled()) c->UpdatePose(time.deltaTime);
    for (CameraBrain* b : brains_)
        if (b->IsActiveAndEnabled()) b->UpdateBrain(cameras_, time.deltaTime, time.unscaledDeltaTime);
}

TUNERUN_REGISTER_SERVICE(CameraService);
TUNERUN_COMPONENT(CameraBrain, "CameraBrain");

}  // namespace engine
