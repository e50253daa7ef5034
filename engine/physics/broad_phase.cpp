/*
 * Files volume ids under the grid cells their bounds cover and answers box and ray queries from
 * those cells. Update computes a cell range and, when it differs from the stored one, calls Erase
 * for the old cells and Insert for the new. Each query takes a fresh stamp that Visit writes into
 * the entries it outputs, so a volume listed in several cells comes out once. Queries therefore
 * write shared state and cannot overlap one another.
 */
#include "engine/physics/broad_phase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Cell coordinates are kept within 21 bits each so that three fit in one key; far beyond any
// level (a million cells of 8 m).
constexpr int kCoordLimit = (1 << 20) - 1;

int CellCoord(float v, float inv) {
    // floor, not a cast, which rounds towards zero: -0.5 m with 8 m cells gives cell -1, not 0.
    // Clamping comes before the conversion because an out-of-range float to int is undefined.
    const float c = std::floor(v * inv);
    if (!(c > -float(kCoordLimit))) return -kCoordLimit;  // also NaN
    if (c > float(kCoordLimit)) return kCoordLimit;
    return int(c);
}
}  // namespace

BroadPhase::BroadPhase(float cellSize) : cellSize_(cellSize > 0 ? cellSize : 8.0f), invCell_(1.0f / cellSize_) {}

void BroadPhase::SetCellSize(float size) {
    if (!(size > 0) || size == cellSize_) return;
    cells_.clear();
    large_.clear();
    cellSize_ = size;
    invCell_ = 1.0f / size;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].present) {
            // Stored ranges count in old cells. Without this reset Update could find the range or
            // large flag unchanged, return early and leave the volume out of the emptied lists.
            entries_[i].present = false;
            Update(int(i), entries_[i].bounds);
        }
}

uint64_t BroadPhase::Key(int x, int y, int z) {
    constexpr uint64_t m = (1u << 21) - 1;
    // Masking keeps the low 21 bits of a negative number, so -1 becomes 2097151. Within the
    // coordinate limit no two cells share a key.
    return ((uint64_t(uint32_t(x)) & m) << 42) | ((uint64_t(uint32_t(y)) & m) << 21) | (uint64_t(uint32_t(z)) & m);
}

BroadPhase::Range BroadPhase::RangeOf(const Aabb& b, bool* large) const {
    Range r;
    const float* lo = &b.min.x;
    const float* hi = &b.max.x;
    int64_t count = 1;
    bool bad = false;
    for (int i = 0; i < 3; ++i) {
        // A box of NaNs would clamp to one far cell and look small, so it is sent to the large
        // list instead.
        if (std::isnan(lo[i]) || std::isnan(hi[i])) bad = true;
        r.lo[i] = CellCoord(lo[i], invCell_);
        r.hi[i] = CellCoord(hi[i], invCell_);
        if (r.hi[i] < r.lo[i]) std::swap(r.lo[i], r.hi[i]);
        // Bounds from 1 to 17 m on each axis with 8 m cells cover cells 0 to 2, so 27 in all. Even
        // the full clamped range cubed fits in 64 bits.
        count *= int64_t(r.hi[i]) - r.lo[i] + 1;
    }
    *large = bad || count > kMaxCells;
    return r;
}

void BroadPhase::Update(int id, const Aabb& bounds) {
    if (size_t(id) >= entries_.size()) entries_.resize(size_t(id) + 1);
    Entry& e = entries_[size_t(id)];
    bool large = false;
    const Range r = RangeOf(bounds, &large);
    const Vec3 lo = glm::min(bounds.min, bounds.max), hi = glm::max(bounds.min, bounds.max);
    if (!std::isnan(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) {
        if (!hasExtent_) {
            extent_ = {lo, hi};
            hasExtent_ = true;
        } else {
            extent_.min = glm::min(extent_.min, lo);
            extent_.max = glm::max(extent_.max, hi);
        }
    }
    // Stored even when the cells stay the same, because a wide Query tests these bounds directly.
    e.bounds = bounds;
    // Most moves stay within the same cells (a car crosses a cell in many frames).
    if (e.present && e.large == large && (large || e.range == r)) return;
    // Must run before the new range and flag are stored: Erase finds the old lists through them.
    if (e.present) Erase(id);
    e.range = r;
    e.large = large;
    Insert(id);
}

void BroadPhase::Remove(int id) {
    // A negative id turns into a huge size_t, so it is ignored like an unknown or already removed
    // one.
    if (size_t(id) >= entries_.size() || !entries_[size_t(id)].present) return;
    Erase(id);
}

void BroadPhase::Insert(int id) {
    Entry& e = entries_[size_t(id)];
    e.present = true;
    if (e.large) {
        large_.push_back(id);
        return;
    }
    for (int x = e.range.lo[0]; x <= e.range.hi[0]; ++x)
        for (int y = e.range.lo[1]; y <= e.range.hi[1]; ++y)
            for (int z = e.range.lo[2]; z <= e.range.hi[2]; ++z)
                cells_.try_emplace(Key(x, y, z), CellList(PoolAllocator<int>(&pool_))).first->second.push_back(id);
}

void BroadPhase::Erase(int id) {
    Entry& e = entries_[size_t(id)];
    e.present = false;
    auto drop = [id](auto& v) {
        // Keeps the order of the others, so queries answer in the same order on every run.
        auto it = std::find(v.begin(), v.end(), id);
        if (it != v.end()) v.erase(it);
    };
    if (e.large) {
        drop(large_);
        return;
    }
    for (int x = e.range.lo[0]; x <= e.range.hi[0]; ++x)
        for (int y = e.range.lo[1]; y <= e.range.hi[1]; ++y)
            for (int z = e.range.lo[2]; z <= e.range.hi[2]; ++z) {
                auto it = cells_.find(Key(x, y, z));
                if (it == cells_.end()) continue;
                drop(it->second);
                if (it->second.empty()) cells_.erase(it);
            }
}

void BroadPhase::NextStamp() {
    // Stamp 0 belongs to entries no query has met. After the counter wraps, old stamps could match
    // new ones and hide volumes, so all are reset.
    if (++stamp_ == 0) {
        for (Entry& e : entries_) e.stamp = 0;
        stamp_ = 1;
    }
}

template <class List>
void BroadPhase::Visit(const List& ids, std::vector<int>& out) {
    for (int id : ids) {
        Entry& e = entries_[size_t(id)];
        if (e.stamp == stamp_) continue;
        e.stamp = stamp_;
        out.push_back(id);
    }
}

void BroadPhase::Query(const Aabb& bounds, std::vector<int>& out) {
    out.clear();
    NextStamp();
    Visit(large_, out);
    bool large = false;
    const Range r = RangeOf(bounds, &large);
    if (large) {
        // A query wider than the grid is cheaper as a walk over every volume.
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            // Large volumes already carry the stamp from the Visit above and are not output twice.
            if (!e.present || e.stamp == stamp_ || !e.bounds.Overlaps(bounds)) continue;
            e.stamp = stamp_;
            out.push_back(int(i));
        }
        return;
    }
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
                auto it = cells_.find(Key(x, y, z));
                if (it != cells_.end()) Visit(it->second, out);
            }
}

void BroadPhase::QueryRay(const Vec3& origin, const Vec3& dir, float maxDistance, std::vector<int>& out) {
    out.clear();
    NextStamp();
    Visit(large_, out);
    // The negated test also turns away a NaN distance. Large volumes are already in the output by
    // now.
    if (!hasExtent_ || !(maxDistance >= 0)) return;

    // Clip the segment to the space the volumes fill.
    float t0 = 0, t1 = maxDistance;
    const float* o = &origin.x;
    const float* d = &dir.x;
    const float* lo = &extent_.min.x;
    const float* hi = &extent_.max.x;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return;
            continue;
        }
        // Distances at which the ray meets the two faces on this axis. From x = -10 along +x into
        // an extent of 0 to 40 they are 10 and 50, which cuts an endless ray to that stretch.
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return;
    }

    // Cell walk (Amanatides and Woo): from cell to cell across the nearest boundary.
    const Vec3 p = origin + dir * t0;
    int cell[3], step[3];
    float tMax[3], tDelta[3];
    const float* pp = &p.x;
    for (int i = 0; i < 3; ++i) {
        cell[i] = CellCoord(pp[i], invCell_);
        if (d[i] > 0) {
            step[i] = 1;
            // tMax is the distance to the next boundary on this axis, tDelta the distance between
            // boundaries. At x = 3 with 8 m cells and d = 0.5 they are 10 and 16. Adding t0
            // measures from the origin, as t1 does.
            tMax[i] = t0 + ((float(cell[i]) + 1) * cellSize_ - pp[i]) / d[i];
            tDelta[i] = cellSize_ / d[i];
        } else if (d[i] < 0) {
            step[i] = -1;
            tMax[i] = t0 + (float(cell[i]) * cellSize_ - pp[i]) / d[i];
            tDelta[i] = -cellSize_ / d[i];
        } else {
            step[i] = 0;
            tMax[i] = std::numeric_limits<float>::infinity();
            tDelta[i] = std::numeric_limits<float>::infinity();
        }
    }
    for (int guard = 0; guard < (1 << 20); ++guard) {
        auto it = cells_.find(Key(cell[0], cell[1], cell[2]));
        if (it != cells_.end()) Visit(it->second, out);
        int axis = 0;
        if (tMax[1] < tMax[axis]) axis = 1;
        if (tMax[2] < tMax[axis]) axis = 2;
        // The next boundary lies past the end of the segment, so the cell just visited was the
        // last.
        if (tMax[axis] > t1) break;
        cell[axis] += step[axis];
        tMax[axis] += tDelta[axis];
    }
}

}  // namespace engine
