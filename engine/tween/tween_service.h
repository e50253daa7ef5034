// The tween service of a run: the storage behind the handles of tween.h and the per-frame step
// that advances every tween in creation order and writes its property.
//
// Live tweens sit in one packed array of 64-byte records in creation order, with a
// slot table (free list, generations) beside it for handles, callbacks and the wider values of
// vector and rotation tweens. Once the arrays have grown, starting a tween allocates nothing;
// the callback is an engine::Action, whose captures are kept inline.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/liveness.h"
#include "engine/runtime/service.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenService final : public RuntimeService {
public:
    enum class Prop : uint8_t {
        Position,
        LocalPosition,
        LocalPositionAxis,
        LocalRotation,
        LocalScale,
        LocalScaleAxis,
        Float,       // through the getter/setter pair
        FloatValue,  // a float in memory
    };

    TweenService();

    // What the Tween functions build on. `object` is the GameObject of transform tweens, the
    // context of a getter/setter pair, or the float itself.
    TweenHandle StartScalar(Prop prop, ObjectId target, void* object, int axis, float to, float duration);
    TweenHandle StartVector(Prop prop, ObjectId target, GameObject* object, const Vec3& to, float duration);
    TweenHandle StartFloat(ObjectId target, FloatGetter get, FloatSetter set, void* context, float to,
                           float duration);

    int KillTarget(ObjectId target);
    // Live tweens (tests and tools).
    size_t Count() const;
    uint32_t Epoch() const { return epoch_; }

    void Step(FrameStage stage) override;

private:
    friend class TweenHandle;

    enum Flags : uint8_t {
        kDead = 1,      // killed, completed or moved away: skipped and dropped
        kPlaying = 2,   // the delay is over and the from-value was read
        kFresh = 4,     // made in the frame given by its slot's bornFrame
        kUnscaled = 8,
        kBackAndForth = 16,
    };

    // The part of a tween the step reads every frame, in creation order; one cache line.
    struct Hot {
        // Before it plays: seconds, from minus the delay up to 0. Playing: how far into the
        // current loop, in loops (0 to 1); it may sit a hair below 0 after a loop's end, so
        // that rounding never adds up over endless loops.
        double clock = 0;
        float invDuration = 0;  // 1 / duration; 0 for a tween of no duration
        int32_t loops = 1;      // negative: endless
        int32_t loop = 0;       // the loop playing now (endless: only its parity is kept)
        uint32_t slot = 0;
        ObjectId target{};
        void* object = nullptr;
        FloatSetter set = nullptr;
        float from = 0, to = 0;  // scalar properties
        Prop prop = Prop::Float;
        Ease ease = kDefaultEase;
        uint8_t flags = 0;
        uint8_t axis = 0;
    };
    static_assert(sizeof(void*) != 8 || sizeof(Hot) == 64);

    // The rest, by handle slot; slots never move, so handles and callbacks stay put.
    struct Slot {
        uint32_t gen = 1;
        uint32_t dense = kNone;  // index into hot_, kNone when the slot is free
        uint32_t nextFree = kNone;
        int64_t bornFrame = 0;
        FloatGetter get = nullptr;
        Vec3 from3{0, 0, 0}, to3{0, 0, 0};  // vectors; the Euler angles of a rotation
        Quat fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
        Action onComplete;
    };
    static constexpr uint32_t kNone = 0xffffffffu;

    TweenHandle Add(Prop prop, ObjectId target, void* object, float duration);
    Hot* Find(uint32_t slot, uint32_t gen);
    void Release(uint32_t denseIndex);  // frees the slot; the record becomes a tombstone
    void StartPlaying(uint32_t i);
    // Moves a playing tween's clock on to the next loop when it reached the end of one.
    static void CrossLoops(Hot& h);
    // The eased progress of a playing tween within its current loop.
    static float Progress(const Hot& h);
    void Write(const Hot& h, float e) const;
    void WriteEnd(const Hot& h, bool atTarget) const;
    // Advances one record; false when it ended (the record is then released and `done` holds
    // the callback to run, if it completed).
    bool Advance(uint32_t i, int64_t frame, double dt, Action& done);
    void MoveRecord(size_t from, size_t to);

    std::vector<Hot> hot_;
    std::vector<Slot> slots_;
    uint32_t freeHead_ = kNone;
    uint32_t epoch_;
};

}  // namespace engine
