/*
 * Applies the authored tint and part picture to the sign's renderers.
 */
#include "game/gates/parts_gate_styler.h"

namespace game::gates {

void PartsGateStyler::TryApplyStyle() {
    if (engine::SpriteRenderer* bg = _midBgRenderer.Get()) bg->SetColor(_color);
    // With no picture present the renderer is given null, so it does not keep an earlier sprite.
    if (engine::SpriteRenderer* image = _partImageRenderer.Get())
        image->SetSprite(_partImage.Present() ? &_partImage.sprite : nullptr);
}

TUNERUN_COMPONENT(PartsGateStyler, "PartsGateStyler");

}  // namespace game::gates
