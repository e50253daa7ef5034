// Speedometer: the tap race's dial on the race overlay. At the race's start its needle sweeps from
// rest to the tap-value-0 rotation while the speed text counts up from 0 to _minTopSpeed in one
// second of game time, and a second later the tap hint starts to pulse. Once the sweep is done,
// taps count by the tap rule (see TapRule), with its own tap value: the needle stands between
// _baseRotation and _finalRotation by the value, and the shown speed is _minTopSpeed ..
// _maxTopSpeed by the value, except that from _speedCapThreshold on it keeps climbing at
// _speedIncrementFactor a second, without a bound. The drag finish line hides it. It reads
// nothing of the car: the car's own CarSpeed follows the same taps.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/routine/routine.h"
#include "engine/text/text_label.h"

namespace game::ui {

class Speedometer : public engine::Component {
public:
    float TapValue() const { return _initialValue; }
    float TopSpeed() const { return _topSpeed; }
    bool CanInteract() const { return _canInteract; }

    static void Describe(engine::TypeBuilder<Speedometer>& t) {
        t.Field("_pointer", &Speedometer::_pointer)
            .Field("_speedText", &Speedometer::_speedText)
            .Field("_hintText", &Speedometer::_hintText)
            .Field("_minTopSpeed", &Speedometer::_minTopSpeed)
            .Field("_maxTopSpeed", &Speedometer::_maxTopSpeed)
            .Field("_userTapIncrement", &Speedometer::_userTapIncrement)
            .Field("_tapDecrement", &Speedometer::_tapDecrement)
            .Field("_speedIncrementFactor", &Speedometer::_speedIncrementFactor)
            .Field("_speedCapThreshold", &Speedometer::_speedCapThreshold)
            .Field("_initialRotation", &Speedometer::_initialRotation)
            .Field("_baseRotation", &Speedometer::_baseRotation)
            .Field("_finalRotation", &Speedometer::_finalRotation)
            .Field("_rotationDuration", &Speedometer::_rotationDuration)
            .Field("_hintScaleFactor", &Speedometer::_hintScaleFactor)
            .Field("_hintScaleDuration", &Speedometer::_hintScaleDuration)
            .Check(&Speedometer::CheckLoaded);
    }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void DragRaceTrigger_OnDragRaceStart();
    void DragLineTrigger_OnDragLineCross();
    engine::Routine HintTextRoutine();
    void WriteSpeedText(float speed);
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<engine::GameObject> _pointer;
    engine::Ref<engine::TextLabel> _speedText;
    engine::Ref<engine::GameObject> _hintText;
    float _minTopSpeed = 40;
    float _maxTopSpeed = 100;
    float _userTapIncrement = 0.1f;
    float _tapDecrement = 0.5f;
    float _speedIncrementFactor = 20;
    float _speedCapThreshold = 0.9f;
    engine::Vec3 _initialRotation{0, 0, 0};
    engine::Vec3 _baseRotation{0, 0, 0};
    engine::Vec3 _finalRotation{0, 0, 0};
    float _rotationDuration = 1;
    float _hintScaleFactor = 1.2f;
    float _hintScaleDuration = 0.1f;
    float _currentDuration = 0;
    float _initialValue = 0;
    float _topSpeed = 0;
    engine::Vec3 _pointerRotation{0, 0, 0};
    bool _canInteract = false;
    bool _isAutomated = false;

    std::string text_;  // reused, so writing the speed every frame allocates nothing

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
