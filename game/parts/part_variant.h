// CarPartVariantSO: names one variant of a part. Only its identity matters.
#pragma once

#include "engine/data/asset.h"
#include "engine/data/type_info.h"

namespace game {

class CarPartVariantSO : public engine::DataAsset {
public:
    static void Describe(engine::TypeBuilder<CarPartVariantSO>&) {}
};

}  // namespace game
