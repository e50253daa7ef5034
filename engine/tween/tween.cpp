// The tween service: the packed records, the slot table behind the handles, and the step that
// advances every tween in creation order and writes its property.
#include "engine/tween/tween.h"

#include <cmath>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"

namespace engine {

namespace {

// Sums of float deltas within this of a loop's end count as the end (as for routine waits).
constexpr double kEndEpsilon = 1e-5;

uint32_t g_nextEpoch = 1;

TweenService& ServiceOf(GameObject& o) { return o.runtime().Get<TweenService>(); }

TweenService* ServiceOf(const Object& o) {
    if (auto* g = dynamic_cast<const GameObject*>(&o)) return &g->runtime().Get<TweenService>();
    if (auto* c = dynamic_cast<const Component*>(&o)) return &c->runtime().Get<TweenService>();
    Runtime* rt = Runtime::Current();
    return rt ? &rt->Get<TweenService>() : nullptr;
}

}  // namespace

// --- handles ---

TweenService* TweenHandle::Service() const {
    if (epoch_ == 0) return nullptr;
    Runtime* rt = Runtime::Current();
    TweenService* s = rt ? rt->Find<TweenService>() : nullptr;
    return s && s->Epoch() == epoch_ ? s : nullptr;
}

bool TweenHandle::IsActive() const {
    TweenService* s = Service();
    return s && s->Find(slot_, gen_);
}

void TweenHandle::Kill() const {
    TweenService* s = Service();
    if (!s || !s->Find(slot_, gen_)) return;
    s->Release(s->slots_[slot_].dense);
}

TweenHandle TweenHandle::SetEase(Ease e) const {
    if (TweenService* s = Service())
        if (auto* h = s->Find(slot_, gen_)) h->ease = e;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (TweenService* s = Service())
        if (auto* h = s->Find(slot_, gen_)) h->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (TweenService* s = Service()) {
        if (auto* h = s->Find(slot_, gen_)) {
            h->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            h->loopType = type;
        }
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(Action onComplete) const {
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
    return ServiceOf(*t.object).StartVector(TweenService::Prop::Position, t.object->Id(), t.object, to, duration);
}
TweenHandle Tween::LocalMove(TransformTarget t, const Vec3& to, float duration) {
    return ServiceOf(*t.object).StartVector(TweenService::Prop::LocalPosition, t.object->Id(), t.object, to,
                                            duration);
}
TweenHandle Tween::LocalMoveX(TransformTarget t, float to, float duration) {
    return ServiceOf(*t.object).StartScalar(TweenService::Prop::LocalPositionAxis, t.object->Id(), t.object, 0, to,
                                            duration);
}
TweenHandle Tween::LocalMoveY(TransformTarget t, float to, float duration) {
    return ServiceOf(*t.object).StartScalar(TweenService::Prop::LocalPositionAxis, t.object->Id(), t.object, 1, to,
                                            duration);
}
TweenHandle Tween::LocalMoveZ(TransformTarget t, float to, float duration) {
    return ServiceOf(*t.object).StartScalar(TweenService::Prop::LocalPositionAxis, t.object->Id(), t.object, 2, to,
                                            duration);
}
TweenHandle Tween::LocalRotate(TransformTarget t, const Vec3& toEuler, float duration) {
    return ServiceOf(*t.object).StartVector(TweenService::Prop::LocalRotation, t.object->Id(), t.object, toEuler,
                                            duration);
}
TweenHandle Tween::Scale(TransformTarget t, const Vec3& to, float duration) {
    return ServiceOf(*t.object).StartVector(TweenService::Prop::LocalScale, t.object->Id(), t.object, to, duration);
}
TweenHandle Tween::ScaleX(TransformTarget t, float to, float duration) {
    return ServiceOf(*t.object).StartScalar(TweenService::Prop::LocalScaleAxis, t.object->Id(), t.object, 0, to,
                                            duration);
}
TweenHandle Tween::ScaleY(TransformTarget t, float to, float duration) {
    return ServiceOf(*t.object).StartScalar(TweenService::Prop::LocalScaleAxis, t.object->Id(), t.object, 1, to,
                                            duration);
}
TweenHandle Tween::ScaleZ(TransformTarget t, float to, float duration) {
    return ServiceOf(*t.object).StartScalar(TweenService::Prop::LocalScaleAxis, t.object->Id(), t.object, 2, to,
                                            duration);
}

TweenHandle Tween::Alpha(TextLabel& label, float to, float duration) {
    return ColorAlpha<&TextLabel::GetColor, &TextLabel::SetColor>(label, to, duration);
}

TweenHandle Tween::Float(Object& target, FloatGetter get, FloatSetter set, void* context, float to,
                         float duration) {
    TweenService* s = ServiceOf(target);
    return s ? s->StartFloat(target.Id(), get, set, context, to, duration) : TweenHandle{};
}

TweenHandle Tween::Float(Object& target, float* value, float to, float duration) {
    TweenService* s = ServiceOf(target);
    return s ? s->StartScalar(TweenService::Prop::FloatValue, target.Id(), value, 0, to, duration) : TweenHandle{};
}

int Tween::Kill(const Object& target) {
    TweenService* s = ServiceOf(target);
    return s ? s->KillTarget(target.Id()) : 0;
}

int Tween::Kill(TransformTarget target) { return Kill(static_cast<const Object&>(*target.object)); }

// --- the service ---

TweenService::TweenService() : epoch_(g_nextEpoch++) {}

TweenHandle TweenService::Add(Prop prop, ObjectId target, void* object, float duration) {
    if (!LivenessTable::IsAlive(target)) return {};
    uint32_t slot;
    if (freeHead_ != kNone) {
        slot = freeHead_;
        freeHead_ = slots_[slot].nextFree;
    } else {
        slot = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.dense = uint32_t(hot_.size());
    s.nextFree = kNone;
    s.bornFrame = runtime_ ? runtime_->GetTime().frameCount : 0;
    s.get = nullptr;

    Hot h;
    h.duration = duration > 0 ? duration : 0;
    h.slot = slot;
    h.target = target;
    h.object = object;
    h.prop = prop;
    h.flags = kFresh;
    hot_.push_back(h);
    return TweenHandle(slot, s.gen, epoch_);
}

TweenHandle TweenService::StartScalar(Prop prop, ObjectId target, void* object, int axis, float to,
                                      float duration) {
    TweenHandle th = Add(prop, target, object, duration);
    if (Hot* h = Find(th.slot_, th.gen_)) {
        h->to = to;
        h->axis = uint8_t(axis);
    }
    return th;
}

TweenHandle TweenService::StartVector(Prop prop, ObjectId target, GameObject* object, const Vec3& to,
                                      float duration) {
    TweenHandle th = Add(prop, target, object, duration);
    if (Find(th.slot_, th.gen_)) slots_[th.slot_].to3 = to;
    return th;
}

TweenHandle TweenService::StartFloat(ObjectId target, FloatGetter get, FloatSetter set, void* context, float to,
                                     float duration) {
    TweenHandle th = Add(Prop::Float, target, context, duration);
    if (Hot* h = Find(th.slot_, th.gen_)) {
        h->to = to;
        h->set = set;
        slots_[th.slot_].get = get;
    }
    return th;
}

TweenService::Hot* TweenService::Find(uint32_t slot, uint32_t gen) {
    if (slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    if (s.gen != gen || s.dense == kNone) return nullptr;
    return &hot_[s.dense];
}

void TweenService::Release(uint32_t i) {
    Hot& h = hot_[i];
    h.flags |= kDead;
    Slot& s = slots_[h.slot];
    ++s.gen;
    s.dense = kNone;
    s.onComplete.Reset();
    s.nextFree = freeHead_;
    freeHead_ = h.slot;
}

int TweenService::KillTarget(ObjectId target) {
    int n = 0;
    for (size_t i = 0; i < hot_.size(); ++i) {
        if ((hot_[i].flags & kDead) || !(hot_[i].target == target)) continue;
        Release(uint32_t(i));
        ++n;
    }
    return n;
}

size_t TweenService::Count() const {
    size_t n = 0;
    for (const Hot& h : hot_)
        if (!(h.flags & kDead)) ++n;
    return n;
}

void TweenService::StartPlaying(uint32_t i) {
    Hot& h = hot_[i];
    Slot& s = slots_[h.slot];
    h.flags |= kPlaying;
    switch (h.prop) {
        case Prop::Position: s.from3 = static_cast<GameObject*>(h.object)->transform().Position(); break;
        case Prop::LocalPosition: s.from3 = static_cast<GameObject*>(h.object)->transform().LocalPosition(); break;
        case Prop::LocalPositionAxis:
            h.from = static_cast<GameObject*>(h.object)->transform().LocalPosition()[h.axis];
            break;
        case Prop::LocalRotation: {
            const Transform& t = static_cast<GameObject*>(h.object)->transform();
            s.fromQ = t.LocalRotation();
            s.from3 = t.LocalEulerAngles();
            s.toQ = QuatFromEuler(s.to3);
            // The shortest way: q and -q are the same rotation, take the one on this side.
            if (glm::dot(s.fromQ, s.toQ) < 0) s.toQ = -s.toQ;
            // The Euler angles written at the end: the target's, or the start's after an even
            // number of back-and-forth loops.
            break;
        }
        case Prop::LocalScale: s.from3 = static_cast<GameObject*>(h.object)->transform().LocalScale(); break;
        case Prop::LocalScaleAxis:
            h.from = static_cast<GameObject*>(h.object)->transform().LocalScale()[h.axis];
            break;
        case Prop::Float: h.from = s.get(h.object); break;
        case Prop::FloatValue: h.from = *static_cast<float*>(h.object); break;
    }
}

void TweenService::Write(const Hot& h, float e) const {
    switch (h.prop) {
        case Prop::Float: h.set(h.object, h.from + (h.to - h.from) * e); return;
        case Prop::FloatValue: *static_cast<float*>(h.object) = h.from + (h.to - h.from) * e; return;
        default: break;
    }
    Transform& t = static_cast<GameObject*>(h.object)->transform();
    const Slot& s = slots_[h.slot];
    switch (h.prop) {
        case Prop::Position: t.SetPosition(s.from3 + (s.to3 - s.from3) * e); break;
        case Prop::LocalPosition: t.SetLocalPosition(s.from3 + (s.to3 - s.from3) * e); break;
        case Prop::LocalPositionAxis: {
            Vec3 p = t.LocalPosition();
            p[h.axis] = h.from + (h.to - h.from) * e;
            t.SetLocalPosition(p);
            break;
        }
        case Prop::LocalRotation: t.SetLocalRotation(glm::slerp(s.fromQ, s.toQ, e)); break;
        case Prop::LocalScale: t.SetLocalScale(s.from3 + (s.to3 - s.from3) * e); break;
        case Prop::LocalScaleAxis: {
            Vec3 v = t.LocalScale();
            v[h.axis] = h.from + (h.to - h.from) * e;
            t.SetLocalScale(v);
            break;
        }
        default: break;
    }
}

void TweenService::WriteEnd(const Hot& h, bool atTarget) const {
    switch (h.prop) {
        case Prop::Float: h.set(h.object, atTarget ? h.to : h.from); return;
        case Prop::FloatValue: *static_cast<float*>(h.object) = atTarget ? h.to : h.from; return;
        default: break;
    }
    Transform& t = static_cast<GameObject*>(h.object)->transform();
    const Slot& s = slots_[h.slot];
    const Vec3& v = atTarget ? s.to3 : s.from3;
    const float f = atTarget ? h.to : h.from;
    switch (h.prop) {
        case Prop::Position: t.SetPosition(v); break;
        case Prop::LocalPosition: t.SetLocalPosition(v); break;
        case Prop::LocalPositionAxis: {
            Vec3 p = t.LocalPosition();
            p[h.axis] = f;
            t.SetLocalPosition(p);
            break;
        }
        case Prop::LocalRotation: t.SetLocalEulerAngles(v); break;
        case Prop::LocalScale: t.SetLocalScale(v); break;
        case Prop::LocalScaleAxis: {
            Vec3 sc = t.LocalScale();
            sc[h.axis] = f;
            t.SetLocalScale(sc);
            break;
        }
        default: break;
    }
}

bool TweenService::Advance(uint32_t i, int64_t frame, double dt, Action& done) {
    {
        Hot& h = hot_[i];
        if (!LivenessTable::IsAlive(h.target)) {
            Release(i);  // the target is gone: no write, no callback
            return false;
        }
        if (h.flags & kFresh) {
            if (slots_[h.slot].bornFrame >= frame) return true;  // made this frame: counts from the next
            h.flags &= uint8_t(~kFresh);
        }
        h.elapsed += dt;
        if (!(h.flags & kPlaying)) {
            if (h.elapsed - h.delay + kEndEpsilon < 0) return true;
            StartPlaying(i);
        }
    }
    const Hot& h = hot_[i];
    double t = h.elapsed - h.delay;
    if (t < 0) t = 0;
    const bool yoyo = h.loopType == LoopType::Yoyo;
    const bool endless = h.loops < 0;
    const double d = h.duration;
    if (d <= 0 || (!endless && t + kEndEpsilon >= d * h.loops)) {
        const bool atTarget = endless || !yoyo || (h.loops % 2) == 1;
        WriteEnd(h, atTarget);
        if (endless) return true;  // a zero-length endless tween rests at its target
        // Index again: the write may have run game code (a float setter).
        done = std::move(slots_[hot_[i].slot].onComplete);
        Release(i);
        return false;
    }
    double loop = std::floor(t / d);
    double into = t - loop * d;
    if (into < kEndEpsilon) {
        into = 0;
    } else if (into > d - kEndEpsilon) {
        loop += 1;
        into = 0;
    }
    float p = float(into / d);
    if (yoyo && (int64_t(loop) & 1)) p = 1.0f - p;
    Write(h, EaseValue(h.ease, p));
    return true;
}

void TweenService::MoveRecord(size_t from, size_t to) {
    hot_[to] = hot_[from];
    slots_[hot_[to].slot].dense = uint32_t(to);
    hot_[from].flags = kDead;  // a hole: scans skip it, the compaction drops it
}

void TweenService::Step(FrameStage stage) {
    if (stage != FrameStage::Tweens) return;
    const Time& time = runtime_->GetTime();
    const int64_t frame = time.frameCount;
    const double scaled = double(time.deltaTime);
    const double unscaled = double(time.unscaledDeltaTime);

    // One pass: advance each live record and slide it down over the dead ones, keeping the
    // creation order. Callbacks run in the pass, in order; tweens they start land past `n` and
    // are moved down after it.
    const size_t n = hot_.size();
    size_t w = 0;
    for (size_t r = 0; r < n; ++r) {
        if (hot_[r].flags & kDead) continue;
        if (w != r) MoveRecord(r, w);
        const double dt = (hot_[w].flags & kUnscaled) ? unscaled : scaled;
        Action done;
        if (Advance(uint32_t(w), frame, dt, done)) {
            ++w;
        } else {
            done();
        }
    }
    for (size_t r = n; r < hot_.size(); ++r) {
        if (hot_[r].flags & kDead) continue;
        if (w != r) MoveRecord(r, w);
        ++w;
    }
    hot_.resize(w);
}

TUNERUN_REGISTER_SERVICE(TweenService);

}  // namespace engine
