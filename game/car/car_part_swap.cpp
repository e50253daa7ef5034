/*
 * Exchanges the part in a slot when a parts gate is entered. At creation the list of records
 * becomes a map keyed by slot and variant; both gate handlers then go through AddModParts, which
 * looks the pair up, switches the slot's current part off and switches the new one on. The
 * manager's table is only read here, since the parts themselves update it as they are switched.
 */
#include "game/car/car_part_swap.h"

#include <string>

#include "game/gates/bad_parts_gate.h"
#include "game/gates/good_parts_gate.h"
#include "tools/helpers/debug_utils.h"

namespace game {

void CarPartSwap::OnCreated() {
    _carPartsManager = gameObject().GetComponent<CarPartsManager>();
    // Built once, so records added later are not found. If two records share a slot and variant,
    // the later one wins.
    for (const CarPartsRecord& record : _modParts) _modPartsDict[{record.partNameSo, record.partVariantSo}] = record.partObj;
}

void CarPartSwap::OnStart() {
    subscriptions_.Add<&CarPartSwap::GoodPartsGate_OnGoodPartsGateEntry>(gates::GoodPartsGate::OnGoodPartsGateEntry,
                                                                         this);
    subscriptions_.Add<&CarPartSwap::BadPartsGate_OnBadPartsGateEntry>(gates::BadPartsGate::OnBadPartsGateEntry, this);
}

engine::GameObject* CarPartSwap::PartFor(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo) const {
    auto it = _modPartsDict.find({partNameSo, partVariantSo});
    // Null also covers a pair that is listed but whose object reference no longer resolves.
    return it == _modPartsDict.end() ? nullptr : it->second.Get();
}

void CarPartSwap::GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO* partNameSo,
                                                     const CarPartVariantSO* partVariantSo, float) {
    AddModParts(partNameSo, partVariantSo, "good parts gate");
}

void CarPartSwap::BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO* partNameSo,
                                                   const CarPartVariantSO* partVariantSo, float) {
    AddModParts(partNameSo, partVariantSo, "bad parts gate");
}

void CarPartSwap::AddModParts(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo,
                              const char* gateKind) {
    engine::GameObject* part = PartFor(partNameSo, partVariantSo);
    // Checked before anything is switched off, so an unknown pair cannot leave the slot empty.
    if (!part) {
        // A gate may name no slot or no variant; the warning then prints "none" instead of reading
        // through a null pointer.
        auto name = [](const engine::Asset* a) { return a ? "\"" + a->Name() + "\"" : std::string("none"); };
        tools::helpers::DebugUtils::LogWarning(std::string("CarPartSwap on ") + gameObject().Path() + ": a " + gateKind +
                                               " offers part " + name(partVariantSo) + " for slot " + name(partNameSo) +
                                               ", which this car does not have; the car stays as it is");
        return;
    }
    // The old part goes first, so its CarPart has left the table before the new one registers.
    if (CarPartsManager* manager = _carPartsManager.Get())
        if (engine::GameObject* current = manager->ActivePart(partNameSo)) current->SetActive(false);
    // If the gate offers the part already on, it has just been switched off and comes back on
    // here, registering again.
    part->SetActive(true);
}

TUNERUN_COMPONENT(CarPartSwap, "CarPartSwap");

}  // namespace game
