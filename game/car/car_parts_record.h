// CarPartsRecord: one variant the car can take: its slot, the variant, and the car's object for it.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"

namespace game {

struct CarPartsRecord {
    const CarPartNameSO* partNameSo = nullptr;
    const CarPartVariantSO* partVariantSo = nullptr;
    engine::Ref<engine::GameObject> partObj;

    static void Describe(engine::TypeBuilder<CarPartsRecord>& t) {
        t.Field("partNameSo", &CarPartsRecord::partNameSo)
            .Field("partVariantSo", &CarPartsRecord::partVariantSo)
            .Field("partObj", &CarPartsRecord::partObj);
    }
};

}  // namespace game
