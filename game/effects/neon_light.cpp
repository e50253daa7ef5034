/*
 * Hands the whole flicker to one looping alpha tween, started once in OnStart on the sprite
 * renderer that OnCreated looked up; nothing here runs per frame.
 */
#include "game/effects/neon_light.h"

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace game {

void NeonLight::OnCreated() { _spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>(); }

void NeonLight::OnStart() {
    engine::SpriteRenderer* sprite = _spriteRenderer.Get();
    if (!sprite) return;
    // With the defaults, 8 fades of 0.1 s make four dips in 0.8 s.
    engine::Tween::ColorAlpha<&engine::SpriteRenderer::GetColor, &engine::SpriteRenderer::SetColor>(*sprite, 0.0f,
                                                                                                    _blinkDuration)
        .SetLoops(_blinkAmount, engine::LoopType::BackAndForth)
        .SetEase(engine::Ease::Linear);
}

TUNERUN_COMPONENT(NeonLight, "NeonLight");

}  // namespace game
