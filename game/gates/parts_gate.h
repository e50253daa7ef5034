// PartsGate: what the good and the bad parts gates share: the part slot and variant they put on
// the car, the size of their price change and the price label on the gate. The label is written
// once, when the gate is created, from GetPriceString ("+$500" on a good gate, "-$300" on a bad
// one).
#pragma once

#include <string>

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/gates/gate.h"

namespace game::gates {

class PartsGate : public engine::Component, public IGate {
public:
    void PerformGateOperation() override = 0;
    float PriceChange() const override = 0;

    template <class D>
    static void DescribeBase(engine::TypeBuilder<D>& t) {
        t.Field("_partNameSo", &PartsGate::_partNameSo)
            .Field("_partVariantSo", &PartsGate::_partVariantSo)
            .Field("_partPrice", &PartsGate::_partPrice)
            .Field("_partPriceText", &PartsGate::_partPriceText);
    }

protected:
    void OnCreated() override { SetPriceText(); }
    virtual std::string GetPriceString() = 0;

    const CarPartNameSO* _partNameSo = nullptr;
    const CarPartVariantSO* _partVariantSo = nullptr;
    float _partPrice = 0;
    engine::Ref<engine::TextLabel> _partPriceText;

private:
    void SetPriceText() {
        if (engine::TextLabel* label = _partPriceText.Get()) label->SetText(GetPriceString());
    }
};

}  // namespace game::gates
