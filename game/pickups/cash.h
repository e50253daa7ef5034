// Cash: the cash pickup. When the car touches it, its value goes to the level's score (through
// OnCashCollection), a pooled cash burst plays where it lay, and the pickup is gone.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "game/helpers/player_trigger.h"

namespace game {

class Cash : public helpers::PlayerTrigger {
public:
    // value
    static inline engine::Event<float> OnCashCollection{"Cash.OnCashCollection"};

    static void Describe(engine::TypeBuilder<Cash>& t) { t.Field("_value", &Cash::_value); }

protected:
    void OnPlayerEntered(engine::Collider& car) override;

private:
    float _value = 100;
};

}  // namespace game
