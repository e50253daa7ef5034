// NPCPathFollower: drives the drag race's opponent along its own road. It waits for the race to
// start, then accelerates to its top speed and keeps going; at the end of its road the stop mode
// holds it at the last point.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/path/road_path.h"
#include "game/controllers/road_mover.h"

namespace game {

class NPCPathFollower : public engine::Component {
public:
    float CurrentSpeed() const { return _currentSpeed; }
    float DistanceTravelled() const { return _distanceTravelled; }
    bool CanFollow() const { return _canFollow; }

    static void Describe(engine::TypeBuilder<NPCPathFollower>& t) {
        t.Field("_path", &NPCPathFollower::_path)
            .Field("_endOfPathInstruction", &NPCPathFollower::_endOfPathInstruction)
            .Field("_speed", &NPCPathFollower::_speed)
            .Field("_speedMultiplier", &NPCPathFollower::_speedMultiplier);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override;

private:
    void DragRaceTrigger_OnDragRaceStart();

    engine::Ref<engine::RoadPath> _path;
    engine::EndOfPathMode _endOfPathInstruction = engine::EndOfPathMode::Stop;
    float _speed = 10.0f;
    float _speedMultiplier = 5.0f;
    float _currentSpeed = 0.0f;
    float _distanceTravelled = 0.0f;
    bool _canFollow = false;
    controllers::RoadMover roadMover_;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
