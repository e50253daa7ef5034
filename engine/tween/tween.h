// Tweens: one property of one target animated from its current value to a target value over a
// duration, stepped by the tween service in the Tweens stage of every frame (after the timed
// routines, before late work).
//
//   engine::Tween::LocalMoveX(gameObject(), 2.0f, 0.3f)
//       .SetEase(engine::Ease::InSine).SetDelay(0.1f).SetLoops(2, engine::LoopType::BackAndForth)
//       .OnComplete([this] { Done(); });
//   engine::Tween::Kill(gameObject());    // every tween of the object, without completing
//
// Timing follows the timed routines: a tween made in frame k counts the scaled deltas of frames
// k+1 on (its delay first, then its loops), so at 60 frames per second a 0.5 s tween made in
// frame k writes its exact target in frame k+30; sums within 1e-5 s of a loop's end count as
// the end. The from-value is read in the first frame the tween plays (after its delay), just
// before its first write, so it sees what older tweens wrote in that frame.
//
// Loops: Restart plays from->to each loop; BackAndForth plays from->to, then back (the ease played
// backwards), and so on: with 2 BackAndForth loops over d the value is at the target at d and back at
// the start at 2d. A finite tween ends with an exact write of its last value (the start after
// an even number of BackAndForth loops, the target otherwise) and then calls its completion callback.
// Endless loops (-1) never complete. A duration of 0 jumps to the end in the first frame.
//
// Several tweens on one property all run, in creation order, so the newest writes last and
// leads. A tween whose target is destroyed stops without its callback. Tweens go on while their
// target's object is switched off; the game kills them where it wants them to stop.
//
// Targets: transform tweens target the GameObject (kill them with Kill(gameObject)); alpha and
// float tweens target the component or object given to them. Kill(target) stops the tweens made
// on that very target.
//
//
// The service that stores and steps them is in tween_service.h.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/action.h"
#include "engine/tween/ease.h"

namespace engine {

class GameObject;
class Object;
class TextLabel;
class Transform;
class TweenService;

enum class LoopType : uint8_t { Restart, BackAndForth };

// A float property reached through a context pointer: the way to tween what is not a transform
// (a text label's or an image's colour alpha, a material value, a camera's field of view).
using FloatGetter = float (*)(void* context);
using FloatSetter = void (*)(void* context, float value);

// A started tween. Copyable; a handle to a tween that has ended (completed, killed or whose
// target died) is inactive and every call on it does nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const;
    // Stops the tween where it is, without its callback.
    void Kill() const;

    // Set these right after starting the tween, in the same frame.
    TweenHandle SetEase(Ease e) const;
    TweenHandle SetDelay(float seconds) const;
    // loops: how many times to play (0 counts as 1); -1 (any negative) plays forever.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    TweenHandle OnComplete(Action onComplete) const;
    // Steps by the unscaled delta (goes on while the game is paused by a time scale of 0).
    TweenHandle SetUnscaled(bool unscaled = true) const;

private:
    friend class TweenService;
    TweenHandle(uint32_t slot, uint32_t gen, uint32_t epoch) : slot_(slot), gen_(gen), epoch_(epoch) {}
    TweenService* Service() const;

    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
    uint32_t epoch_ = 0;
};

// The target of a transform tween: an object, or a transform (which stands for its object).
struct TransformTarget {
    TransformTarget(GameObject& o) : object(&o) {}
    TransformTarget(Transform& t);
    GameObject* object;
};

// Starting and killing tweens. Every tween uses the default ease (OutQuad), no delay, one loop
// and scaled time until told otherwise through its handle.
struct Tween {
    static TweenHandle Move(TransformTarget target, const Vec3& to, float duration);  // world position
    static TweenHandle LocalMove(TransformTarget target, const Vec3& to, float duration);
    static TweenHandle LocalMoveX(TransformTarget target, float to, float duration);
    static TweenHandle LocalMoveY(TransformTarget target, float to, float duration);
    static TweenHandle LocalMoveZ(TransformTarget target, float to, float duration);
    // The shortest way from the current local rotation to the rotation of these Euler angles
    // (degrees); the last write sets the Euler angles themselves, so they read back exactly.
    static TweenHandle LocalRotate(TransformTarget target, const Vec3& toEuler, float duration);
    static TweenHandle Scale(TransformTarget target, const Vec3& to, float duration);  // local scale
    static TweenHandle ScaleX(TransformTarget target, float to, float duration);
    static TweenHandle ScaleY(TransformTarget target, float to, float duration);
    static TweenHandle ScaleZ(TransformTarget target, float to, float duration);

    // The alpha of a text label's colour; the colour channels stay.
    static TweenHandle Alpha(TextLabel& label, float to, float duration);
    // The alpha of any component with a colour getter and setter (images, sprites):
    //   Tween::ColorAlpha<&Image::GetColor, &Image::SetColor>(image, 1.0f, 0.25f)
    template <auto Get, auto Set, class C>
    static TweenHandle ColorAlpha(C& component, float to, float duration);

    // A float through a getter/setter pair; `target` decides liveness and Kill, `context` is
    // what the pair is given (it must live as long as the target).
    static TweenHandle Float(Object& target, FloatGetter get, FloatSetter set, void* context, float to,
                             float duration);
    // A float member function pair of a component: Tween::Float<&C::Get, &C::Set>(c, to, d).
    template <auto Get, auto Set, class C>
    static TweenHandle Float(C& component, float to, float duration);
    // A float that lives inside `target`.
    static TweenHandle Float(Object& target, float* value, float to, float duration);

    // Stops every tween made on `target` without completing it; returns how many.
    static int Kill(const Object& target);

private:
    template <auto Get, auto Set, class C>
    struct MemberThunks {
        static float GetValue(void* p) { return float((static_cast<C*>(p)->*Get)()); }
        static void SetValue(void* p, float v) { (static_cast<C*>(p)->*Set)(v); }
        static float GetAlpha(void* p) { return (static_cast<C*>(p)->*Get)().a; }
        static void SetAlpha(void* p, float v) {
            C* c = static_cast<C*>(p);
            auto color = (c->*Get)();
            color.a = v;
            (c->*Set)(color);
        }
    };
};

template <auto Get, auto Set, class C>
TweenHandle Tween::ColorAlpha(C& component, float to, float duration) {
    using T = MemberThunks<Get, Set, C>;
    return Float(component, &T::GetAlpha, &T::SetAlpha, &component, to, duration);
}

template <auto Get, auto Set, class C>
TweenHandle Tween::Float(C& component, float to, float duration) {
    using T = MemberThunks<Get, Set, C>;
    return Float(component, &T::GetValue, &T::SetValue, &component, to, duration);
}

}  // namespace engine
