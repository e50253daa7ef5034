/*
 * Runs the drift as a small state machine on the car's model. The trigger's event stores the
 * parking place and the completion action and sets _canDrift; OnUpdate then swings the model and
 * counts frames near the parking heading until Park clears the flag and hands over to tweens.
 * Separately, labelsFollow_ stays set from the first drift on, so OnLateUpdate keeps the labels
 * over the model through the swing and the parking alike.
 */
#include "game/finales/car_drifting.h"

#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "game/finales/drift_trigger.h"
#include "game/helpers/const_utils.h"

namespace game {

void CarDrifting::OnStart() {
    subscriptions_.Add<&CarDrifting::DriftTrigger_OnDrifting>(DriftTrigger::OnDrifting, this);
}

void CarDrifting::OnDestroyed() {
    // Killed, not completed: a car that goes while it parks shows no confetti.
    if (engine::GameObject* model = _carModel.Get()) engine::Tween::Kill(*model);
}

void CarDrifting::DriftTrigger_OnDrifting(const engine::Vec3& carPosition, const engine::Vec3& carRotation,
                                          const engine::Action& onConfettiEffect) {
    onDriftingComplete = onConfettiEffect;
    _targetPosition = carPosition;
    _targetYRotation = carRotation.y;
    _canDrift = true;
    // The offsets are taken once, before the first swing moves the model; a later drift keeps
    // them.
    if (labelsFollow_) return;
    const engine::GameObject* model = _carModel.Get();
    if (!model) return;
    labelsFollow_ = true;
    labelOffsets_.clear();
    for (const auto& label : _carLabels) {
        const engine::GameObject* l = label.Get();
        // A missing label still gets an entry, so that labelOffsets_ and _carLabels keep matching
        // indexes.
        labelOffsets_.push_back(l ? l->transform().LocalPosition() - model->transform().LocalPosition() : engine::Vec3(0, 0, 0));
    }
}

// The labels share the model's parent, so the model's local position carries them along.
void CarDrifting::OnLateUpdate() {
    if (!labelsFollow_) return;
    const engine::GameObject* model = _carModel.Get();
    if (!model) return;
    const engine::Vec3 at = model->transform().LocalPosition();
    for (size_t i = 0; i < _carLabels.size() && i < labelOffsets_.size(); ++i)
        if (engine::GameObject* l = _carLabels[i].Get()) l->transform().SetLocalPosition(at + labelOffsets_[i]);
}

void CarDrifting::OnUpdate() {
    if (!_canDrift) return;
    engine::GameObject* model = _carModel.Get();
    engine::GameObject* pivot = _driftingPivot.Get();
    // Both are authored with the car; without them there is nothing to swing.
    if (!model || !pivot) return;
    engine::Transform& t = model->transform();
    // Scaled by the frame time, so the rate does not depend on the frame rate: 200 degrees a
    // second over a 0.02 s frame is 4 degrees.
    t.RotateAround(pivot->transform().Position(), engine::kVecUp, _driftingSpeed * runtime().GetTime().deltaTime);
    const float heading = t.LocalEulerAngles().y;
    if (std::fabs(heading - _targetYRotation) < helpers::ConstUtils::CAR_DRIFTING_TOLERANCE) ++_currentTurnNo;
    if (_currentTurnNo >= _turnNo) Park();
}

// Relies on OnUpdate having just checked the model. Clearing _canDrift first ends the swing, which
// would otherwise fight the tweens and park again next frame.
void CarDrifting::Park() {
    _canDrift = false;
    engine::GameObject& model = *_carModel.Get();
    engine::Tween::LocalRotate(model, engine::Vec3(0, _targetYRotation, 0), 0.1f);
    // The action hangs on the move, not on the turn, as the move is the longer one by default (0.5
    // s against 0.1 s).
    engine::Tween::LocalMove(model, _targetPosition, _transitionDuration).OnComplete([this] { onDriftingComplete(); });
}

// Only negative values are reported; a zero duration or swing rate passes.
void CarDrifting::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_transitionDuration < 0) ctx.Error(where + "._transitionDuration", "the parking move cannot take less than 0 s");
    if (_driftingSpeed < 0) ctx.Error(where + "._driftingSpeed", "the swing rate cannot be below 0 degrees a second");
}

TUNERUN_COMPONENT(CarDrifting, "CarDrifting");

}  // namespace game
