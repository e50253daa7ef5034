// Sorting and merging the frame's items into draw ops (no GL here).
#include "engine/render/draw_plan.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/mesh.h"

namespace engine::render_detail {

namespace {

// A float's bits as an unsigned number that sorts as the float does.
uint32_t SortableBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return (u & 0x80000000u) ? ~u : u | 0x80000000u;
}

// A number that sorts the farthest depth first and equal depths by `order`: what a stable sort
// by depth gives, from std::sort, which (unlike std::stable_sort) takes no buffer of its own.
uint64_t FarthestFirst(float depth, uint32_t order) { return uint64_t(~SortableBits(depth)) << 32 | order; }

auto Key(const MeshItem& a) {
    // Items that must keep their own blocks are told apart by the blocks' addresses.
    const uintptr_t w = a.shareable ? 0 : uintptr_t(a.whole), s = a.shareable ? 0 : uintptr_t(a.slot);
    return std::make_tuple(uintptr_t(a.program), a.material->Id(), a.mesh->Id(), a.indexStart, a.indexCount, w, s);
}

}  // namespace

const PropertyValue* LookupProperty(PropertyId id, PropertyType type, const PropertySet* slot,
                                    const PropertySet* whole, const PropertySet& material) {
    for (const PropertySet* set : {slot, whole, &material}) {
        if (!set) continue;
        const PropertyValue* v = set->Find(id);
        if (v && v->type == type) return v;
    }
    return nullptr;
}

void DrawPlan::PushInstance(const MeshItem& it) {
    InstanceData d;
    std::memcpy(d.world, glm::value_ptr(it.world), sizeof d.world);
    std::memcpy(d.color, glm::value_ptr(it.color), sizeof d.color);
    instances_.push_back(d);
}

void DrawPlan::AddWorldDraw(const Texture* texture, BlendMode blend, uint32_t count) {
    if (count == 0) return;
    DrawOp* last = ops_.empty() ? nullptr : &ops_.back();
    if (last && last->kind == DrawOp::World && last->texture == texture) {
        last->count += int(count);
        return;
    }
    DrawOp op;
    op.kind = DrawOp::World;
    op.texture = texture;
    op.blend = blend;
    op.first = uint32_t(stream_.size() / 4) - count;
    op.count = int(count);
    ops_.push_back(op);
}

void DrawPlan::PushWorldQuad(const StreamQuad& q) {
    stream_.insert(stream_.end(), q.v, q.v + 4);
    AddWorldDraw(q.texture, q.blend, 1);
}

void DrawPlan::AddGroupEntries(const FrameItems& items, uint32_t index) {
    const QuadGroup& g = items.groups[index];
    constexpr float kFar = std::numeric_limits<float>::infinity();
    // A mesh at the depth of some of the quads and nearer than others cuts; a quad at the very
    // depth of the mesh goes after it, as a tie of single items does.
    auto cuts = std::partition_point(cuts_.begin(), cuts_.end(), [&](float d) { return d >= g.farthest; });
    if (cuts == cuts_.end() || *cuts < g.nearest) {
        transparentOrder_.push_back({TransparentEntry::Group, index, g.depth, -kFar, kFar});
        return;
    }
    const float* depth = items.groupDepths.data() + g.firstQuad;
    float farther = kFar;
    for (;; ++cuts) {
        const bool last = cuts == cuts_.end() || *cuts < g.nearest;
        const float nearer = last ? -kFar : *cuts;
        float sum = 0;
        uint32_t n = 0;
        for (uint32_t i = 0; i < g.quadCount; ++i)
            if (depth[i] > nearer && depth[i] <= farther) sum += depth[i], ++n;
        if (n) transparentOrder_.push_back({TransparentEntry::Group, index, sum / float(n), nearer, farther});
        if (last) break;
        farther = nearer;
    }
}

void DrawPlan::PushGroup(const FrameItems& items, const QuadGroup& g, float nearer, float farther) {
    const StreamVertex* v = items.groupVertices.data() + size_t(g.firstQuad) * 4;
    const float* depth = items.groupDepths.data() + g.firstQuad;
    const bool whole = nearer < g.nearest && farther >= g.farthest;
    uint32_t count = 0;
    if (!g.backToFront && whole) {
        stream_.insert(stream_.end(), v, v + size_t(g.quadCount) * 4);
        count = g.quadCount;
    } else if (!g.backToFront) {
        for (uint32_t i = 0; i < g.quadCount; ++i) {
            if (depth[i] <= nearer || depth[i] > farther) continue;
            stream_.insert(stream_.end(), v + size_t(i) * 4, v + size_t(i) * 4 + 4);
            ++count;
        }
    } else {
        groupOrder_.clear();
        for (uint32_t i = 0; i < g.quadCount; ++i)
            if (depth[i] > nearer && depth[i] <= farther) groupOrder_.push_back(FarthestFirst(depth[i], i));
        std::sort(groupOrder_.begin(), groupOrder_.end());
        for (uint64_t k : groupOrder_) {
            const StreamVertex* q = v + size_t(uint32_t(k)) * 4;
            stream_.insert(stream_.end(), q, q + 4);
        }
        count = uint32_t(groupOrder_.size());
    }
    AddWorldDraw(g.texture, g.blend, count);
}

void DrawPlan::Build(const FrameItems& items) {
    const std::vector<MeshItem>& opaque = items.opaque;
    const std::vector<MeshItem>& transparentMeshes = items.transparentMeshes;
    const std::vector<StreamQuad>& worldQuads = items.worldQuads;
    ops_.clear();
    instances_.clear();
    stream_.clear();
    // Opaque: sort, then lay out the instance data in draw order, one run per equal key.
    order_.resize(opaque.size());
    for (uint32_t i = 0; i < opaque.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        const auto ka = Key(opaque[a]), kb = Key(opaque[b]);
        return ka != kb ? ka < kb : a < b;
    });
    for (uint32_t i : order_) PushInstance(opaque[i]);
    for (size_t i = 0; i < order_.size();) {
        const MeshItem& first = opaque[order_[i]];
        const auto k = Key(first);
        size_t j = i + 1;
        while (j < order_.size() && Key(opaque[order_[j]]) == k) ++j;
        DrawOp op;
        op.kind = DrawOp::Mesh;
        op.item = &first;
        op.first = uint32_t(i);
        op.count = int(j - i);
        ops_.push_back(op);
        i = j;
    }
    if (items.sky) {
        // A quad over the whole clip square; the sky shader puts it at the far plane.
        DrawOp op;
        op.kind = DrawOp::Sky;
        op.first = uint32_t(stream_.size() / 4);
        op.count = 1;
        const Color none{1, 1, 1, 1};
        stream_.push_back(MakeVertex({-1, -1, 0}, 0, 0, none));
        stream_.push_back(MakeVertex({1, -1, 0}, 1, 0, none));
        stream_.push_back(MakeVertex({1, 1, 0}, 1, 1, none));
        stream_.push_back(MakeVertex({-1, 1, 0}, 0, 1, none));
        ops_.push_back(op);
    }
    // Transparent: back to front, ties in submission order. World quads are copied into the
    // stream in that order, so neighbours with the same texture and blend become one draw.
    transparentOrder_.clear();
    for (uint32_t i = 0; i < transparentMeshes.size(); ++i)
        transparentOrder_.push_back({TransparentEntry::Mesh, i, transparentMeshes[i].depth, 0, 0});
    for (uint32_t i = 0; i < worldQuads.size(); ++i)
        transparentOrder_.push_back({TransparentEntry::Quad, i, worldQuads[i].depth, 0, 0});
    cuts_.clear();
    for (const MeshItem& it : transparentMeshes) cuts_.push_back(it.depth);
    std::sort(cuts_.begin(), cuts_.end(), std::greater<float>());
    for (uint32_t i = 0; i < items.groups.size(); ++i) AddGroupEntries(items, i);
    sortKeys_.resize(transparentOrder_.size());
    for (uint32_t i = 0; i < transparentOrder_.size(); ++i) sortKeys_[i] = FarthestFirst(transparentOrder_[i].depth, i);
    std::sort(sortKeys_.begin(), sortKeys_.end());
    for (const uint64_t k : sortKeys_) {
        const TransparentEntry& e = transparentOrder_[uint32_t(k)];
        if (e.kind == TransparentEntry::Group) {
            PushGroup(items, items.groups[e.index], e.nearer, e.farther);
            continue;
        }
        if (e.kind == TransparentEntry::Mesh) {
            const MeshItem& it = transparentMeshes[e.index];
            DrawOp op;
            op.kind = DrawOp::Mesh;
            op.item = &it;
            op.first = uint32_t(instances_.size());
            op.count = 1;
            op.transparent = true;
            PushInstance(it);
            ops_.push_back(op);
            continue;
        }
        PushWorldQuad(worldQuads[e.index]);
    }
    const std::vector<StreamQuad>& text = items.worldText;
    sortKeys_.resize(text.size());
    for (uint32_t i = 0; i < text.size(); ++i) sortKeys_[i] = FarthestFirst(text[i].depth, i);
    std::sort(sortKeys_.begin(), sortKeys_.end());
    for (const uint64_t k : sortKeys_) PushWorldQuad(text[uint32_t(k)]);
    // UI: in submission order, after everything else.
    const uint32_t uiBase = uint32_t(stream_.size() / 4);
    stream_.insert(stream_.end(), items.ui.vertices.begin(), items.ui.vertices.end());
    for (const UiRun& r : items.ui.runs) {
        DrawOp op;
        op.kind = DrawOp::Ui;
        op.texture = r.texture;
        op.first = uiBase + r.firstQuad;
        op.count = int(r.quadCount);
        ops_.push_back(op);
    }
}

}  // namespace engine::render_detail
