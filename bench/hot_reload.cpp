// --hot-reload as a designer uses it: the memory a reload keeps after it, and what watching the
// content folder costs while the level plays.
//
// BM_HotReloadMemory saves the first level's scene file again and again under a running game (a
// copy of content/), each save reloading the level, and reports the heap in use (glibc's
// mallinfo2) after the first reloads and after the last: the goal is no growth, the old level's
// assets and prefab templates freed with it. BM_HotReloadWatch plays a second of the level with
// `range(0)` unrelated JSON files in the content folder: the goal is the same time with 20,000
// of them as with none.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/game_run.h"
#include "support/temp_content.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 4;
const char* kLevelFile = "scenes/level_01.json";

struct ReloadingRun {
    testsupport::TempDir dir;
    std::unique_ptr<engine::GameRun> run;
    std::string content;

    explicit ReloadingRun(int unrelatedFiles) {
        content = dir.Path() + "/content";
        fs::copy(fs::path(TUNERUN_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        // Files of a designer's working folder that no scene uses: notes, exports, backups.
        fs::create_directories(content + "/exports");
        for (int i = 0; i < unrelatedFiles; ++i)
            std::ofstream(content + "/exports/take_" + std::to_string(i) + ".json") << "{}";
        engine::RunOptions o;
        o.headless = true;
        o.hotReload = true;
        o.level = kLevel;
        o.contentDir = content;
        o.dataDir = dir.Path() + "/data";
        run = std::make_unique<engine::GameRun>(o);
        std::string error;
        int code = 0;
        if (!run->Setup(&error, &code)) run.reset();
    }
    bool Frames(int n) {
        for (int i = 0; i < n; ++i)
            if (!run->Step(run->FrameDelta())) return false;
        return true;
    }
    // Saves the level file again, one byte longer or shorter, so that the look at the files sees it.
    void SaveLevel(int n) {
        const std::string path = content + "/" + kLevelFile;
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (n % 2) text += ' ';
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
};

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_HotReloadMemory(benchmark::State& state) {
    const int reloads = int(state.range(0));
    for (auto _ : state) {
        ReloadingRun r(0);
        if (!r.run) return state.SkipWithError("the level does not load");
        // A reload is seen at the next look (every 0.2 s) and applied at the frame after it.
        const int framesPerReload = 20;
        size_t early = 0;
        int reloaded = 0;  // the level's road is a new object after each reload that took
        constexpr int kSettle = 5;  // the first reloads fill caches that stay (fonts, the store)
        for (int i = 0; i < reloads; ++i) {
            const engine::GameObject* before = r.run->GetRuntime().FindObject("Road");
            const engine::ObjectId id = before ? before->Id() : engine::ObjectId{};
            r.SaveLevel(i);
            if (!r.Frames(framesPerReload)) return state.SkipWithError("the run stopped");
            const engine::GameObject* after = r.run->GetRuntime().FindObject("Road");
            reloaded += after && !(after->Id() == id);
            if (i + 1 == kSettle) early = HeapInUse();
        }
        if (reloaded != reloads) return state.SkipWithError("a save did not reload the level");
        const size_t late = HeapInUse();
        state.counters["heap_after_5_MB"] = double(early) / 1e6;
        state.counters["heap_after_all_MB"] = double(late) / 1e6;
        state.counters["KB_per_reload"] = (double(late) - double(early)) / 1e3 / double(reloads - kSettle);
    }
}
BENCHMARK(BM_HotReloadMemory)->Arg(100)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HotReloadWatch(benchmark::State& state) {
    ReloadingRun r(int(state.range(0)));
    if (!r.run) return state.SkipWithError("the level does not load");
    for (auto _ : state)
        if (!r.Frames(60)) return state.SkipWithError("the run stopped");
    state.counters["files"] = double(state.range(0));
}
BENCHMARK(BM_HotReloadWatch)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
