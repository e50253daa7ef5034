/*
 * Registers the variant-name asset type, which has no fields of its own.
 */
#include "game/car/car_part_variant_so.h"

namespace game {
TUNERUN_DATA_ASSET(CarPartVariantSO, "CarPartVariantSO");
}  // namespace game
