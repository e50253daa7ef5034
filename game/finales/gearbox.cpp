/*
 * Refreshes a sorted map from the gear list at each lookup, so speeds can be searched by number.
 */
#include "game/finales/gearbox.h"

namespace game {

const std::map<int, float>& GearBoxSO::GearDetailsDict() const {
    for (const GearDetail& g : _gearDetails) _gearDetailsDict[g.gearNo] = g.speed;
    return _gearDetailsDict;
}

float GearBoxSO::SpeedOf(int gearNo) const {
    const std::map<int, float>& gears = GearDetailsDict();
    // With gears 1 and 2 listed, 5 reaches end() and steps back to 2; 0 stops at begin().
    auto it = gears.upper_bound(gearNo);
    return it == gears.begin() ? 0.0f : std::prev(it)->second;
}

TUNERUN_DATA_ASSET(GearBoxSO, "GearBoxSO");

}  // namespace game
