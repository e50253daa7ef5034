// PathFollowController: carries the player's car along the level's road. Every frame while it
// follows, the current speed ramps toward the top speed, the distance along the road grows by it,
// and the car's root object is put at the road's point and heading at that distance; the
// steering below it (on the car's model) only adds a sideways offset.
//
// It starts at the level start, stops for the drift and for the drag-race countdown, starts
// again when the drag race starts, takes its top speed from the tap race (SetTopSpeed) or from
// the gears of a gear race, and completes the level, once, when the car reaches the end of the
// road.
//
// In a gear race the car's CarGear (on the same object) drives it: each gear's top speed comes
// through the same gradual top-speed change as the tap race's, a good shift keeps the climb
// going, and a bad one costs what the dial shows: the speed and the rate of the climb are cut by
// the gear's penalty factor, and the rate then grows back in proportion to itself. Past the drag
// finish line the car brakes (evenly, when it must) to roll up to the end of the road at walking
// pace, instead of stopping there dead from racing speed.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/path/road_path.h"
#include "game/helpers/road_mover.h"

namespace game::controllers {

class PathFollowController : public engine::Component {
public:
    // For authored bindings; nothing in the game calls these two.
    void StartFollowing() { _canFollow = true; }
    // Stops at once: the car accelerates from 0 when it follows again.
    void StopFollowing();
    void SetTopSpeed(float topSpeed) { _speed = topSpeed; }

    float TopSpeed() const { return _speed; }
    // The rate the speed climbs at now: _speedMultiplier, or less for a while after a bad shift.
    float CurrentSpeedMultiplier() const { return currentSpeedMultiplier_; }
    float CurrentSpeed() const { return _currentSpeed; }
    float DistanceTravelled() const { return _distanceTravelled; }
    bool CanFollow() const { return _canFollow; }
    bool HasReachedEnd() const { return _hasReachedEnd; }
    // The road the car follows (missing only in a scene that gave it none).
    const engine::RoadPath* Path() const { return _path.Get(); }

    static void Describe(engine::TypeBuilder<PathFollowController>& t) {
        t.Field("_path", &PathFollowController::_path)
            .Field("_endOfPathInstruction", &PathFollowController::_endOfPathInstruction)
            .Field("_speed", &PathFollowController::_speed)
            .Field("_speedMultiplier", &PathFollowController::_speedMultiplier)
            .Operation("StartFollowing", &PathFollowController::StartFollowing)
            .Operation("StopFollowing", &PathFollowController::StopFollowing);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void FollowPath();
    void GameManager_OnLevelStart();
    void DriftTrigger_OnDrifting(const engine::Vec3& carPosition, const engine::Vec3& carRotation,
                                 const engine::Action& onConfettiEffect);
    void DragRaceTrigger_OnDragRacePreparation(const engine::Action& onDragRaceStart);
    void DragRaceTrigger_OnDragRaceStart();
    void CarGear_OnTopSpeedChange(float topSpeed) { SetTopSpeed(topSpeed); }
    void CarGear_OnValidShift() { currentSpeedMultiplier_ = _speedMultiplier; }
    void CarGear_OnInvalidShift(float penaltyFactor);
    void DragLineTrigger_OnDragLineCross();
    // The speed allowed this far from the end of the road, past the finish line.
    float BrakingSpeed(float distanceLeft) const;

    engine::Ref<engine::RoadPath> _path;
    engine::EndOfPathMode _endOfPathInstruction = engine::EndOfPathMode::Stop;
    float _speed = 10.0f;
    float _speedMultiplier = 5.0f;
    float _currentSpeed = 0.0f;
    float _distanceTravelled = 0.0f;
    bool _canFollow = false;
    bool _hasReachedEnd = false;
    float currentSpeedMultiplier_ = 5.0f;  // set from _speedMultiplier before the first frame
    // Past the drag finish line: how hard the car brakes for the end of the road.
    bool isBraking_ = false;
    float brakeDeceleration_ = 0;
    RoadMover roadMover_;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::controllers
