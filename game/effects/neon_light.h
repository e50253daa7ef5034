// NeonLight: a neon sign of the scenery that flickers when its object starts: its sprite's
// alpha fades out and back _blinkAmount times in all (each loop one fade), _blinkDuration
// seconds a fade, and ends lit at its authored alpha (an odd count ends dark).
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/ui/sprite_renderer.h"

namespace game {

class NeonLight : public engine::Component {
public:
    NeonLight() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<NeonLight>& t) {
        t.Field("_blinkDuration", &NeonLight::_blinkDuration).Field("_blinkAmount", &NeonLight::_blinkAmount);
    }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    float _blinkDuration = 0.1f;
    int _blinkAmount = 8;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
};

}  // namespace game
