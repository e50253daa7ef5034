// The routine service: keeps the started routines in start order, counts their waits and resumes
// them in the Routines stage; ends them with their component or its object.
#include "engine/routine/routine.h"

#include <algorithm>
#include <new>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

// Absorbs the error of adding float deltas: 50 frames of 0.02f add up to 0.99999998.
constexpr double kWaitEpsilon = 1e-5;

// Coroutine frames by size class (multiples of 64 bytes up to 4 KiB). A freed frame goes on its
// class's list and is handed out again, so a game that keeps starting the same routines stops
// allocating after the first of each. Main thread only, like every routine.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free[kClasses] = {};

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeBlock* b = g_free[c]) {
        g_free[c] = b->next;
        return b;
    }
    return ::operator new(c * kGrain);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_free[c];
    g_free[c] = b;
}

void Routine::promise_type::BeginWait(WaitKind k, float s) noexcept {
    wait = k;
    seconds = s;
    waited = 0;
    waitFrame = service ? service->CurrentFrame() : 0;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// --- the service ---

RoutineService::~RoutineService() {
    for (auto& h : routines_)
        if (h) h.destroy();
}

int64_t RoutineService::CurrentFrame() const { return runtime_ ? runtime_->GetTime().frameCount : 0; }

RoutineId RoutineService::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner.IsActiveAndEnabled()) {
        h.destroy();
        return {};
    }
    auto& p = h.promise();
    p.service = this;
    p.owner = owner.Id();
    p.ownerObject = owner.gameObject().Id();
    p.serial = nextSerial_++;
    const RoutineId id{p.serial};
    routines_.push_back(h);
    ResumeAt(routines_.size() - 1);
    return id;
}

void RoutineService::ResumeAt(size_t i) {
    Routine::Handle h = routines_[i];
    auto& p = h.promise();
    p.wait = Routine::WaitKind::None;
    p.resuming = true;
    h.resume();
    // The step may have started routines: routines_ can have grown, so index again.
    p.resuming = false;
    if (h.done() || p.cancelled || !LivenessTable::IsAlive(p.owner)) EndAt(i);
}

void RoutineService::EndAt(size_t i) {
    Routine::Handle h = routines_[i];
    if (!h) return;
    if (h.promise().resuming) {
        // Destroying the frame that is running now would pull the stack from under it.
        h.promise().cancelled = true;
        return;
    }
    routines_[i] = nullptr;
    h.destroy();
}

void RoutineService::Stop(RoutineId id) {
    if (!id) return;
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i] && routines_[i].promise().serial == id.serial) EndAt(i);
}

void RoutineService::StopAll(const Component& owner) {
    const ObjectId oid = owner.Id();
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i] && routines_[i].promise().owner == oid) EndAt(i);
}

bool RoutineService::IsRunning(RoutineId id) const {
    if (!id) return false;
    for (const auto& h : routines_)
        if (h && h.promise().serial == id.serial && !h.promise().cancelled) return true;
    return false;
}

size_t RoutineService::Count() const {
    size_t n = 0;
    for (const auto& h : routines_)
        if (h && !h.promise().cancelled) ++n;
    return n;
}

void RoutineService::OnObjectDeactivated(GameObject& obj) {
    const ObjectId oid = obj.Id();
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i] && routines_[i].promise().ownerObject == oid) EndAt(i);
}

void RoutineService::OnObjectDestroyed(GameObject& obj) { OnObjectDeactivated(obj); }

void RoutineService::Step(FrameStage stage) {
    if (stage != FrameStage::Routines) return;
    const Time& t = runtime_->GetTime();
    const int64_t frame = t.frameCount;
    const double dt = double(t.deltaTime);
    // Routines started during this loop wait from this frame on; they sit past `n`.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i];
        if (!h) continue;
        auto& p = h.promise();
        if (!LivenessTable::IsAlive(p.owner)) {
            // Its component was destroyed on its own (the object's end is reported to us).
            EndAt(i);
            continue;
        }
        if (p.waitFrame >= frame) continue;
        if (p.wait == Routine::WaitKind::Seconds) {
            p.waited += dt;
            if (p.waited + kWaitEpsilon < double(p.seconds)) continue;
        }
        ResumeAt(i);
    }
    Compact();
}

void RoutineService::Compact() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](Routine::Handle h) { return !h; }),
                    routines_.end());
}

TUNERUN_REGISTER_SERVICE(RoutineService);

// --- helpers ---

RoutineId StartRoutine(Component& owner, Routine routine) {
    return owner.runtime().Get<RoutineService>().Start(owner, std::move(routine));
}

void StopRoutine(Component& owner, RoutineId id) { owner.runtime().Get<RoutineService>().Stop(id); }

void StopAllRoutines(Component& owner) { owner.runtime().Get<RoutineService>().StopAll(owner); }

}  // namespace engine
