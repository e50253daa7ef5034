// The trigger service: finds where colliders begin to overlap and calls the "entered" hook of
// the components on both objects; answers ray casts and overlap queries.
//
// There are no rigid bodies and no responses: objects are moved by code (paths, tweens,
// steering), and the service looks at every switched-on collider in the trigger step of each
// frame (after the "before first frame" hooks, before the per-frame hooks).
//
// Contacts:
// - A pair of colliders on two different objects, at least one of them a trigger, "enters" when
//   it begins to overlap: when one moves into the other, when one is switched back on inside
//   the other, or when an object becomes active inside a volume. It enters once until it ends.
// - A pair ends when the two separate or either side is switched off, made inactive or
//   destroyed. Two colliders of the same object never pair; a parent's and a child's do (a
//   pickup's trigger under a moving root is still a pickup).
// - On an entry, every active and enabled component of A's object gets OnTriggerEntered(B),
//   then every one of B's object gets OnTriggerEntered(A), where A is the collider that was
//   switched on first. Entries of one frame run in that order too: by the first collider's
//   switch-on order, then the second's.
// - Hooks may destroy objects, switch colliders off or move things: the entries are collected
//   first, and each call checks again that both colliders are still on (and were not switched
//   off and on in between). So a car that switches its collider off in the hook of its first
//   gate reaches no second gate in the same frame.
//
// Cost: the service watches the colliders' transforms (TransformWatcher), so a frame costs
// what moved, not what stands still; a moved collider is re-filed in the broad phase
// (broad_phase.h) only when it changes cells.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/raycast.h"
#include "engine/physics/shapes.h"
#include "engine/runtime/service.h"

namespace engine {

class Collider;

class PhysicsService final : public RuntimeService, private TransformWatcher {
public:
    void Step(FrameStage stage) override;
    void OnObjectDestroyed(GameObject& obj) override;

    // The nearest collider hit by the ray from `origin` along `direction` (any length) within
    // `maxDistance`, on a layer of `layerMask`. Sees objects where they are now, also when
    // they moved earlier in this frame.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, RaycastHit* hit,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders overlapping the sphere, in switch-on order; returns how many were found.
    int OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                      QueryTriggers triggers = QueryTriggers::Ignore);

    // The trigger step on its own (the frame calls it through Step; benchmarks time it).
    void SimulateTriggers();

    // Edge of the broad phase's cells in metres: about the size of a gate.
    void SetCellSize(float metres) { broad_.SetCellSize(metres); }
    int ColliderCount() const { return int(proxies_.size() - freeSlots_.size()); }
    int OverlapCount() const;  // pairs overlapping now

private:
    friend class Collider;

    // Contacts a collider has room for from its registration (at load): a gate's first contact
    // with the car, or the car among a gate, a pickup and the ground, then allocates nothing.
    static constexpr size_t kPartnerRoom = 8;
    struct Proxy {
        Collider* collider = nullptr;  // null: free slot
        GameObject* object = nullptr;
        WorldShape shape;
        Aabb bounds;
        bool trigger = false;
        bool shapeDirty = false;
        bool pairsDirty = false;
        std::vector<int> partners;  // proxies overlapping this one
    };
    struct PendingEnter {
        Ref<Collider> a, b;
        uint32_t regA = 0, regB = 0;
        uint32_t serialA = 0, serialB = 0;
    };

    void Register(Collider& c);
    void Unregister(Collider& c);
    void MarkShapeDirty(Collider& c);
    void MarkShapeDirty(int proxy);
    void OnTransformMoved(Transform& t) override;

    // Brings shapes and broad phase up to date with the transforms.
    void Sync();
    void UpdatePairs();
    void Dispatch();
    bool Usable(int proxy) const;
    void AddPair(int a, int b);
    void RemovePair(int a, int b);
    void NextMark();
    bool PassesFilter(int proxy, uint32_t layerMask, QueryTriggers triggers) const;

    BroadPhase broad_;
    std::vector<Proxy> proxies_;
    // The switched-on colliders of each watched transform.
    std::unordered_map<const Transform*, std::vector<int>> watched_;
    std::vector<int> freeSlots_;
    std::vector<int> shapeDirty_;
    std::vector<int> pairsDirty_;
    std::vector<int> candidates_;
    std::vector<int> found_;
    std::vector<int> queryCandidates_;  // rays and overlap queries, which hooks may call mid-step
    std::vector<PendingEnter> enters_;
    std::vector<uint32_t> mark_;  // per slot: membership marks of one pair update
    uint32_t markStamp_ = 0;
    uint32_t nextSerial_ = 0;
    bool dispatching_ = false;
};

}  // namespace engine
