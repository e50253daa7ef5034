// The draw plan: what EndFrame draws and in which order, worked out from the frame's items
// without GL, so that tests can check the batching and benchmarks can time it alone.
//
// Opaque meshes are sorted by (shader, material, mesh, index range, blocks) and every run of equal
// keys becomes one instanced draw: the world matrix and "_Color" travel per instance, so items
// that share a material and differ only in colour cost one draw call. Items whose blocks set
// anything but "_Color" group only with items holding the very same blocks. Then transparent
// meshes and world quads back to front (ties in submission order), where neighbouring quads with
// the same texture merge (every quad blends with premultiplied alpha, so alpha and additive quads
// mix in one draw); then world text, back to front; then the UI runs in submission order. The sky
// is drawn after the opaque meshes, where nothing has covered the far plane.
#pragma once

#include <cstdint>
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

// What was submitted in a frame.
struct FrameItems {
    std::vector<MeshItem> opaque;
    std::vector<MeshItem> transparentMeshes;
    std::vector<StreamQuad> worldQuads;
    // Glyphs of world text: drawn after everything else in the world, back to front among
    // themselves, so that labels stay readable in front of smoke and sparks and share a draw.
    std::vector<StreamQuad> worldText;
    UiQuads ui;
    bool sky = false;
    void Clear() {
        opaque.clear();
        transparentMeshes.clear();
        worldQuads.clear();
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
        bool isMesh;
        uint32_t index;
        float depth;
    };
    void PushInstance(const MeshItem& it);
    void PushWorldQuad(const StreamQuad& q);

    std::vector<DrawOp> ops_;
    std::vector<InstanceData> instances_;
    std::vector<StreamVertex> stream_;
    // Scratch, kept to avoid allocations per frame.
    std::vector<uint32_t> order_;
    std::vector<TransparentEntry> transparentOrder_;
    std::vector<uint32_t> textOrder_;
};

}  // namespace engine::render_detail
