/*
 * Shows the tap race in two phases that share the speed label. The race start opens an automatic
 * phase, in which OnUpdate counts the text up while a tween turns the needle. When that tween
 * completes it sets _canInteract, and from then on OnUpdate passes pointer presses to the tap
 * rule, whose callback sets both speed and needle. The hint runs beside this in its own routine.
 */
#include "game/ui/speedometer.h"

#include <algorithm>
#include <cstdio>

#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/tap_rule.h"

namespace game::ui {

void Speedometer::OnCreated() {
    if (engine::GameObject* needle = _pointer.Get()) needle->transform().SetLocalEulerAngles(_initialRotation);
    _topSpeed = 0;
    WriteSpeedText(0);
    if (engine::GameObject* hint = _hintText.Get()) hint->SetActive(false);
}

void Speedometer::OnStart() {
    subscriptions_.Add<&Speedometer::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
    subscriptions_.Add<&Speedometer::DragLineTrigger_OnDragLineCross>(DragLineTrigger::OnDragLineCross, this);
}

void Speedometer::OnDestroyed() {
    if (engine::GameObject* hint = _hintText.Get()) engine::Tween::Kill(*hint);
}

void Speedometer::DragRaceTrigger_OnDragRaceStart() {
    // This is the time left of the count-up, always one second, whatever _rotationDuration says.
    _currentDuration = 1;
    _isAutomated = true;
    engine::StartRoutine(*this, HintTextRoutine());
    // Taps are ignored until this sweep completes, so the tween and the tap callback do not both
    // turn the needle.
    if (engine::GameObject* needle = _pointer.Get())
        engine::Tween::LocalRotate(*needle, _baseRotation, _rotationDuration).OnComplete([this] { _canInteract = true; });
}

// Clearing _canInteract makes OnUpdate stop before the tap rule.
void Speedometer::DragLineTrigger_OnDragLineCross() {
    _canInteract = false;
    gameObject().SetActive(false);
}

engine::Routine Speedometer::HintTextRoutine() {
    co_await engine::WaitSeconds(1);
    // Looked up after the wait, so the reference is checked at the moment it is used.
    engine::GameObject* hint = _hintText.Get();
    if (!hint) co_return;
    hint->SetActive(true);
    engine::Tween::Scale(*hint, hint->transform().LocalScale() * _hintScaleFactor, _hintScaleDuration)
        .SetLoops(-1, engine::LoopType::BackAndForth)
        .SetEase(engine::Ease::Linear);
}

void Speedometer::OnUpdate() {
    const engine::Time& time = runtime().GetTime();
    if (_isAutomated) {
        if (_currentDuration > 0) {
            // With 0.25 s left and a minimum of 40 the text reads 30. The last step may overshoot,
            // so the branch below writes the exact minimum once and ends the phase.
            WriteSpeedText(_minTopSpeed * std::clamp(1 - _currentDuration, 0.0f, 1.0f));
            _currentDuration -= time.deltaTime;
        } else {
            _isAutomated = false;
            WriteSpeedText(_minTopSpeed);
        }
    }
    if (!_canInteract) return;
    // The tap rule is given unscaled time, while the climb past the threshold uses scaled game
    // time.
    TapRule::Step(_initialValue, runtime().GetInput().PointerWentDown(), _userTapIncrement, _tapDecrement,
                  time.unscaledDeltaTime, [this, &time](float value) {
                      // With the defaults a value of 0.5 shows 70. From 0.9 on the speed climbs
                      // from its last figure, so going from 0.85 to 0.95 continues from 91 instead
                      // of jumping to 97. Falling below the threshold returns it to the mapped
                      // speed, 88 at 0.8.
                      if (value < _speedCapThreshold) {
                          _topSpeed = _minTopSpeed + (_maxTopSpeed - _minTopSpeed) * value;
                      } else {
                          _topSpeed += _speedIncrementFactor * time.deltaTime;
                      }
                      _pointerRotation = _baseRotation + (_finalRotation - _baseRotation) * value;
                      WriteSpeedText(_topSpeed);
                      if (engine::GameObject* needle = _pointer.Get()) needle->transform().SetLocalEulerAngles(_pointerRotation);
                  });
}

void Speedometer::WriteSpeedText(float speed) {
    engine::TextLabel* label = _speedText.Get();
    if (!label) return;
    char buf[32];
    // The cast drops the fraction, so 72.9 is shown as 72.
    std::snprintf(buf, sizeof buf, "%d km/h", int(speed));
    text_.assign(buf);
    label->SetText(text_);
}

void Speedometer::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_minTopSpeed < 0) ctx.Error(where + "._minTopSpeed", "a speed cannot be below 0");
    if (_maxTopSpeed < 0) ctx.Error(where + "._maxTopSpeed", "a speed cannot be below 0");
    if (_speedIncrementFactor < 1) ctx.Error(where + "._speedIncrementFactor", "the climb is at least 1 a second");
    // At 0 no tap value from 0 up counts as below the threshold, so the speed climbs from the
    // first tap step.
    if (_speedCapThreshold < 0 || _speedCapThreshold > 1) ctx.Error(where + "._speedCapThreshold", "a tap value from 0 to 1");
    if (_rotationDuration < 0) ctx.Error(where + "._rotationDuration", "the sweep cannot take less than 0 s");
    if (_hintScaleFactor < 1 || _hintScaleFactor > 10) ctx.Error(where + "._hintScaleFactor", "the hint pulses to 1 to 10 times its scale");
    if (_hintScaleDuration < 0) ctx.Error(where + "._hintScaleDuration", "a pulse cannot take less than 0 s");
}

TUNERUN_COMPONENT(Speedometer, "Speedometer");

}  // namespace game::ui
