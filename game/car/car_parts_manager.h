// CarPartsManager: which part is on in each slot of the car, and whether the car's wheels are
// turning. It sits on the car's build object beside CarPaintManager and CarPartSwap; the CarPart
// components two levels below keep its table (a part registers itself when switched on and
// leaves when switched off), and the wheel sets read IsWheelRotating when they are first
// switched on, so a set that arrives mid-drive turns at once.
//
// The table is a small flat list with room for every slot, so swapping parts mid-level adds and
// removes entries without allocating.
#pragma once

#include <utility>
#include <vector>

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/parts/part_name.h"

namespace game {

class CarPartsManager : public engine::Component {
public:
    using ActivePartEntry = std::pair<const CarPartNameSO*, engine::Ref<engine::GameObject>>;

    CarPartsManager() {
        SkipFrameUpdates();
        activeParts_.reserve(16);
    }

    // For each slot that has a part on, that part's object.
    const std::vector<ActivePartEntry>& ActivePartsDict() const { return activeParts_; }
    // The part on in `slot`, or null.
    engine::GameObject* ActivePart(const CarPartNameSO* slot) const;
    // Called by CarPart: `part` is now the slot's part, replacing any earlier entry; removing
    // drops the slot's entry whatever object it names.
    void SetActivePart(const CarPartNameSO* slot, engine::GameObject* part);
    void RemoveActivePart(const CarPartNameSO* slot);

    bool IsWheelRotating() const { return isWheelRotating_; }
    void SetIsWheelRotating(bool rotating) { isWheelRotating_ = rotating; }

    static void Describe(engine::TypeBuilder<CarPartsManager>&) {}

private:
    std::vector<ActivePartEntry> activeParts_;
    bool isWheelRotating_ = false;
};

}  // namespace game
