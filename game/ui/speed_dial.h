// SpeedDial: the gear race's dial on the race overlay. From the race's start its needle sweeps
// from rest to the end of the dial; each shift of CarGear stops it where it stands and is judged
// there: inside the valid arc (both ends included) the shown speed keeps climbing at the full
// rate, outside it the shown speed and its climbing rate are halved (the rate then grows back in
// proportion to itself). Then the needle drops back to rest in a tenth of a sweep, sweeps again,
// and the next shift is allowed. While the needle is in the hint arc a hint pulses (never in
// gear 5). The drag finish line hides the dial.
//
// The needle angle is the needle's local Euler Z read back in 0 up to 360, compared with the arcs
// as plain numbers, so arcs are authored in that range.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"
#include "game/finales/gearbox.h"

namespace game::ui {

class SpeedDial : public engine::Component {
public:
    float NeedleAngle() const;
    bool IsValidAngle(float angle) const { return _validRangeMin <= angle && angle <= _validRangeMax; }
    float ValidRangeMin() const { return _validRangeMin; }
    float ValidRangeMax() const { return _validRangeMax; }
    float CurrentSpeed() const { return _currentSpeed; }
    float CurrentSpeedMultiplier() const { return _currentSpeedMultiplier; }
    float CurrentTopSpeed() const { return _currentTopSpeed; }
    int CurrentGear() const { return _currentGear; }
    bool IsBlinking() const { return _isBlinking; }
    bool HasStarted() const { return _hasStarted; }

    static void Describe(engine::TypeBuilder<SpeedDial>& t) {
        t.Field("_pointer", &SpeedDial::_pointer)
            .Field("_gearText", &SpeedDial::_gearText)
            .Field("_speedText", &SpeedDial::_speedText)
            .Field("_hintText", &SpeedDial::_hintText)
            .Field("_initialRotation", &SpeedDial::_initialRotation)
            .Field("_finalRotation", &SpeedDial::_finalRotation)
            .Field("_rotationDuration", &SpeedDial::_rotationDuration)
            .Field("_validRangeMin", &SpeedDial::_validRangeMin)
            .Field("_validRangeMax", &SpeedDial::_validRangeMax)
            .Field("_hintRangeMin", &SpeedDial::_hintRangeMin)
            .Field("_hintRangeMax", &SpeedDial::_hintRangeMax)
            .Field("_hintScaleFactor", &SpeedDial::_hintScaleFactor)
            .Field("_hintScaleDuration", &SpeedDial::_hintScaleDuration)
            .Field("_visualGearBox", &SpeedDial::_visualGearBox)
            .Field("_visualSpeedMultiplier", &SpeedDial::_visualSpeedMultiplier)
            .Check(&SpeedDial::CheckLoaded);
    }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void CarGear_OnGearShift(const int& currentGear, const engine::Action& onEnableInteraction,
                             const engine::Action& onValidShift, const engine::Action& onInvalidShift);
    void DragRaceTrigger_OnDragRaceStart();
    void DragLineTrigger_OnDragLineCross() { gameObject().SetActive(false); }
    void Sweep();
    void StartBlinking();
    void StopBlinking();
    void WriteSpeedText();
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<engine::GameObject> _pointer;
    engine::Ref<engine::TextLabel> _gearText;
    engine::Ref<engine::TextLabel> _speedText;
    engine::Ref<engine::GameObject> _hintText;
    engine::Vec3 _initialRotation{0, 0, 0};
    engine::Vec3 _finalRotation{0, 0, 0};
    float _rotationDuration = 1.5f;
    float _validRangeMin = 0;
    float _validRangeMax = 0;
    float _hintRangeMin = 0;
    float _hintRangeMax = 0;
    float _hintScaleFactor = 1.2f;
    float _hintScaleDuration = 0.1f;
    const GearBoxSO* _visualGearBox = nullptr;
    float _visualSpeedMultiplier = 10;
    float _currentTopSpeed = 0;
    float _currentSpeed = 0;
    float _currentSpeedMultiplier = 0;
    int _currentGear = 1;
    bool _hasStarted = false;
    bool _isBlinking = false;

    // The shift's onEnableInteraction, called when the needle is back at rest.
    engine::Action onEnableInteraction_;
    std::string text_;  // reused, so writing the speed every frame allocates nothing

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
