// The tween service: the packed records, the slot table behind the handles, and the step that
// advances every tween in creation order and writes its property. The handle API that game code
// calls is in tween.cpp.
#include "engine/tween/tween_service.h"

#include <cmath>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

// Sums of float deltas within this of a loop's end count as the end (as for routine waits).
constexpr double kEndEpsilon = 1e-5;

uint32_t g_nextEpoch = 1;

}  // namespace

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
    // Shorter than a microsecond is no duration at all (and keeps 1 / duration finite).
    h.invDuration = duration > 1e-6f ? 1.0f / duration : 0;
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
            // Kept to be written back exactly after an even number of back-and-forth loops.
            s.from3 = t.LocalEulerAngles();
            s.toQ = QuatFromEuler(s.to3);
            // The shortest way: q and -q are the same rotation, take the one on this side.
            if (glm::dot(s.fromQ, s.toQ) < 0) s.toQ = -s.toQ;
            break;
        }
        case Prop::LocalScale: s.from3 = static_cast<GameObject*>(h.object)->transform().LocalScale(); break;
        case Prop::LocalScaleAxis:
            h.from = static_cast<GameObject*>(h.object)->transform().LocalScale()[h.axis];
            break;
        case Prop::Float: {
            // The getter is game code: a tween it starts can move the records, so index again.
            const float from = s.get(h.object);
            hot_[i].from = from;
            break;
        }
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

void TweenService::CrossLoops(Hot& h) {
    // A clock within a hair of a loop's end counts as that end (sums of float deltas).
    const double eps = kEndEpsilon * double(h.invDuration);
    if (h.clock <= 1.0 - eps) return;
    const double whole = std::floor(h.clock + eps);
    h.clock -= whole;
    h.loop += int32_t(whole);
    if (h.loops < 0) h.loop &= 1;
}

// Inlined by force: it is the inner loop of every frame, and g++ leaves it out of line.
[[gnu::always_inline]] inline float TweenService::Progress(const Hot& h) {
    const double eps = kEndEpsilon * double(h.invDuration);
    float p = h.clock < eps ? 0.0f : float(h.clock);
    if ((h.flags & kBackAndForth) && (h.loop & 1)) p = 1.0f - p;
    return EaseValue(h.ease, p);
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
        if (h.flags & kPlaying) {
            h.clock += dt * double(h.invDuration);
        } else {
            h.clock += dt;
            if (h.clock + kEndEpsilon < 0) return true;  // still in its delay
            const double over = h.clock > 0 ? h.clock : 0;
            StartPlaying(i);
            // Index again: StartPlaying ran a getter, which is game code.
            Hot& p = hot_[i];
            p.clock = over * double(p.invDuration);
            p.loop = 0;
        }
    }
    Hot& h = hot_[i];
    const bool endless = h.loops < 0;
    if (h.invDuration <= 0) {
        // No duration: straight to the end; an endless one rests at its target.
        const bool atTarget = endless || !(h.flags & kBackAndForth) || (h.loops % 2) == 1;
        WriteEnd(h, atTarget);
        if (endless) return true;
        // The write may run a setter (game code) that started tweens, moving the records, or
        // killed this one, whose slot is then free already: index again, and a killed tween
        // neither completes nor is released twice.
        if (hot_[i].flags & kDead) return false;
        done = std::move(slots_[hot_[i].slot].onComplete);
        Release(i);
        return false;
    }
    CrossLoops(h);
    if (!endless && h.loop >= h.loops) {
        WriteEnd(h, !(h.flags & kBackAndForth) || (h.loops % 2) == 1);
        if (hot_[i].flags & kDead) return false;  // killed by its own setter, as above
        done = std::move(slots_[hot_[i].slot].onComplete);
        Release(i);
        return false;
    }
    Write(h, Progress(h));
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
    //
    // Most records are plain playing tweens in the middle of their loops: they take the short
    // way below; starts, ends, delays and dead targets take Advance. Consecutive tweens of one
    // target test its liveness once; a callback may destroy objects, so it forgets that target.
    // (Objects are only freed at the end of the frame, so a write within the pass is safe.)
    ObjectId known{};  // a target seen alive in this pass; the default id is never alive
    const size_t n = hot_.size();
    size_t w = 0;
    for (size_t r = 0; r < n; ++r) {
        if (hot_[r].flags & kDead) continue;
        if (w != r) MoveRecord(r, w);
        Hot& h = hot_[w];
        const double dt = (h.flags & kUnscaled) ? unscaled : scaled;
        if ((h.flags & (kFresh | kPlaying)) == kPlaying && h.invDuration > 0 &&
            (h.target == known || LivenessTable::IsAlive(h.target))) {
            known = h.target;
            const double c = h.clock + dt * double(h.invDuration);
            // Inside the current loop: no loop end, no completion to look after.
            if (c <= 1.0 - kEndEpsilon * double(h.invDuration)) {
                h.clock = c;
                const float e = Progress(h);
                if (h.prop == Prop::Float) {
                    h.set(h.object, h.from + (h.to - h.from) * e);
                } else if (h.prop == Prop::FloatValue) {
                    *static_cast<float*>(h.object) = h.from + (h.to - h.from) * e;
                } else {
                    Write(h, e);
                }
                ++w;
                continue;
            }
        }
        Action done;
        if (Advance(uint32_t(w), frame, dt, done)) {
            ++w;
        } else if (done) {
            done();
            known = ObjectId{};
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
