#include "engine/object/liveness.h"

namespace engine {

std::vector<uint32_t>& LivenessTable::Gens() {
    static std::vector<uint32_t> gens(1, 0);
    return gens;
}

std::vector<uint32_t>& LivenessTable::FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId LivenessTable::Register() {
    auto& gens = Gens();
    auto& free = FreeSlots();
    if (!free.empty()) {
        const uint32_t slot = free.back();
        free.pop_back();
        return {slot, gens[slot]};
    }
    gens.push_back(1);
    // Room for every slot to come back: killing an object (a gate taken) then allocates nothing.
    free.reserve(gens.capacity());
    return {uint32_t(gens.size() - 1), 1};
}

void LivenessTable::Kill(ObjectId id) {
    auto& gens = Gens();
    if (!IsAlive(id)) return;
    ++gens[id.slot];
    if (gens[id.slot] == 0) gens[id.slot] = 1;  // a wrapped generation must never match an old id of 0
    FreeSlots().push_back(id.slot);
}

}  // namespace engine
