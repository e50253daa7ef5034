// The runtime's own part: making and ending the run, its random numbers and log, and the
// frame. Objects and their hooks are in object_lifecycle.cpp, scene loads in scene_loads.cpp,
// copies of templates and prefabs in instantiate.cpp.
#include "engine/runtime/runtime.h"

#include <cstdio>

#include "engine/trace/trace.h"

namespace engine {

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)), rng_(config_.seed) {
    current_ = this;
    assets_.SetContentDir(config_.contentDir);
    settings_.onSet = [](const std::string& key, int value) {
        if (TraceSink* t = TraceSink::Current()) t->Set(key, value);
    };
    settings_.onWriteError = [this](const std::string& msg) { Log("error", msg); };
    for (const auto& reg : ServiceRegistry::All()) {
        if (services_.size() <= size_t(reg.id)) services_.resize(size_t(reg.id) + 1);
        services_[size_t(reg.id)] = reg.make();
        services_[size_t(reg.id)]->runtime_ = this;
    }
}

Runtime::~Runtime() {
    // Scenes end with the run: every object is destroyed with its hooks, as at an unload.
    for (auto& o : objects_) {
        if (!o || o->transform_.parent_ || o->destroyed_) continue;
        MarkDestroyed(*o);
        destroyQueue_.push_back(o.get());
    }
    RemoveDestroyed();
    objects_.clear();
    services_.clear();
    if (current_ == this) current_ = nullptr;
}

int Runtime::RandomRange(int lo, int hi) {
    if (hi <= lo) return lo;
    // Scaled by hand rather than with std::uniform_int_distribution, whose results differ
    // between standard libraries: the native and web builds draw the same numbers.
    const uint64_t range = uint64_t(int64_t(hi) - int64_t(lo));
    return int(int64_t(lo) + int64_t((uint64_t(rng_()) * range) >> 32));
}

void Runtime::Log(const char* level, const std::string& message) {
    if (TraceSink* t = TraceSink::Current()) t->Log(level, message);
    std::fprintf(stderr, "[%s] %s\n", level, message.c_str());
}

// --- the frame ---

void Runtime::RunStartHooks() {
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        ++creationHooksRun_;  // a start hook is the first showing's work too
        c->OnStart();
    }
    startQueue_.clear();
}

void Runtime::RunUpdates(UpdatePass pass) {
    // Components made during this loop update from the next frame on.
    const size_t n = updatables_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updatables_[i];
        if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
        if (pass == UpdatePass::LateUpdate) {
            c->OnLateUpdate();
        } else {
            c->OnUpdate();
        }
        // Both hooks are Component's empty ones: the type has no per-frame work, ever.
        if (c->emptyUpdate_ && c->emptyLateUpdate_ && updatables_[i] == c) DropFromUpdates(*c);
    }
}

void Runtime::StepServices(FrameStage stage) {
    for (auto& s : services_)
        if (s) s->Step(stage);
}

void Runtime::Frame(float unscaledDelta, double unscaledTimeAtStart) {
    current_ = this;
    if (!firstFrame_) {
        time_.unscaledTime += double(time_.unscaledDeltaTime);
        time_.time += double(time_.deltaTime);
        ++time_.frameCount;
    }
    if (unscaledTimeAtStart >= 0) time_.unscaledTime = unscaledTimeAtStart;
    firstFrame_ = false;
    time_.unscaledDeltaTime = unscaledDelta;
    time_.deltaTime = unscaledDelta * time_.timeScale;
    time_.smoothDeltaTime = time_.frameCount == 0 ? time_.deltaTime
                                                  : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
    if (TraceSink* t = TraceSink::Current()) t->SetClock(time_.frameCount, time_.unscaledTime);

    ApplyPendingLoads();
    input_.BeginFrame(unscaledDelta);
    RunStartHooks();
    StepServices(FrameStage::Triggers);
    RunUpdates(UpdatePass::Update);
    StepServices(FrameStage::Routines);
    StepServices(FrameStage::Tweens);
    RunUpdates(UpdatePass::LateUpdate);
    StepServices(FrameStage::Late);
    RemoveDestroyed();
    if (config_.rendering) StepServices(FrameStage::Render);
}

}  // namespace engine
