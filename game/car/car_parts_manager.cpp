/*
 * Keeps a slot-to-object table searched from the front by pointer identity, which suits its small
 * size.
 */
#include "game/car/car_parts_manager.h"

namespace game {

engine::GameObject* CarPartsManager::ActivePart(const CarPartNameSO* slot) const {
    for (const auto& [name, part] : activeParts_)
        if (name == slot) return part.Get();
    return nullptr;
}

void CarPartsManager::SetActivePart(const CarPartNameSO* slot, engine::GameObject* part) {
    // Overwriting an existing entry in place keeps at most one per slot, which is why lookup and
    // removal can stop at the first match.
    for (auto& entry : activeParts_)
        if (entry.first == slot) {
            entry.second = part;
            return;
        }
    activeParts_.emplace_back(slot, part);
}

void CarPartsManager::RemoveActivePart(const CarPartNameSO* slot) {
    for (size_t i = 0; i < activeParts_.size(); ++i)
        if (activeParts_[i].first == slot) {
            activeParts_.erase(activeParts_.begin() + long(i));
            return;
        }
}

TUNERUN_COMPONENT(CarPartsManager, "CarPartsManager");

}  // namespace game
