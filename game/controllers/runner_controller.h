// RunnerController: the player's sideways steering while the path follower carries the car.
//
// It sits on the car's steering object (a child of the path-following object, resting at local
// (0, 0, 0)) and moves that object along its local X within the band -_horizontalRange ..
// +_horizontalRange, from a finger drag (relative: the drag's movement per frame, as a share of
// the screen width) and from the "Horizontal" keyboard axis. The car model below it leans toward
// the side it is steered to by rotation tweens that are started, never stopped, while steering:
// the newest tween writes last and so leads the lean.
//
// Control is given at the level start (GameManager.OnLevelStart) and taken away for good at the
// garage line and the drag-race preparation, which slide the car back to the centre, and at the
// drift, which leaves the car where it is for the swing. The drag-race
// start lifts the nose in a short wheelie. A mouse drag on desktop arrives as touch 0, so it
// steers exactly like a finger.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace game::controllers {

class RunnerController : public engine::Component {
public:
    // For authored bindings; no game component calls them. DisableControl leaves the car where
    // it is, without re-centring.
    void EnableControl() { _canControl = true; }
    void DisableControl() { _canControl = false; }

    static void Describe(engine::TypeBuilder<RunnerController>& t) {
        t.Field("_modelToRotate", &RunnerController::_modelToRotate)
            .Field("_horizontalRange", &RunnerController::_horizontalRange)
            .Field("_zRotationRange", &RunnerController::_zRotationRange)
            .Field("_yRotationRange", &RunnerController::_yRotationRange)
            .Field("_transitionDuration", &RunnerController::_transitionDuration)
            .Field("_wheelieRotation", &RunnerController::_wheelieRotation)
            .Field("_wheelieDuration", &RunnerController::_wheelieDuration)
            .Field("_keyboardSpeed", &RunnerController::_keyboardSpeed)
            .Field("_touchSpeed", &RunnerController::_touchSpeed)
            .Operation("EnableControl", &RunnerController::EnableControl)
            .Operation("DisableControl", &RunnerController::DisableControl);
    }

    // Code that builds a car without a data file (tests, tools) sets the model here.
    void SetModelToRotate(engine::GameObject* model) { _modelToRotate = model; }
    // Whether input steers the car now (from the level start until a finale takes it away).
    bool CanControl() const { return _canControl; }
    // How far the steering object may go either side of the path, along its local X.
    float HorizontalRange() const { return _horizontalRange; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void GameManager_OnLevelStart();
    void GarageLine_OnGarageLineCross();
    void DragRaceTrigger_OnDragRacePreparation(const engine::Action& onDragRaceStart);
    void DragRaceTrigger_OnDragRaceStart();
    void DriftTrigger_OnDrifting(const engine::Vec3& carPosition, const engine::Vec3& carRotation,
                                 const engine::Action& onConfettiEffect);

    void HandleControl();
    void HandleKeyboardControl();
    void HandleTouchControl();
    void HandleRotation(float inputValue, float threshold);
    void TakeAwayPlayerControl();
    void KillActiveTweens();
    void RotateModel(const engine::Vec3& euler, float duration, float delay = 0);
    void SetLocalX(float x);

    engine::Ref<engine::GameObject> _modelToRotate;
    float _horizontalRange = 3;
    float _zRotationRange = 3;
    float _yRotationRange = 1.5f;
    float _transitionDuration = 0.3f;
    engine::Vec3 _wheelieRotation{0, 0, 0};
    float _wheelieDuration = 1.5f;
    float _keyboardSpeed = 10;
    float _touchSpeed = 500;
    float _xPosition = 0;
    bool _isTouchActive = false;
    bool _canControl = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::controllers
