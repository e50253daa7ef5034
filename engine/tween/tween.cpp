// The handle API: what game code calls to start, shape and kill tweens. A handle is a slot, its
// generation and the service's epoch, so a handle that outlived its tween or its run does nothing;
// the records themselves and their step live in tween_service.cpp.
#include "engine/tween/tween_service.h"

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"

namespace engine {

namespace {

// Transform tweens: the object is both the target and what the step writes through.
TweenHandle StartVector(TransformTarget t, TweenService::Prop prop, const Vec3& to, float duration) {
    // The object's id is the key that Tween::Kill later hands to KillTarget, while the pointer is
    // what the step writes through.
    return t.object->runtime().Get<TweenService>().StartVector(prop, t.object->Id(), t.object, to, duration);
}
TweenHandle StartAxis(TransformTarget t, TweenService::Prop prop, int axis, float to, float duration) {
    return t.object->runtime().Get<TweenService>().StartScalar(prop, t.object->Id(), t.object, axis, to, duration);
}

// Objects and components answer with the service of their own runtime. Any other Object falls back
// to the current runtime and gets null when there is none, so callers must test the result.
TweenService* ServiceOf(const Object& o) {
    if (auto* g = dynamic_cast<const GameObject*>(&o)) return &g->runtime().Get<TweenService>();
    if (auto* c = dynamic_cast<const Component*>(&o)) return &c->runtime().Get<TweenService>();
    Runtime* rt = Runtime::Current();
    return rt ? &rt->Get<TweenService>() : nullptr;
}

}  // namespace

// --- handles ---

TweenService* TweenHandle::Service() const {
    // Epoch 0 belongs to a default-constructed handle, such as the one Float returns when it finds
    // no service.
    if (epoch_ == 0) return nullptr;
    Runtime* rt = Runtime::Current();
    TweenService* s = rt ? rt->Find<TweenService>() : nullptr;
    // Slot and generation mean something only to the service that issued them. Without the epoch
    // test, a handle kept from an earlier run could match an unrelated tween here.
    return s && s->Epoch() == epoch_ ? s : nullptr;
}

bool TweenHandle::IsActive() const {
    TweenService* s = Service();
    return s && s->Find(slot_, gen_);
}

void TweenHandle::Kill() const {
    TweenService* s = Service();
    // Find has to succeed before slots_ is indexed, because a stale handle's slot may by now hold
    // another tween.
    if (!s || !s->Find(slot_, gen_)) return;
    s->Release(s->slots_[slot_].dense);
}

TweenHandle TweenHandle::SetEase(Ease e) const {
    // There is no kPlaying test as in SetDelay, so the ease can also be replaced while the tween
    // plays.
    if (TweenService* s = Service())
        if (auto* h = s->Find(slot_, gen_)) h->ease = e;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    // The delay is stored as negative clock time: 0.5 s sets the clock to -0.5, and play starts
    // once the deltas bring it up to 0. A second call replaces the first delay instead of adding
    // to it, and a negative delay counts as 0. Once the tween plays the call is ignored, since it
    // would throw away the progress held in the clock.
    if (TweenService* s = Service())
        if (auto* h = s->Find(slot_, gen_))
            if (!(h->flags & TweenService::kPlaying)) h->clock = -double(seconds > 0 ? seconds : 0);
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (TweenService* s = Service()) {
        if (auto* h = s->Find(slot_, gen_)) {
            // For example, -3 is stored as -1, 0 as 1, and 2 stays 2.
            h->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            if (type == LoopType::BackAndForth) {
                h->flags |= TweenService::kBackAndForth;
            } else {
                // The flag is cleared explicitly so that SetLoops(3) after an earlier BackAndForth
                // call really goes back to Restart.
                h->flags &= uint8_t(~TweenService::kBackAndForth);
            }
        }
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(Action onComplete) const {
    // The callback is kept in the slot, not in the record Find returns. A second call replaces the
    // first callback; on a dead handle the callback is dropped without being called.
    if (TweenService* s = Service())
        if (s->Find(slot_, gen_)) s->slots_[slot_].onComplete = std::move(onComplete);
    return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
    if (TweenService* s = Service()) {
        if (auto* h = s->Find(slot_, gen_)) {
            if (unscaled) {
                h->flags |= TweenService::kUnscaled;
            } else {
                h->flags &= uint8_t(~TweenService::kUnscaled);
            }
        }
    }
    return *this;
}

TransformTarget::TransformTarget(Transform& t) : object(&t.gameObject()) {}

// --- the starting functions ---

TweenHandle Tween::Move(TransformTarget t, const Vec3& to, float duration) {
    return StartVector(t, TweenService::Prop::Position, to, duration);
}
TweenHandle Tween::LocalMove(TransformTarget t, const Vec3& to, float duration) {
    return StartVector(t, TweenService::Prop::LocalPosition, to, duration);
}
// The three axis variants share one property and differ only in the index: 0 is x, 1 is y, 2 is z.
TweenHandle Tween::LocalMoveX(TransformTarget t, float to, float duration) {
    return StartAxis(t, TweenService::Prop::LocalPositionAxis, 0, to, duration);
}
TweenHandle Tween::LocalMoveY(TransformTarget t, float to, float duration) {
    return StartAxis(t, TweenService::Prop::LocalPositionAxis, 1, to, duration);
}
TweenHandle Tween::LocalMoveZ(TransformTarget t, float to, float duration) {
    return StartAxis(t, TweenService::Prop::LocalPositionAxis, 2, to, duration);
}
TweenHandle Tween::LocalRotate(TransformTarget t, const Vec3& toEuler, float duration) {
    return StartVector(t, TweenService::Prop::LocalRotation, toEuler, duration);
}
TweenHandle Tween::Scale(TransformTarget t, const Vec3& to, float duration) {
    return StartVector(t, TweenService::Prop::LocalScale, to, duration);
}
TweenHandle Tween::ScaleX(TransformTarget t, float to, float duration) {
    return StartAxis(t, TweenService::Prop::LocalScaleAxis, 0, to, duration);
}
TweenHandle Tween::ScaleY(TransformTarget t, float to, float duration) {
    return StartAxis(t, TweenService::Prop::LocalScaleAxis, 1, to, duration);
}
TweenHandle Tween::ScaleZ(TransformTarget t, float to, float duration) {
    return StartAxis(t, TweenService::Prop::LocalScaleAxis, 2, to, duration);
}

TweenHandle Tween::Alpha(TextLabel& label, float to, float duration) {
    // Each write copies the label's current colour, changes only its alpha and sets it back, so a
    // new red, green or blue set during a fade is kept.
    return ColorAlpha<&TextLabel::GetColor, &TextLabel::SetColor>(label, to, duration);
}

TweenHandle Tween::Float(Object& target, FloatGetter get, FloatSetter set, void* context, float to,
                         float duration) {
    TweenService* s = ServiceOf(target);
    // With no service the caller gets an inactive handle, so chained calls such as SetEase stay
    // harmless.
    return s ? s->StartFloat(target.Id(), get, set, context, to, duration) : TweenHandle{};
}

TweenHandle Tween::Float(Object& target, float* value, float to, float duration) {
    TweenService* s = ServiceOf(target);
    // Here the step writes straight through the pointer, while liveness is judged by the target's
    // id; the float must therefore not go away before the target does.
    return s ? s->StartScalar(TweenService::Prop::FloatValue, target.Id(), value, 0, to, duration) : TweenHandle{};
}

int Tween::Kill(const Object& target) {
    TweenService* s = ServiceOf(target);
    return s ? s->KillTarget(target.Id()) : 0;
}

}  // namespace engine
