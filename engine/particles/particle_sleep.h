// Looping effects that cannot be seen sleep: a paint gate's sprays far down the road, behind the
// camera or beyond its far plane, leave the frame's update list and wait in a coarse grid of the
// ground (cells of the road's plane, x and z) until the camera's view reaches them again (the
// view ends at the far plane, or at the fog's end where the scene fogs). A long
// level with hundreds of sprays then simulates only those in view, and walks only the cells at
// the edge of the view each frame. A system that wakes is filled at once to its steady look.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/runtime/service.h"

namespace engine {

class ParticleSystem;

// What the main camera can see this frame: its view's pyramid, cut at its far plane or the
// fog's end.
struct ParticleSight {
    bool valid = false;  // false: no camera, everything counts as seen
    Vec3 eye{0, 0, 0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float range = 0;  // the far plane's or the fog end's distance
    // The tangents of the view's half angles across and up, and how much a ball's radius widens
    // each side (1 / cos of the angle).
    float tanAcross = 1, tanUp = 1, growAcross = 1, growUp = 1;
    float tanCorner = 1;  // of the cone round the whole view (through its corners)
    // Whether a ball of `radius` about `p` may show on the screen.
    bool Sees(const Vec3& p, float radius) const;
    // How often an effect at `p` needs stepping: every frame in the nearest quarter of the view,
    // every second frame in the next, every fourth beyond.
    int StepEvery(const Vec3& p) const;
    // Whether `p` lies within `share` of the view's range.
    bool Near(const Vec3& p, float share) const;
};

class ParticleSleepService : public RuntimeService {
public:
    void Step(FrameStage stage) override;
    const ParticleSight& Sight() const { return sight_; }

    // The system stops running frame updates until the view reaches it (at `position`, seen
    // within `reach`) or it is woken by hand.
    void Sleep(ParticleSystem& system, const Vec3& position, float reach);
    // Back on the update list; false if it was not asleep.
    bool Wake(ParticleSystem& system);
    size_t Sleeping() const { return sleeping_; }

private:
    struct Sleeper {
        ParticleSystem* system;
        Vec3 position;
        float reach;
    };
    struct Cell {
        std::vector<Sleeper> sleepers;
    };
    static constexpr float kCellSize = 96.0f;
    static uint64_t Key(int64_t cx, int64_t cz);
    static int64_t CellOf(float v);
    void UpdateSight();
    void WakeInView();
    void Remove(Cell& cell, size_t index);

    ParticleSight sight_;
    // Cells stay once made (with their room), so sleeping and waking in a level already seen
    // allocates nothing.
    std::unordered_map<uint64_t, Cell> cells_;
    std::vector<ParticleSystem*> waking_;
    float widestReach_ = 0;  // over every system ever put to sleep
    size_t sleeping_ = 0;
};

}  // namespace engine
