/*
 * Ties a static gate event to the UI manager's hurt flash, with the subscription held in the
 * component.
 */
#include "game/effects/bad_gate_hurt_flash.h"

#include "game/gates/bad_parts_gate.h"
#include "game/managers/ui_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game {

void BadGateHurtFlash::OnStart() {
    subscriptions_.Add<&BadGateHurtFlash::BadPartsGate_OnBadPartsGateEntry>(gates::BadPartsGate::OnBadPartsGateEntry, this);
}

void BadGateHurtFlash::BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) {
    using managers::UIManager;
    // The manager is looked up at each event, not kept from the start; without one the flash is
    // skipped.
    if (tools::extensions::ComponentExtensions::IsNotNull(UIManager::Instance(), "UIManager", nullptr))
        UIManager::Instance()->FlashHurtScreen(_duration);
}

TUNERUN_COMPONENT(BadGateHurtFlash, "BadGateHurtFlash");

}  // namespace game
