// CarPart: one variant of one slot of the car (a spoiler, a set of wheels). Switched on, it
// registers itself as its slot's part with the CarPartsManager two levels up; switched off, it
// removes its slot's entry. Parts that are on when the level starts register the same way.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "game/parts/part_name.h"
#include "game/car/car_parts_manager.h"

namespace game {

class CarPart : public engine::Component {
public:
    CarPart() { SkipFrameUpdates(); }

    const CarPartNameSO* PartName() const { return _partNameSo; }

    static void Describe(engine::TypeBuilder<CarPart>& t) { t.Field("_partNameSo", &CarPart::_partNameSo); }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    const CarPartNameSO* _partNameSo = nullptr;
    engine::Ref<CarPartsManager> _carPartsManager;
};

}  // namespace game
