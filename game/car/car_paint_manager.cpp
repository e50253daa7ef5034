/*
 * Holds the latest paint colours for others to read: the authored pair until the first paint gate
 * after OnStart, then whatever the last gate brought, with its duration ignored.
 */
#include "game/car/car_paint_manager.h"

#include "game/gates/paint_gate.h"

namespace game {

void CarPaintManager::OnStart() {
    subscriptions_.Add<&CarPaintManager::PaintGate_OnPaintGateEntry>(gates::PaintGate::OnPaintGateEntry, this);
}

void CarPaintManager::PaintGate_OnPaintGateEntry(const engine::Color& bodyColor, const engine::Color& partsColor,
                                                 float) {
    _bodyColor = bodyColor;
    _partsColor = partsColor;
}

TUNERUN_COMPONENT(CarPaintManager, "CarPaintManager");

}  // namespace game
