// Timed routines: coroutines owned by a component that run across frames.
//
//   engine::Routine Blink(int times) {
//       for (int i = 0; i < times; ++i) {
//           co_await engine::WaitSeconds(0.2f);   // scaled game time
//           ...
//       }
//   }
//   engine::StartRoutine(*this, Blink(3));
//
// Starting runs the routine at once, inside the caller, up to its first co_await. From then on
// the routine service resumes it in the Routines stage of the frame (after OnUpdate, before the
// tweens) in which its wait is over, routines in the order they were started.
//
// A wait of S seconds started in frame k is over in the first later frame j for which the
// scaled deltas of frames k+1..j add up to S (less 1e-5, which absorbs float sums): at a steady
// 60 frames per second a 1 s wait started in frame k resumes in frame k+60. The delta of the
// frame that started the wait never counts, so every wait, even of 0 s, lasts at least until
// the next frame; a time scale of 0 freezes it.
//
// A routine ends when it returns, when its component is destroyed, or when its component's
// object is destroyed or stops being active in the hierarchy. A routine that deactivates its own
// object goes on until its next co_await and ends there. Switching only the component off does
// not end its routines. A start on a component that is not active and enabled (its object, or an
// ancestor, switched off; the component switched off or destroyed) is dropped: the coroutine is
// destroyed without running a step.
//
// Memory: a coroutine frame is taken from a pool of size classes when the routine is made and
// goes back when it ends, so once a routine of a size has run, making another allocates
// nothing; waits never allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/coro.h"
#include "engine/object/liveness.h"
#include "engine/runtime/service.h"

namespace engine {

class RoutineService;

// co_await WaitSeconds(s): resume once s seconds of scaled game time have passed.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
};
// co_await NextFrame(): resume in the Routines stage of the next frame.
struct NextFrame {};

// Names a started routine, for StopRoutine. A dropped start gives an empty id.
struct RoutineId {
    uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class WaitKind : uint8_t { None, Seconds, NextFrame };

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // A routine has nobody to report to; an escaping exception is a bug in it.
        void unhandled_exception() { std::terminate(); }

        struct Awaiter {
            promise_type* promise;
            WaitKind kind;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) noexcept { promise->BeginWait(kind, seconds); }
            void await_resume() const noexcept {}
        };
        // Only the routine service's waits can be awaited: anything else would suspend the
        // routine with nobody to resume it.
        Awaiter await_transform(WaitSeconds w) noexcept { return {this, WaitKind::Seconds, w.seconds}; }
        Awaiter await_transform(NextFrame) noexcept { return {this, WaitKind::NextFrame, 0.0f}; }

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;

        void BeginWait(WaitKind k, float s) noexcept;

        // Kept by the service.
        RoutineService* service = nullptr;
        ObjectId owner{};        // the component
        ObjectId ownerObject{};  // its scene object
        uint64_t serial = 0;
        int64_t waitFrame = 0;   // the frame in which the current wait began
        double waited = 0;       // scaled seconds counted towards the current wait
        float seconds = 0;
        WaitKind wait = WaitKind::None;
        bool resuming = false;   // inside its own step: cannot be destroyed now
        bool cancelled = false;  // ends at its next suspension
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is destroyed without running.
    ~Routine();

    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_ = nullptr;
};

class RoutineService final : public RuntimeService {
public:
    ~RoutineService() override;

    RoutineId Start(Component& owner, Routine routine);
    // Ends one routine (a routine that stops itself ends at its next co_await).
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineId id) const;
    // Routines started and not yet ended (tests).
    size_t Count() const;

    int64_t CurrentFrame() const;

    void Step(FrameStage stage) override;
    void OnObjectDeactivated(GameObject& obj) override;
    void OnObjectDestroyed(GameObject& obj) override;

private:
    void EndAt(size_t i);
    void ResumeAt(size_t i);
    void Compact();

    // In start order; null where a routine ended. Indices stay put between compactions, which
    // only the Routines stage does, after its loop.
    std::vector<Routine::Handle> routines_;
    uint64_t nextSerial_ = 1;
};

// The routine helpers components use: StartRoutine(*this, MyRoutine(args)).
RoutineId StartRoutine(Component& owner, Routine routine);
void StopRoutine(Component& owner, RoutineId id);
void StopAllRoutines(Component& owner);

}  // namespace engine
