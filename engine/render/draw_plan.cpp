// Sorting and merging the frame's items into draw ops (no GL here).
#include "engine/render/draw_plan.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/mesh.h"

namespace engine::render_detail {

namespace {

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

void DrawPlan::PushWorldQuad(const StreamQuad& q) {
    const uint32_t quad = uint32_t(stream_.size() / 4);
    stream_.insert(stream_.end(), q.v, q.v + 4);
    DrawOp* last = ops_.empty() ? nullptr : &ops_.back();
    if (last && last->kind == DrawOp::World && last->texture == q.texture) {
        ++last->count;
        return;
    }
    DrawOp op;
    op.kind = DrawOp::World;
    op.texture = q.texture;
    op.blend = q.blend;
    op.first = quad;
    op.count = 1;
    ops_.push_back(op);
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
        transparentOrder_.push_back({true, i, transparentMeshes[i].depth});
    for (uint32_t i = 0; i < worldQuads.size(); ++i) transparentOrder_.push_back({false, i, worldQuads[i].depth});
    std::stable_sort(transparentOrder_.begin(), transparentOrder_.end(),
                     [](const TransparentEntry& a, const TransparentEntry& b) { return a.depth > b.depth; });
    for (const TransparentEntry& e : transparentOrder_) {
        if (e.isMesh) {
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
    textOrder_.resize(text.size());
    for (uint32_t i = 0; i < text.size(); ++i) textOrder_[i] = i;
    std::stable_sort(textOrder_.begin(), textOrder_.end(),
                     [&](uint32_t a, uint32_t b) { return text[a].depth > text[b].depth; });
    for (uint32_t i : textOrder_) PushWorldQuad(text[i]);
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
