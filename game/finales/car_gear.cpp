#include "game/finales/car_gear.h"

namespace game {
TUNERUN_COMPONENT(CarGear, "CarGear");
}  // namespace game
