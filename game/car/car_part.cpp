/*
 * Keeps the manager's slot table in step with whether this object is switched on; without a
 * manager two levels up it does nothing.
 */
#include "game/car/car_part.h"

#include "engine/object/game_object.h"

namespace game {

void CarPart::OnEnabled() {
    const engine::GameObject* parent = gameObject().ParentObject();
    const engine::GameObject* grandparent = parent ? parent->ParentObject() : nullptr;
    _carPartsManager = grandparent ? grandparent->GetComponent<CarPartsManager>() : nullptr;
    if (CarPartsManager* manager = _carPartsManager.Get()) manager->SetActivePart(_partNameSo, &gameObject());
}

void CarPart::OnDisabled() {
    // Removal goes by slot alone, so a replacement has to register after this has run, or its
    // entry would be the one dropped.
    if (CarPartsManager* manager = _carPartsManager.Get()) manager->RemoveActivePart(_partNameSo);
}

TUNERUN_COMPONENT(CarPart, "CarPart");

}  // namespace game
