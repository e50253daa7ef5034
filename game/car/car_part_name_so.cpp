/*
 * Registers the slot-name asset type, which has no fields of its own.
 */
#include "game/car/car_part_name_so.h"

namespace game {
TUNERUN_DATA_ASSET(CarPartNameSO, "CarPartNameSO");
}  // namespace game
