// The draw plan: what EndFrame draws and in which order, worked out from the frame's items
// without GL, so that tests can check the batching and benchmarks can time it alone.
//
// Opaque meshes are sorted by (shader, material, mesh, index range, blocks) and every run of equal
// keys becomes one instanced draw: the world matrix and "_Color" travel per instance, so items
// that share a material and differ only in colour cost one draw call. Items whose blocks set
// anything but "_Color" group only with items holding the very same blocks. Then transparent
// meshes, world quads and quad groups back to front (ties in submission order; a group's quads
// among themselves as the group asks), where neighbouring quads with
// the same texture merge (every quad blends with premultiplied alpha, so alpha and additive quads
// mix in one draw); then world text, back to front; then the UI runs in submission order. The sky
// is drawn after the opaque meshes, where nothing has covered the far plane.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/quad_stream.h"

namespace engine {
class Mesh;
}

namespace engine::render_detail {

struct ShaderProgram;

// A run of a mesh's submeshes to draw with one material; the blocks are null when empty.
// Neighbouring submeshes that share the material and blocks are drawn as one range of indices.
struct MeshItem {
    const Mesh* mesh;
    int submesh;  // the first of the run
    uint32_t indexStart, indexCount;
    const Material* material;
    const PropertySet* whole;
    const PropertySet* slot;
    const ShaderProgram* program;
    Mat4 world;
    Vec4 color;
    bool shareable;  // blocks hold nothing but "_Color"
    float depth;     // of the mesh's bounds centre along the camera
};

// The first value of `id` with `type` in the slot's block, the renderer's block, then the material.
const PropertyValue* LookupProperty(PropertyId id, PropertyType type, const PropertySet* slot,
                                    const PropertySet* whole, const PropertySet& material);

// An allocator whose vectors leave new elements of plain types unset when they grow: for buffers
// that are written right after they make room.
template <class T>
struct UnsetOnGrow : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetOnGrow<U>;
    };
    UnsetOnGrow() = default;
    template <class U>
    UnsetOnGrow(const UnsetOnGrow<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// World quads that sort as one item among the transparent things, at the mean depth of its
// quads: a particle system's. Its quads are four vertices each in the frame's `groupVertices`
// from `firstQuad` on, their depths in `groupDepths`; they share a texture and a blend. A
// transparent mesh that stands among a group's quads (sparks round a car in a glass gate) cuts
// the group there: the quads behind the mesh are drawn before it, the others after.
struct QuadGroup {
    const Texture* texture;
    BlendMode blend;
    uint32_t firstQuad, quadCount;
    float depth;
    float nearest, farthest;  // of its quads' depths
    // Its quads go back to front among themselves (ties in submission order); otherwise they are
    // drawn in submission order, as quads that give the same picture in any order may be.
    bool backToFront;
};

// What was submitted in a frame.
struct FrameItems {
    std::vector<MeshItem> opaque;
    std::vector<MeshItem> transparentMeshes;
    std::vector<StreamQuad> worldQuads;
    std::vector<QuadGroup> groups;
    std::vector<StreamVertex, UnsetOnGrow<StreamVertex>> groupVertices;
    std::vector<float, UnsetOnGrow<float>> groupDepths;
    // Glyphs of world text: drawn after everything else in the world, back to front among
    // themselves, so that labels stay readable in front of smoke and sparks and share a draw.
    std::vector<StreamQuad> worldText;
    UiQuads ui;
    bool sky = false;
    void Clear() {
        opaque.clear();
        transparentMeshes.clear();
        worldQuads.clear();
        groups.clear();
        groupVertices.clear();
        groupDepths.clear();
        worldText.clear();
        ui.Clear();
        sky = false;
    }
};

struct DrawOp {
    enum Kind : uint8_t { Mesh, Sky, World, Ui } kind = Mesh;
    const MeshItem* item = nullptr;    // Mesh
    const Texture* texture = nullptr;  // World, Ui
    BlendMode blend = BlendMode::Alpha;
    bool transparent = false;
    uint32_t first = 0;  // first instance (Mesh) or first quad of the stream (World, Ui)
    int count = 0;       // instances or quads
};

// Per instance of a mesh draw, as the instance buffer holds it.
struct InstanceData {
    float world[16];
    float color[4];
};

class DrawPlan {
public:
    // Replaces the plan with the one for `items`; the ops point into `items`, which must stay
    // unchanged while the plan is used.
    void Build(const FrameItems& items);

    const std::vector<DrawOp>& Ops() const { return ops_; }
    // The instance data in draw order; a mesh op's instances start at its `first`.
    const std::vector<InstanceData>& Instances() const { return instances_; }
    // The world quads in draw order, then the UI quads.
    const std::vector<StreamVertex>& Stream() const { return stream_; }

private:
    struct TransparentEntry {
        enum Kind : uint8_t { Mesh, Quad, Group } kind;
        uint32_t index;
        float depth;
        // Group: the quads of the group with nearer < depth <= farther.
        float nearer, farther;
    };
    void PushInstance(const MeshItem& it);
    void PushWorldQuad(const StreamQuad& q);
    // The group's entries: one, or one per piece where transparent meshes cut it.
    void AddGroupEntries(const FrameItems& items, uint32_t index);
    void PushGroup(const FrameItems& items, const QuadGroup& g, float nearer, float farther);
    // Draws the last `count` quads of the stream with `texture`, in the last draw when that one
    // draws the world from the same texture.
    void AddWorldDraw(const Texture* texture, BlendMode blend, uint32_t count);

    std::vector<DrawOp> ops_;
    std::vector<InstanceData> instances_;
    std::vector<StreamVertex> stream_;
    // Scratch, kept to avoid allocations per frame.
    std::vector<uint32_t> order_;
    std::vector<TransparentEntry> transparentOrder_;
    std::vector<uint64_t> sortKeys_;  // FarthestFirst of the transparent entries, then of the text
    std::vector<uint64_t> groupOrder_;
    std::vector<float> cuts_;  // the transparent meshes' depths, farthest first
};

}  // namespace engine::render_detail
