// CarPartNameSO: names a part slot of the car (the spoiler slot, the wheel slot). Gates, part
// records and part components point at the same asset; only its identity matters.
#pragma once

#include "engine/data/asset.h"
#include "engine/data/type_info.h"

namespace game {

class CarPartNameSO : public engine::DataAsset {
public:
    static void Describe(engine::TypeBuilder<CarPartNameSO>&) {}
};

}  // namespace game
