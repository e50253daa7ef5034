// Cost of the road path's per-frame queries on a winding, hilly road of 20 or 200 segments of
// 25 m (the argument): what a follower pays every frame (position and rotation), what it pays
// after an edit and what the autoplay's look-ahead pays (nearest distance), and what an edit
// costs (table rebuild, road mesh). The goals on 200 segments: nearest distance at most 1 us,
// position or rotation at most 100 ns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/path/bezier_path.h"
#include "engine/path/road_mesh.h"

namespace {

using engine::BezierPath;
using engine::Vec3;

std::vector<engine::BezierSegment> Road(int segments = 20) {
    std::vector<Vec3> pts;
    for (int i = 0; i <= segments; ++i)
        pts.push_back({18.0f * std::sin(0.7f * float(i)), 6.0f * std::sin(0.45f * float(i)), 25.0f * float(i)});
    return BezierPath::SmoothThrough(pts);
}

// Distances spread over the road in an order that defeats any caching by locality.
float Spread(int i, float length) { return std::fmod(float(i) * 37.913f, length); }

void BM_PositionAtDistance(benchmark::State& state) {
    const BezierPath path(Road(int(state.range(0))));
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(path.PositionAtDistance(Spread(i++, path.Length())));
}
BENCHMARK(BM_PositionAtDistance)->Arg(20)->Arg(200);

void BM_RotationAtDistance(benchmark::State& state) {
    const BezierPath path(Road(int(state.range(0))));
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(path.RotationAtDistance(Spread(i++, path.Length())));
}
BENCHMARK(BM_RotationAtDistance)->Arg(20)->Arg(200);

// Both from one lookup: the follower's step.
void BM_PoseAtDistance(benchmark::State& state) {
    const BezierPath path(Road(int(state.range(0))));
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(path.PoseAtDistance(Spread(i++, path.Length())));
}
BENCHMARK(BM_PoseAtDistance)->Arg(20)->Arg(200);

void BM_ClosestDistanceAlongPath(benchmark::State& state) {
    const BezierPath path(Road(int(state.range(0))));
    // Half on the road (the follower's case), half up to 15 m off it.
    std::vector<Vec3> points;
    for (int i = 0; i < 64; ++i) {
        const float d = Spread(i, path.Length());
        const float off = (i % 2) ? 15.0f * std::sin(float(i)) : 0.0f;
        points.push_back(path.PositionAtDistance(d) + Vec3(off, 0.3f * off, 0));
    }
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(path.ClosestDistanceAlongPath(points[i++ % points.size()]));
}
BENCHMARK(BM_ClosestDistanceAlongPath)->Arg(20)->Arg(200);

void BM_SetSegments(benchmark::State& state) {
    const auto segs = Road(int(state.range(0)));
    BezierPath path;
    for (auto _ : state) {
        path.SetSegments(segs);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetSegments)->Arg(20)->Arg(200);

void BM_BuildRoadMesh(benchmark::State& state) {
    const BezierPath path(Road(int(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(engine::BuildRoadMesh(path).positions.size());
}
BENCHMARK(BM_BuildRoadMesh)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
