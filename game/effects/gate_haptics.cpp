/*
 * Answers each gate and pickup event with a single vibration request whose strength is fixed by
 * the kind of event. The handlers keep no state and ignore the event's values.
 */
#include "game/effects/gate_haptics.h"

#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "game/pickups/cash.h"
#include "game/pickups/nitro.h"

namespace game {

using tools::helpers::VibrationScale;
using tools::helpers::VibrationUtils;

void GateHaptics::OnStart() {
    subscriptions_.Add<&GateHaptics::GoodPartsGate_OnGoodPartsGateEntry>(gates::GoodPartsGate::OnGoodPartsGateEntry, this);
    subscriptions_.Add<&GateHaptics::BadPartsGate_OnBadPartsGateEntry>(gates::BadPartsGate::OnBadPartsGateEntry, this);
    subscriptions_.Add<&GateHaptics::DecalGate_OnDecalGateEntry>(gates::DecalGate::OnDecalGateEntry, this);
    subscriptions_.Add<&GateHaptics::PaintGate_OnPaintGateEntry>(gates::PaintGate::OnPaintGateEntry, this);
    subscriptions_.Add<&GateHaptics::Cash_OnCashCollection>(Cash::OnCashCollection, this);
    subscriptions_.Add<&GateHaptics::NOS_OnNOSCollection>(NOS::OnNOSCollection, this);
}

void GateHaptics::GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) {
    VibrationUtils::VibrateDevice(VibrationScale::Medium);
}

// Stronger than the good gate's medium pulse, so the two can be told apart by feel.
void GateHaptics::BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) {
    VibrationUtils::VibrateDevice(VibrationScale::Heavy);
}

// The price is not looked at: a decal with a negative price feels the same as any other, although
// CarSounds gives it the bad gate's sound.
void GateHaptics::DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float, int) {
    VibrationUtils::VibrateDevice(VibrationScale::Medium);
}

void GateHaptics::PaintGate_OnPaintGateEntry(engine::Color, engine::Color, float) {
    VibrationUtils::VibrateDevice(VibrationScale::Light);
}

// Each pickup asks for its own pulse, with no spacing here for quick runs of cash.
void GateHaptics::Cash_OnCashCollection(float) { VibrationUtils::VibrateDevice(VibrationScale::Light); }

// One pulse at the pickup, whatever the boost's duration.
void GateHaptics::NOS_OnNOSCollection(float, float, float) { VibrationUtils::VibrateDevice(VibrationScale::Heavy); }

TUNERUN_COMPONENT(GateHaptics, "GateHaptics");

}  // namespace game
