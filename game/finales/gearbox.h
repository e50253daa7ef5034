// GearBoxSO: a gearbox as a data asset: its gears in order, each with its top speed. The car's
// gearbox bounds how many shifts a race has; the dial's own gearbox gives the speed it shows in
// each gear.
//
//   {"type": "GearBoxSO", "_gearDetails": [{"gearNo": 1, "speed": 60}, {"gearNo": 2, "speed": 90}]}
#pragma once

#include <map>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/type_info.h"

namespace game {

struct GearDetail {
    int gearNo = 0;
    float speed = 0;
    static void Describe(engine::TypeBuilder<GearDetail>& t) {
        t.Field("gearNo", &GearDetail::gearNo).Field("speed", &GearDetail::speed);
    }
};

class GearBoxSO : public engine::DataAsset {
public:
    int TotalGear() const { return int(_gearDetails.size()); }
    // Each read writes the list into the map first (a later entry of a gear number replaces an
    // earlier one; entries are never removed), then returns it.
    const std::map<int, float>& GearDetailsDict() const;
    // The top speed of a gear. A gear the list does not hold takes the speed of the highest
    // listed gear below it (0 when there is none), so a short gearbox holds its last speed.
    float SpeedOf(int gearNo) const;

    static void Describe(engine::TypeBuilder<GearBoxSO>& t) { t.Field("_gearDetails", &GearBoxSO::_gearDetails); }

private:
    std::vector<GearDetail> _gearDetails;
    mutable std::map<int, float> _gearDetailsDict;
};

}  // namespace game
