// An animation controller driven by named triggers: the garage door that opens on "Open".
//
// Clips are authored on the component: each holds curves of keyframes, one per property of one
// object below the animator (by relative path; "" is the animator's own object). Properties are
// "localPosition", "localEulerAngles" (the three angles blend as plain numbers, so 350 to 10
// turns the long way, as authored) and "localScale". States play a clip (or none, leaving the
// objects as they are); transitions leave a state (or any state) when a trigger is set or when
// the state's clip has run to a point (exit time). A clip that does not loop holds its last
// frame, so a door that has opened stays open.
//
//   {"type": "Animator", "_defaultState": "Closed",
//    "_clips": [{"name": "DoorOpen", "length": 1, "curves": [{"path": "Door",
//        "property": "localEulerAngles", "keys": [{"time": 0, "value": [0,0,0]},
//                                                 {"time": 1, "value": [-90,0,0]}]}]}],
//    "_states": [{"name": "Closed"}, {"name": "Opening", "clip": "DoorOpen"}],
//    "_transitions": [{"from": "Closed", "to": "Opening", "trigger": "Open"}]}
//
// The animator runs in the per-frame hook with the scaled frame delta. A trigger stays set
// until a transition uses it (or ResetTrigger), as triggers of animation controllers do; one set
// while no transition wants it waits for one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"

namespace engine {

enum class AnimProperty { LocalPosition, LocalEulerAngles, LocalScale };
enum class KeyInterpolation { Linear, Smooth, Constant };

template <>
struct EnumNames<AnimProperty> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, AnimProperty>> names() {
        return {{"localPosition", AnimProperty::LocalPosition},
                {"localEulerAngles", AnimProperty::LocalEulerAngles},
                {"localScale", AnimProperty::LocalScale}};
    }
};
template <>
struct EnumNames<KeyInterpolation> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, KeyInterpolation>> names() {
        return {{"linear", KeyInterpolation::Linear},
                {"smooth", KeyInterpolation::Smooth},
                {"constant", KeyInterpolation::Constant}};
    }
};

struct AnimKey {
    float time = 0;
    Vec3 value{0, 0, 0};
    static void Describe(TypeBuilder<AnimKey>& t) { t.Field("time", &AnimKey::time).Field("value", &AnimKey::value); }
};

struct AnimCurve {
    std::string path;  // below the animator's object; "" for the object itself
    AnimProperty property = AnimProperty::LocalPosition;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<AnimKey> keys;
    Vec3 Evaluate(float time) const;  // keys sorted by time
    static void Describe(TypeBuilder<AnimCurve>& t) {
        t.Field("path", &AnimCurve::path)
            .Field("property", &AnimCurve::property)
            .Field("interpolation", &AnimCurve::interpolation)
            .Field("keys", &AnimCurve::keys);
    }
};

struct AnimClip {
    std::string name;
    float length = 0;  // seconds; 0: the time of the last key
    bool loop = false;
    std::vector<AnimCurve> curves;
    static void Describe(TypeBuilder<AnimClip>& t) {
        t.Field("name", &AnimClip::name)
            .Field("length", &AnimClip::length)
            .Field("loop", &AnimClip::loop)
            .Field("curves", &AnimClip::curves);
    }
};

struct AnimState {
    std::string name;
    std::string clip;  // "" plays nothing
    float speed = 1;
    static void Describe(TypeBuilder<AnimState>& t) {
        t.Field("name", &AnimState::name).Field("clip", &AnimState::clip).Field("speed", &AnimState::speed);
    }
};

struct AnimTransition {
    std::string from;     // a state's name, or "Any"
    std::string to;
    std::string trigger;  // "" when the exit time alone decides
    // Fraction of the clip's length (1 = its end) after which the transition may go; below 0
    // the transition does not wait for the clip.
    float exitTime = -1;
    static void Describe(TypeBuilder<AnimTransition>& t) {
        t.Field("from", &AnimTransition::from)
            .Field("to", &AnimTransition::to)
            .Field("trigger", &AnimTransition::trigger)
            .Field("exitTime", &AnimTransition::exitTime);
    }
};

class Animator : public Component {
public:
    // The identifier of a trigger or state name; the same name always gives the same number.
    static int StringToHash(std::string_view name);

    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool IsTriggerSet(std::string_view name) const;

    // The current state's name ("" before the first update).
    const std::string& CurrentStateName() const;
    // Fraction of the current clip played (1 at its end); 0 for a state without a clip.
    float NormalizedTime() const;

    // Advances by `dt` seconds: transitions, then the pose of the current state. Public for tests.
    void Advance(float dt);

    static void Describe(TypeBuilder<Animator>& t) {
        t.Field("_clips", &Animator::_clips)
            .Field("_states", &Animator::_states)
            .Field("_transitions", &Animator::_transitions)
            .Field("_defaultState", &Animator::_defaultState)
            .Field("_speed", &Animator::_speed);
    }

protected:
    void OnCreated() override;
    void OnUpdate() override;

private:
    struct Bound {
        const AnimCurve* curve;
        Ref<GameObject> target;  // unset when the path finds nothing
    };
    const AnimClip* ClipOf(int state) const;
    float ClipLength(const AnimClip& c) const;
    int FindState(std::string_view name) const;
    void Enter(int state);
    void ApplyPose();
    bool TakeTransition();

    std::vector<AnimClip> _clips;
    std::vector<AnimState> _states;
    std::vector<AnimTransition> _transitions;
    std::string _defaultState;
    float _speed = 1;

    std::vector<int> triggers_;  // set, not yet used
    int state_ = -1;
    float stateTime_ = 0;
    std::vector<Bound> bound_;  // the curves of the current state's clip and their targets
};

}  // namespace engine
