// NOS: the nitro pickup. It sits on the pickup's trigger object, whose parent is the whole
// bottle; when the car touches it, it raises OnNOSCollection with the boost's length, the
// camera's field of view and the speed lines' pace during it, and removes the whole bottle.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "game/helpers/player_trigger.h"

namespace game {

class NOS : public helpers::PlayerTrigger {
public:
    // duration (seconds), fov (degrees), speedLineIncrement
    static inline engine::Event<float, float, float> OnNOSCollection{"NOS.OnNOSCollection"};

    static void Describe(engine::TypeBuilder<NOS>& t) {
        t.Field("_duration", &NOS::_duration).Field("_fov", &NOS::_fov).Field("_speedLineIncrement", &NOS::_speedLineIncrement);
    }

protected:
    void OnPlayerEntered(engine::Collider& car) override;

private:
    float _duration = 2;
    float _fov = 70;
    float _speedLineIncrement = 1.5f;
};

}  // namespace game
