// Garage: the garage at the end of a garage level. Its door is an animation: the garage line
// sets the animator's trigger "Open" (each crossing sets it again), and the authored clip swings
// the door up and holds it open. The open door lies under the garage's lintel, lower than the
// player camera rides, so at the same crossing the garage also asks the camera to come down to
// _cameraFollowOffset (OnGarageCameraAngle) before it reaches the door, and to follow the car in
// under it.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace game {

class Garage : public engine::Component {
public:
    // The animator's identifier of the trigger "Open".
    static const int Open;

    // followOffset, duration (seconds)
    static inline engine::Event<engine::Vec3, float> OnGarageCameraAngle{"Garage.OnGarageCameraAngle"};

    void OpenDoor();

    static void Describe(engine::TypeBuilder<Garage>& t) {
        t.Field("_animator", &Garage::_animator)
            .Field("_cameraFollowOffset", &Garage::_cameraFollowOffset)
            .Field("_cameraTransitionDuration", &Garage::_cameraTransitionDuration)
            .Check(&Garage::CheckLoaded);
    }

protected:
    void OnStart() override;

private:
    void GarageLine_OnGarageLineCross();
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<engine::Animator> _animator;
    engine::Vec3 _cameraFollowOffset{0, 2.4f, -7};
    float _cameraTransitionDuration = 1.2f;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
