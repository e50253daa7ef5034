// The trigger service's broad phase: a uniform grid of cells hashed by their coordinates, each
// cell listing the volumes whose world bounds touch it.
//
// A level is mostly still volumes (gates, pickups, finish lines, ground) and one or two moving
// ones (the cars), so a volume stays in its cells until it moves to other cells; a query only
// reads the few cells around the moving volume, whatever the size of the level. Volumes too big
// for the grid (a drift zone over half the level) sit in a short list every query reads.
//
// A cell that empties is dropped, so the cells held are those some volume touches now, not every
// cell a car ever drove through; the cells and their lists live in a pool of their own, so a car
// moving on into cells it never touched reuses what the cells it left gave back and the step
// allocates nothing once the level has run a little.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/physics/shapes.h"

namespace engine {

class BroadPhase {
public:
    explicit BroadPhase(float cellSize = 8.0f);

    // Starts over with another cell size, keeping the volumes.
    void SetCellSize(float size);

    // Puts volume `id` (a small dense index) at `bounds`, or moves it there.
    void Update(int id, const Aabb& bounds);
    void Remove(int id);

    // Every volume whose cells touch `bounds`, each once, in a stable order. The caller
    // still tests the bounds or shapes themselves.
    void Query(const Aabb& bounds, std::vector<int>& out);
    // Every volume in the cells the segment origin + t * dir, t in [0, maxDistance], passes
    // through, each once. An endless ray stops where the volumes end.
    void QueryRay(const Vec3& origin, const Vec3& dir, float maxDistance, std::vector<int>& out);

private:
    struct Range {
        int lo[3];
        int hi[3];
        bool operator==(const Range& o) const {
            return lo[0] == o.lo[0] && lo[1] == o.lo[1] && lo[2] == o.lo[2] && hi[0] == o.hi[0] && hi[1] == o.hi[1] &&
                   hi[2] == o.hi[2];
        }
    };
    struct Entry {
        Range range{};
        Aabb bounds{};
        bool present = false;
        bool large = false;
        uint32_t stamp = 0;
    };
    // Cells one volume may cover before it goes to the list of large volumes.
    static constexpr int64_t kMaxCells = 256;

    static uint64_t Key(int x, int y, int z);
    Range RangeOf(const Aabb& b, bool* large) const;
    void Insert(int id);
    void Erase(int id);
    template <class List>
    void Visit(const List& ids, std::vector<int>& out);
    void NextStamp();

    float cellSize_;
    float invCell_;
    using CellList = std::vector<int, PoolAllocator<int>>;
    using CellMap = std::unordered_map<uint64_t, CellList, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                       PoolAllocator<std::pair<const uint64_t, CellList>>>;
    // Declared before the cells, which give their memory back to it when they go.
    BlockPool pool_;
    CellMap cells_{0, std::hash<uint64_t>(), std::equal_to<uint64_t>(), CellMap::allocator_type(&pool_)};
    std::vector<Entry> entries_;
    std::vector<int> large_;
    Aabb extent_{};  // grows to hold every volume ever inserted; bounds endless rays
    bool hasExtent_ = false;
    uint32_t stamp_ = 0;
};

}  // namespace engine
