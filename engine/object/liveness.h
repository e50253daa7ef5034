// Liveness of scene objects and components.
//
// Every object of the runtime takes a slot in one table; destroying it bumps the slot's
// generation. A Ref keeps the slot and the generation it saw, so a reference to a destroyed
// object reads as absent even after its memory is reused (singleton slots are never cleared
// and rely on this).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct ObjectId {
    uint32_t slot = 0;  // 0 is never used: a default ObjectId is the null reference
    uint32_t gen = 0;
    bool operator==(const ObjectId&) const = default;
};

class LivenessTable {
public:
    static ObjectId Register();
    static void Kill(ObjectId id);
    static bool IsAlive(ObjectId id) {
        const auto& gens = Gens();
        return id.slot != 0 && id.slot < gens.size() && gens[id.slot] == id.gen;
    }

private:
    static std::vector<uint32_t>& Gens();
    static std::vector<uint32_t>& FreeSlots();
};

}  // namespace engine
