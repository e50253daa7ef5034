// The camera brain sits on the main camera's object and gives that camera the pose and field of
// view of the live virtual camera: the enabled virtual camera with the highest priority, and of
// equal priorities the one enabled most recently. When the live camera changes it blends from
// what the main camera showed to the new camera over its default blend time (or the new camera's
// own blend-in time, when it has one), with an ease in and out; the first camera it ever takes
// is a cut, as is any blend of 0 seconds.
//
// The camera service runs in the late stage of the frame (after per-frame hooks, routines and
// tweens have moved the targets): it updates every enabled virtual camera once, then every brain.
// Poses come from the targets of this frame and blends advance by time, so the picture does not
// jitter when the frame rate changes.
#pragma once

#include <vector>

#include "engine/camera/virtual_camera.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/runtime/service.h"

namespace engine {

class Camera;

enum class BlendStyle { Cut, Linear, EaseInOut };

template <>
struct EnumNames<BlendStyle> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, BlendStyle>> names() {
        return {{"cut", BlendStyle::Cut}, {"linear", BlendStyle::Linear}, {"easeInOut", BlendStyle::EaseInOut}};
    }
};

// The weight of the new camera `fraction` of the way through a blend (0 to 1, clamped).
float BlendWeight(BlendStyle style, float fraction);
CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float weight);

class CameraBrain : public Component {
public:
    // The live virtual camera, or null before there is one.
    VirtualCamera* LiveCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    float DefaultBlend() const { return _defaultBlend; }
    void SetDefaultBlend(float seconds) { _defaultBlend = seconds; }
    void SetStyle(BlendStyle s) { _blendStyle = s; }

    // Picks the live camera among `cameras`, advances the blend and writes the main camera.
    void UpdateBrain(const std::vector<VirtualCamera*>& cameras, float scaledDelta, float unscaledDelta);

    static void Describe(TypeBuilder<CameraBrain>& t) {
        t.Field("_defaultBlend", &CameraBrain::_defaultBlend)
            .Field("_blendStyle", &CameraBrain::_blendStyle)
            .Field("_ignoreTimeScale", &CameraBrain::_ignoreTimeScale);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    float _defaultBlend = 1.0f;
    BlendStyle _blendStyle = BlendStyle::EaseInOut;
    bool _ignoreTimeScale = false;

    Ref<VirtualCamera> live_;
    // The blend's start: a camera that keeps moving, or (after an interrupted blend, or once that
    // camera is gone) the pose the main camera showed at the switch.
    Ref<VirtualCamera> fromCamera_;
    CameraPose fromPose_;
    bool blending_ = false;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    CameraPose output_;
    bool hasOutput_ = false;
};

class CameraService : public RuntimeService {
public:
    void Add(VirtualCamera* c);
    void Remove(VirtualCamera* c);
    void Add(CameraBrain* b);
    void Remove(CameraBrain* b);
    uint64_t NextEnableStamp() { return ++stamp_; }
    void Step(FrameStage stage) override;

private:
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    uint64_t stamp_ = 0;
};

}  // namespace engine
