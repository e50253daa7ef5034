#include "engine/physics/physics_service.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"

namespace engine {

namespace {
// Order inside a partner list does not matter (entries are sorted before they run).
void SwapErase(std::vector<int>& v, int x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}
}  // namespace

// --- colliders coming and going ---

void PhysicsService::Register(Collider& c) {
    if (c.proxy_ >= 0) return;
    if (c.serial_ == 0) c.serial_ = ++nextSerial_;
    ++c.registration_;
    int i;
    if (!freeSlots_.empty()) {
        i = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        i = int(proxies_.size());
        proxies_.emplace_back();
        // Room for every slot to be freed, so that taking a gate out allocates nothing.
        freeSlots_.reserve(proxies_.capacity());
    }
    Proxy& p = proxies_[size_t(i)];
    if (p.partners.capacity() < kPartnerRoom) p.partners.reserve(kPartnerRoom);
    p.collider = &c;
    p.object = &c.gameObject();
    p.partners.clear();
    Transform& t = p.object->transform();
    std::vector<int>& onT = watched_[&t];
    if (onT.empty()) t.SetWatcher(this);
    onT.push_back(i);
    c.proxy_ = i;
    // The shape is built at the next step, so values set right after AddComponent count.
    MarkShapeDirty(i);
}

void PhysicsService::Unregister(Collider& c) {
    const int i = c.proxy_;
    if (i < 0) return;
    c.proxy_ = -1;
    Proxy& p = proxies_[size_t(i)];
    for (int other : p.partners) SwapErase(proxies_[size_t(other)].partners, i);
    broad_.Remove(i);
    Transform& t = p.object->transform();
    auto w = watched_.find(&t);
    if (w != watched_.end()) {
        w->second.erase(std::find(w->second.begin(), w->second.end(), i));
        if (w->second.empty()) {
            t.SetWatcher(nullptr);
            // A live object keeps its entry: the car switches its collider off at every gate and
            // on again 0.3 s later, and the entry is there for it without an allocation.
            if (!p.object->IsAlive()) watched_.erase(w);
        }
    }
    // The slot keeps its partner list's memory for the collider that takes it next.
    std::vector<int> partners = std::move(p.partners);
    partners.clear();
    p = Proxy{};
    p.partners = std::move(partners);
    freeSlots_.push_back(i);
}

void PhysicsService::OnObjectDestroyed(GameObject& obj) {
    // The object is absent from now on, though its colliders' OnDisabled only runs at the
    // removal step: take them out at once so no ray or query meets them meanwhile.
    for (const auto& comp : obj.Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) Unregister(*c);
    // The entry an earlier switch-off left, which no new object may find at this address.
    auto w = watched_.find(&obj.transform());
    if (w != watched_.end() && w->second.empty()) watched_.erase(w);
}

void PhysicsService::MarkShapeDirty(Collider& c) {
    if (c.proxy_ >= 0) MarkShapeDirty(c.proxy_);
}

void PhysicsService::MarkShapeDirty(int i) {
    Proxy& p = proxies_[size_t(i)];
    if (p.shapeDirty) return;
    p.shapeDirty = true;
    shapeDirty_.push_back(i);
}

void PhysicsService::OnTransformMoved(Transform& t) {
    // Told once per move until the shape is rebuilt, which reads the world values again.
    auto w = watched_.find(&t);
    if (w == watched_.end()) return;
    for (int i : w->second) MarkShapeDirty(i);
}

bool PhysicsService::Usable(int i) const {
    const Proxy& p = proxies_[size_t(i)];
    return p.collider && p.collider->IsActiveAndEnabled();
}

// --- the step ---

void PhysicsService::Step(FrameStage stage) {
    if (stage == FrameStage::Triggers) SimulateTriggers();
}

void PhysicsService::SimulateTriggers() {
    if (dispatching_) return;  // a hook cannot run the step again
    Sync();
    UpdatePairs();
    Dispatch();
}

void PhysicsService::Sync() {
    // Rebuilding a shape reads its transform's world values, which arms the watcher again.
    for (size_t k = 0; k < shapeDirty_.size(); ++k) {
        const int i = shapeDirty_[k];
        Proxy& p = proxies_[size_t(i)];
        if (!p.collider || !p.shapeDirty) continue;
        p.shapeDirty = false;
        p.shape = p.collider->ComputeWorldShape();
        p.bounds = p.shape.Bounds();
        p.trigger = p.collider->IsTrigger();
        broad_.Update(i, p.bounds);
        if (!p.pairsDirty) {
            p.pairsDirty = true;
            pairsDirty_.push_back(i);
        }
    }
    shapeDirty_.clear();
}

void PhysicsService::AddPair(int a, int b) {
    proxies_[size_t(a)].partners.push_back(b);
    proxies_[size_t(b)].partners.push_back(a);
}

void PhysicsService::RemovePair(int a, int b) {
    SwapErase(proxies_[size_t(a)].partners, b);
    SwapErase(proxies_[size_t(b)].partners, a);
}

void PhysicsService::NextMark() {
    if (mark_.size() < proxies_.size()) mark_.resize(proxies_.size(), 0);
    if (++markStamp_ == 0) {
        std::fill(mark_.begin(), mark_.end(), 0);
        markStamp_ = 1;
    }
}

void PhysicsService::UpdatePairs() {
    enters_.clear();
    // Every shape is current before any pair is tested, so two colliders that both moved
    // agree on their pair whichever of them is looked at first.
    for (size_t k = 0; k < pairsDirty_.size(); ++k) {
        const int i = pairsDirty_[k];
        Proxy& p = proxies_[size_t(i)];
        if (!p.collider || !p.pairsDirty) continue;
        p.pairsDirty = false;

        found_.clear();
        if (Usable(i)) {
            broad_.Query(p.bounds, candidates_);
            for (int c : candidates_) {
                if (c == i) continue;
                const Proxy& q = proxies_[size_t(c)];
                if (!q.collider || q.object == p.object || !(p.trigger || q.trigger)) continue;
                if (!p.bounds.Overlaps(q.bounds) || !Usable(c)) continue;
                // The same argument order whichever side moved, so both agree to the last bit.
                const bool hit = i < c ? Overlap(p.shape, q.shape) : Overlap(q.shape, p.shape);
                if (hit) found_.push_back(c);
            }
        }
        // Ends first, then beginnings. Marks instead of searches: a ground slab under a row of
        // gates pairs with every one of them.
        NextMark();
        for (int c : found_) mark_[size_t(c)] = markStamp_;
        for (size_t j = p.partners.size(); j-- > 0;) {
            const int other = p.partners[j];
            if (mark_[size_t(other)] != markStamp_) RemovePair(i, other);
        }
        NextMark();
        for (int other : p.partners) mark_[size_t(other)] = markStamp_;
        for (int c : found_) {
            if (mark_[size_t(c)] == markStamp_) continue;
            AddPair(i, c);
            Collider* a = p.collider;
            Collider* b = proxies_[size_t(c)].collider;
            if (b->serial_ < a->serial_) std::swap(a, b);
            enters_.push_back({a, b, a->registration_, b->registration_, a->serial_, b->serial_});
        }
    }
    pairsDirty_.clear();
    // A pair begins once, so no two entries share both serials: a plain sort gives the one order
    // (and, unlike a stable sort, needs no buffer).
    std::sort(enters_.begin(), enters_.end(), [](const PendingEnter& x, const PendingEnter& y) {
        return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
    });
}

void PhysicsService::Dispatch() {
    if (enters_.empty()) return;
    dispatching_ = true;
    std::vector<PendingEnter> enters;
    enters.swap(enters_);
    for (const PendingEnter& e : enters) {
        auto stillOn = [&e] {
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            return a && b && a->registration_ == e.regA && b->registration_ == e.regB && a->proxy_ >= 0 &&
                   b->proxy_ >= 0 && a->IsActiveAndEnabled() && b->IsActiveAndEnabled();
        };
        auto send = [&stillOn](GameObject& obj, const Ref<Collider>& other) {
            // Components added by a hook here get no call for this entry.
            const size_t n = obj.Components().size();
            for (size_t k = 0; k < n && k < obj.Components().size(); ++k) {
                if (!stillOn()) return;
                Component* comp = obj.Components()[k].get();
                if (comp->IsActiveAndEnabled()) comp->OnTriggerEntered(*other.Get());
            }
        };
        if (!stillOn()) continue;
        send(e.a.Get()->gameObject(), e.b);
        if (!stillOn()) continue;
        send(e.b.Get()->gameObject(), e.a);
    }
    enters.clear();
    enters_.swap(enters);  // keeps the capacity for the next frame
    dispatching_ = false;
}

int PhysicsService::OverlapCount() const {
    size_t n = 0;
    for (const Proxy& p : proxies_) n += p.partners.size();
    return int(n / 2);
}

// --- queries ---

bool PhysicsService::PassesFilter(int i, uint32_t layerMask, QueryTriggers triggers) const {
    const Proxy& p = proxies_[size_t(i)];
    if (!Usable(i)) return false;
    if (p.trigger && triggers == QueryTriggers::Ignore) return false;
    return (LayerBit(p.object->Layer()) & layerMask) != 0;
}

bool PhysicsService::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                             RaycastHit* hit, QueryTriggers triggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance >= 0) || std::isnan(origin.x + origin.y + origin.z)) return false;
    const Vec3 dir = direction / len;
    Sync();
    std::vector<int>& candidates = queryCandidates_;
    broad_.QueryRay(origin, dir, maxDistance, candidates);
    float best = std::numeric_limits<float>::infinity();
    int bestProxy = -1;
    Vec3 bestNormal{0, 0, 0};
    for (int c : candidates) {
        if (!PassesFilter(c, layerMask, triggers)) continue;
        float t;
        Vec3 n;
        if (!RaycastShape(proxies_[size_t(c)].shape, origin, dir, std::min(maxDistance, best), &t, &n)) continue;
        const bool nearer = t < best || (t == best && proxies_[size_t(c)].collider->serial_ <
                                                          proxies_[size_t(bestProxy)].collider->serial_);
        if (!nearer) continue;
        best = t;
        bestProxy = c;
        bestNormal = n;
    }
    if (bestProxy < 0) return false;
    if (hit) {
        hit->distance = best;
        hit->point = origin + dir * best;
        hit->normal = bestNormal;
        hit->collider = proxies_[size_t(bestProxy)].collider;
    }
    return true;
}

int PhysicsService::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                                  QueryTriggers triggers) {
    out.clear();
    if (!(radius >= 0)) return 0;
    Sync();
    const WorldShape s = WorldShape::Sphere(center, radius);
    const Aabb b = s.Bounds();
    std::vector<int>& candidates = queryCandidates_;
    broad_.Query(b, candidates);
    for (int c : candidates) {
        const Proxy& p = proxies_[size_t(c)];
        if (!PassesFilter(c, layerMask, triggers) || !p.bounds.Overlaps(b) || !Overlap(s, p.shape)) continue;
        out.push_back(p.collider);
    }
    std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
    return int(out.size());
}

TUNERUN_REGISTER_SERVICE(PhysicsService);

}  // namespace engine
