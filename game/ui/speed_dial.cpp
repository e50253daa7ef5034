/*
 * Tweens turn the needle, while the code here reads its angle back to judge shifts and time the
 * hint. OnCreated sets the dial to rest in gear 1, OnStart subscribes to the race events, and
 * OnUpdate does nothing until the race start sets _hasStarted. A shift changes the gear, top speed
 * and climbing rate that later updates work with, then hands the needle to a return tween whose
 * completion starts the next sweep.
 */
#include "game/ui/speed_dial.h"

#include <algorithm>
#include <cstdio>

#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "game/finales/car_gear.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"

namespace game::ui {

namespace {

// A bad shift halves the shown speed and its climbing rate (a fixed factor: the car's own
// penalty factor only travels with its OnInvalidShift).
constexpr float kInvalidShiftFactor = 0.5f;
// The hint never starts in this gear, whatever the gearbox holds.
constexpr int kNoHintGear = 5;

}  // namespace

// Without a needle the angle is 0, and both the shift verdict and the hint test then work with
// that 0.
float SpeedDial::NeedleAngle() const {
    engine::GameObject* needle = _pointer.Get();
    return needle ? needle->transform().LocalEulerAngles().z : 0.0f;
}

void SpeedDial::OnCreated() {
    if (engine::GameObject* needle = _pointer.Get()) needle->transform().SetLocalEulerAngles(_initialRotation);
    // The rate starts at its full value, so the first climb needs no recovery; the speed is still
    // 0, so the label reads "0 km/h".
    _currentGear = 1;
    _currentTopSpeed = _visualGearBox ? _visualGearBox->SpeedOf(1) : 0.0f;
    _currentSpeedMultiplier = _visualSpeedMultiplier;
    if (engine::TextLabel* gear = _gearText.Get()) gear->SetText("1");
    WriteSpeedText();
    if (engine::GameObject* hint = _hintText.Get()) hint->SetActive(false);
}

void SpeedDial::OnStart() {
    subscriptions_.Add<&SpeedDial::CarGear_OnGearShift>(CarGear::OnGearShift, this);
    subscriptions_.Add<&SpeedDial::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
    subscriptions_.Add<&SpeedDial::DragLineTrigger_OnDragLineCross>(DragLineTrigger::OnDragLineCross, this);
}

// The hint's pulse loops without end and the needle's return tween calls back into this object, so
// both are killed before it goes away.
void SpeedDial::OnDestroyed() {
    if (engine::GameObject* needle = _pointer.Get()) engine::Tween::Kill(*needle);
    if (engine::GameObject* hint = _hintText.Get()) engine::Tween::Kill(*hint);
}

void SpeedDial::OnUpdate() {
    if (!_hasStarted) return;
    const float dt = runtime().GetTime().deltaTime;
    // The rate grows by its own size each second: halved from 10 to 5, it is 5.5 after a 0.1 s
    // frame and back at 10 in about 0.7 s. The clamp stops it at full rate. Growth from 0 would
    // never begin, which the minimum of 1 in CheckLoaded rules out.
    if (_currentSpeedMultiplier < _visualSpeedMultiplier)
        _currentSpeedMultiplier = std::clamp(_currentSpeedMultiplier + _currentSpeedMultiplier * dt, 0.0f, _visualSpeedMultiplier);
    // A speed already at or above the gear's top is left alone, so a shift to a lower top does not
    // pull it down.
    if (_currentSpeed < _currentTopSpeed) {
        _currentSpeed = std::clamp(_currentSpeed + _currentSpeedMultiplier * dt, 0.0f, _currentTopSpeed);
        WriteSpeedText();
    }
    const float angle = NeedleAngle();
    if (_hintRangeMin <= angle && angle <= _hintRangeMax) {
        // The _isBlinking test keeps a second pulse from starting on top of the first, where each
        // frame would enlarge the scale again.
        if (!_isBlinking && _currentGear != kNoHintGear) StartBlinking();
    } else {
        StopBlinking();
    }
}

void SpeedDial::DragRaceTrigger_OnDragRaceStart() {
    _hasStarted = true;
    Sweep();
}

void SpeedDial::CarGear_OnGearShift(const int& currentGear, const engine::Action& onEnableInteraction,
                                    const engine::Action& onValidShift, const engine::Action& onInvalidShift) {
    engine::GameObject* needle = _pointer.Get();
    // The sweep must end before the angle is judged and before the return tween starts, or two
    // tweens would turn the same needle.
    if (needle) engine::Tween::Kill(*needle);
    _currentGear = currentGear;
    _currentTopSpeed = _visualGearBox ? _visualGearBox->SpeedOf(_currentGear) : 0.0f;
    if (engine::TextLabel* gear = _gearText.Get()) gear->SetText(std::to_string(_currentGear));

    // Judged while the needle still stands where the shift caught it. A valid shift restores the
    // full rate at once and keeps the speed; an invalid one turns 80 km/h at rate 10 into 40 km/h
    // at rate 5.
    if (IsValidAngle(NeedleAngle())) {
        onValidShift();
        _currentSpeedMultiplier = _visualSpeedMultiplier;
    } else {
        onInvalidShift();
        _currentSpeed *= kInvalidShiftFactor;
        _currentSpeedMultiplier *= kInvalidShiftFactor;
    }

    // Kept in a member because the return tween completes after this handler has returned, when
    // the reference may no longer be good.
    onEnableInteraction_ = onEnableInteraction;
    // With no needle to wait for, the next shift is allowed at once.
    if (!needle) return onEnableInteraction_();
    // With the default 1.5 s sweep the return takes 0.15 s.
    engine::Tween::LocalRotate(*needle, _initialRotation, _rotationDuration * 0.1f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] {
            Sweep();
            onEnableInteraction_();
        });
}

void SpeedDial::Sweep() {
    if (engine::GameObject* needle = _pointer.Get())
        engine::Tween::LocalRotate(*needle, _finalRotation, _rotationDuration).SetEase(engine::Ease::Linear);
}

void SpeedDial::StartBlinking() {
    engine::GameObject* hint = _hintText.Get();
    if (!hint) return;
    _isBlinking = true;
    hint->SetActive(true);
    // The target is relative to the present scale, so it relies on StopBlinking having put the
    // scale back to 1.
    engine::Tween::Scale(*hint, hint->transform().LocalScale() * _hintScaleFactor, _hintScaleDuration)
        .SetLoops(-1, engine::LoopType::BackAndForth)
        .SetEase(engine::Ease::Linear);
}

void SpeedDial::StopBlinking() {
    _isBlinking = false;
    engine::GameObject* hint = _hintText.Get();
    if (!hint) return;
    engine::Tween::Kill(*hint);
    hint->transform().SetLocalScale({1, 1, 1});
    hint->SetActive(false);
}

void SpeedDial::WriteSpeedText() {
    engine::TextLabel* label = _speedText.Get();
    if (!label) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d km/h", int(_currentSpeed));
    text_.assign(buf);
    label->SetText(text_);
}

void SpeedDial::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_rotationDuration < 0 || _rotationDuration > 10) ctx.Error(where + "._rotationDuration", "a sweep takes 0 to 10 seconds");
    if (_hintScaleFactor < 1 || _hintScaleFactor > 10) ctx.Error(where + "._hintScaleFactor", "the hint pulses to 1 to 10 times its scale");
    if (_hintScaleDuration < 0) ctx.Error(where + "._hintScaleDuration", "a pulse cannot take less than 0 s");
    if (_visualSpeedMultiplier < 1 || _visualSpeedMultiplier > 50)
        ctx.Error(where + "._visualSpeedMultiplier", "the shown speed climbs at 1 to 50 a second");
}

TUNERUN_COMPONENT(SpeedDial, "SpeedDial");

}  // namespace game::ui
