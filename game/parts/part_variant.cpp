/*
 * Registers CarPartVariantSO as a data asset type under its own name.
 */
#include "game/parts/part_variant.h"

namespace game {
TUNERUN_DATA_ASSET(CarPartVariantSO, "CarPartVariantSO");
}  // namespace game
