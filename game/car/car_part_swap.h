// CarPartSwap: answers the parts gates. Every variant the car can take is a ready-made object
// below the car (listed in _modParts); a good or a bad parts gate names a slot and a variant, and
// the swap switches the slot's current part off and that variant on. Switching on does the rest:
// the part registers itself, its painter takes the current parts colour, and on its first showing
// it slides into place.
//
// A gate may offer a (slot, variant) pair that this car does not have (a level made for another
// car, a typo in a gate): the swap then leaves the car as it is and logs a warning that names the
// gate's kind, slot and variant.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/car/car_parts_manager.h"
#include "game/car/car_parts_record.h"

namespace game {

class CarPartSwap : public engine::Component {
public:
    CarPartSwap() { SkipFrameUpdates(); }

    // The object for a pair, or null when the car has no such variant.
    engine::GameObject* PartFor(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo) const;

    const std::vector<CarPartsRecord>& ModParts() const { return _modParts; }

    static void Describe(engine::TypeBuilder<CarPartSwap>& t) { t.Field("_modParts", &CarPartSwap::_modParts); }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo,
                                            float price);
    void BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo,
                                          float price);
    void AddModParts(const CarPartNameSO* partNameSo, const CarPartVariantSO* partVariantSo, const char* gateKind);

    std::vector<CarPartsRecord> _modParts;
    engine::Ref<CarPartsManager> _carPartsManager;
    std::map<std::pair<const CarPartNameSO*, const CarPartVariantSO*>, engine::Ref<engine::GameObject>> _modPartsDict;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
