// RaceCameraTarget: the point the drag-race camera follows, so that it frames both cars. Late in
// every frame (after the cars have moved, before the cameras follow) it stands half-way between
// the player's car and the opponent; when one car pulls away it stays no more than _leadLimit
// metres ahead of the trailing one along the strip (on the line between the two), so the camera,
// which sits behind this point, never comes up on the trailing car however far the race spreads
// the two, and keeps it near the middle of the screen.
// It keeps its own rotation: the strip's heading, which the camera's follow offset turns with.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace game::camera {

class RaceCameraTarget : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<RaceCameraTarget>& t) {
        t.Field("_playerCar", &RaceCameraTarget::_playerCar)
            .Field("_opponent", &RaceCameraTarget::_opponent)
            .Field("_leadLimit", &RaceCameraTarget::_leadLimit)
            .Check(&RaceCameraTarget::CheckLoaded);
    }

    // The two cars it frames (either may be missing).
    engine::GameObject* PlayerCar() const { return _playerCar.Get(); }
    engine::GameObject* Opponent() const { return _opponent.Get(); }
    // Where the point stands for the cars as they are now (where it is, without both): what its
    // late update moves it to, for a camera that works out its framing before that update.
    engine::Vec3 FramingPoint() const;

protected:
    void OnLateUpdate() override;

private:
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<engine::GameObject> _playerCar;
    engine::Ref<engine::GameObject> _opponent;
    float _leadLimit = 7.5f;
};

}  // namespace game::camera
