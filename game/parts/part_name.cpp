/*
 * Registers CarPartNameSO as a data asset type under its own name.
 */
#include "game/parts/part_name.h"

namespace game {
TUNERUN_DATA_ASSET(CarPartNameSO, "CarPartNameSO");
}  // namespace game
