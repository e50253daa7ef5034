/*
 * Steps a state machine and poses objects from keyframe curves. Each frame Advance moves the
 * current state's clock, writes its pose, takes the transitions that are ready and, after a
 * change, writes the new state's pose. Enter does the switching: it restarts the clock and
 * resolves each curve's path to a target, which ApplyPose then reuses. Evaluate and ClipLength
 * rely on keys in time order, which OnCreated sets up.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {
const std::string kNoState;
const std::string kAnyState = "Any";
}  // namespace

Vec3 AnimCurve::Evaluate(float t) const {
    if (keys.empty()) return Vec3(0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and last key times, so keys[i + 1] exists throughout.
    // Among keys with the same time the search ends on the last, so two of them make a jump.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const AnimKey& a = keys[i];
    const AnimKey& b = keys[i + 1];
    const float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    switch (interpolation) {
        case KeyInterpolation::Linear: break;
        // Eases in and out: f = 0.25 becomes 0.0625 * 2.5 = 0.156.
        case KeyInterpolation::Smooth: f = f * f * (3 - 2 * f); break;
        case KeyInterpolation::Constant: f = 0; break;
    }
    return a.value + (b.value - a.value) * f;
}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and builds, so a precomputed identifier always matches.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return int(h);
}

void Animator::SetTrigger(int id) {
    if (std::find(triggers_.begin(), triggers_.end(), id) == triggers_.end()) triggers_.push_back(id);
}

void Animator::ResetTrigger(int id) { triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), id), triggers_.end()); }

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), StringToHash(name)) != triggers_.end();
}

const std::string& Animator::CurrentStateName() const { return state_ >= 0 ? _states[size_t(state_)].name : kNoState; }

// The sort is stable so that keys sharing a time keep their authored order, which decides the
// direction of a jump.
void Animator::OnCreated() {
    for (AnimClip& c : _clips)
        for (AnimCurve& k : c.curves)
            std::stable_sort(k.keys.begin(), k.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
}

void Animator::OnUpdate() { Advance(runtime().GetTime().deltaTime * _speed); }

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return int(i);
    return -1;
}

const AnimClip* Animator::ClipOf(int state) const {
    if (state < 0) return nullptr;
    const std::string& name = _states[size_t(state)].clip;
    if (name.empty()) return nullptr;
    for (const AnimClip& c : _clips)
        if (c.name == name) return &c;
    return nullptr;
}

float Animator::ClipLength(const AnimClip& c) const {
    if (c.length > 0) return c.length;
    float end = 0;
    for (const AnimCurve& k : c.curves)
        if (!k.keys.empty()) end = std::max(end, k.keys.back().time);
    return end;
}

// Not wrapped for a looping clip: 2.5 s into a 1 s loop gives 2.5, so an exit time of 2 waits for
// two rounds. A clip of zero length counts as finished.
float Animator::NormalizedTime() const {
    const AnimClip* c = ClipOf(state_);
    if (!c) return 0;
    const float len = ClipLength(*c);
    return len > 0 ? stateTime_ / len : 1.0f;
}

void Animator::Enter(int state) {
    state_ = state;
    stateTime_ = 0;
    // The entries point into the curves held by _clips, so that list must not be changed while a
    // state is current.
    bound_.clear();
    if (const AnimClip* c = ClipOf(state)) {
        for (const AnimCurve& k : c->curves) {
            Transform* t = k.path.empty() ? &transform() : transform().Find(k.path);
            bound_.push_back({&k, t ? Ref<GameObject>(&t->gameObject()) : Ref<GameObject>()});
        }
    }
}

// Takes the first usable transition in authored order. Needs a current state, as state_ indexes
// _states unchecked.
bool Animator::TakeTransition() {
    const std::string& current = _states[size_t(state_)].name;
    for (const AnimTransition& tr : _transitions) {
        if (tr.from != current && tr.from != kAnyState) continue;
        const int to = FindState(tr.to);
        if (to < 0) continue;
        const int trigger = tr.trigger.empty() ? 0 : StringToHash(tr.trigger);
        if (!tr.trigger.empty() && std::find(triggers_.begin(), triggers_.end(), trigger) == triggers_.end()) continue;
        // A transition with no trigger waits for the end of the clip at least.
        const float exitTime = tr.trigger.empty() && tr.exitTime < 0 ? 1.0f : tr.exitTime;
        // A state without a clip has nothing to wait for and passes. When the clip is still too
        // early the trigger stays set, so the transition can go on a later frame.
        if (exitTime >= 0 && ClipOf(state_) && NormalizedTime() < exitTime) continue;
        if (!tr.trigger.empty()) ResetTrigger(trigger);
        Enter(to);
        return true;
    }
    return false;
}

void Animator::ApplyPose() {
    const AnimClip* c = ClipOf(state_);
    if (!c) return;
    const float len = ClipLength(*c);
    float t = stateTime_;
    // At 2.5 s a 1 s clip shows 0.5 s when it loops and holds 1 s when it does not.
    if (c->loop && len > 0) {
        t = std::fmod(t, len);
    } else {
        t = std::min(t, len);
    }
    for (const Bound& b : bound_) {
        GameObject* o = b.target.Get();
        if (!o) continue;
        Transform& tr = o->transform();
        const Vec3 v = b.curve->Evaluate(t);
        switch (b.curve->property) {
            case AnimProperty::LocalPosition: tr.SetLocalPosition(v); break;
            case AnimProperty::LocalEulerAngles: tr.SetLocalEulerAngles(v); break;
            case AnimProperty::LocalScale: tr.SetLocalScale(v); break;
        }
    }
}

void Animator::Advance(float dt) {
    if (_states.empty()) return;
    if (state_ < 0) {
        // The first call only enters the default state, or the first one if the name is unknown;
        // its dt is not counted, so the clip starts at 0.
        const int s = FindState(_defaultState);
        Enter(s >= 0 ? s : 0);
    } else {
        stateTime_ += dt * _states[size_t(state_)].speed;
    }
    // The state's own pose first, so that a clip left at its exit time has shown its last frame.
    ApplyPose();
    // A few steps at most: transitions that chain through states with no clip settle in one frame,
    // and a loop of them cannot hang the frame.
    bool moved = false;
    for (int i = 0; i < 8 && TakeTransition(); ++i) moved = true;
    if (moved) ApplyPose();
}

TUNERUN_COMPONENT(Animator, "Animator");

}  // namespace engine
