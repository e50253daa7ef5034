// NPCPathFollower: drives the drag race's opponent along its own road. It waits for the race to
// start, then accelerates to its top speed and keeps going; at the end of its road the stop mode
// holds it at the last point. With a _brakeDistance it brakes within that last stretch of its
// road (past the finish line) to roll up to the end at walking pace, instead of stopping dead.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/path/road_path.h"
#include "game/helpers/road_mover.h"

namespace game {

class NPCPathFollower : public engine::Component {
public:
    float CurrentSpeed() const { return _currentSpeed; }
    float DistanceTravelled() const { return _distanceTravelled; }

    static void Describe(engine::TypeBuilder<NPCPathFollower>& t) {
        t.Field("_path", &NPCPathFollower::_path)
            .Field("_endOfPathInstruction", &NPCPathFollower::_endOfPathInstruction)
            .Field("_speed", &NPCPathFollower::_speed)
            .Field("_speedMultiplier", &NPCPathFollower::_speedMultiplier)
            .Field("_brakeDistance", &NPCPathFollower::_brakeDistance)
            .Check(&NPCPathFollower::CheckLoaded);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void DragRaceTrigger_OnDragRaceStart();
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<engine::RoadPath> _path;
    engine::EndOfPathMode _endOfPathInstruction = engine::EndOfPathMode::Stop;
    float _speed = 10.0f;
    float _speedMultiplier = 5.0f;
    float _currentSpeed = 0.0f;
    float _distanceTravelled = 0.0f;
    bool _canFollow = false;
    float _brakeDistance = 0;  // metres before the end of its road; 0: it never brakes
    float brakeDeceleration_ = 0;  // how hard it brakes, from its braking stretch on
    controllers::RoadMover roadMover_;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
