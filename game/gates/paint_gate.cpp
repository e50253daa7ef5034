/*
 * Sends both paint colours to subscribers on each contact, and tints the two groups of sprayers to
 * match.
 */
#include "game/gates/paint_gate.h"

namespace game::gates {

namespace {

// Starts every particle in `color` and fades it out over its life.
void ColorSprayers(const std::vector<engine::Ref<engine::ParticleSystem>>& sprayers, const engine::Color& color) {
    for (const auto& ref : sprayers) {
        engine::ParticleSystem* sprayer = ref.Get();
        // An empty slot is passed over so that the sprayers after it still get their colour.
        if (!sprayer) continue;
        sprayer->Main().SetStartColor(color);
        // Two equal colour keys hold the hue steady while the alpha keys run from 1 at birth to 0
        // at the end of life.
        engine::Gradient gradient({{color, 0.0f}, {color, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
        sprayer->ColorOverLifetimeModule().SetColor(gradient);
    }
}

}  // namespace

void PaintGate::PerformGateOperation() {
    if (OnPaintGateEntry.HasSubscribers()) OnPaintGateEntry.Raise(_bodyColor, _partsColor, _paintDuration);
}

void PaintGate::SetParticleColor() {
    ColorSprayers(_bodyPaintSprayers, _bodyColor);
    ColorSprayers(_partsPaintSprayers, _partsColor);
}

TUNERUN_COMPONENT(PaintGate, "PaintGate");

}  // namespace game::gates
