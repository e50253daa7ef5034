// A mesh drawn in the world with one shared material per slot.
//
// The mesh is authored as a list of parts, each a procedural shape placed in the object's
// space; each part is one submesh and takes the material of the same slot (a single material
// serves every slot). Code may give a mesh built at run time instead (the road ribbon).
// Property blocks change this renderer's look, as a whole or per slot, without touching the
// shared materials.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/type_info.h"
#include "engine/graphics/material_asset.h"
#include "engine/graphics/render_service.h"
#include "engine/object/component.h"
#include "engine/render/mesh.h"

namespace engine {

// One procedural shape: "box", "roundedBox", "cylinder", "wheel", "plane", "quad", "sphere".
struct MeshPart {
    std::string shape = "box";
    Vec3 size{1, 1, 1};       // box, roundedBox; plane/quad use x and z/y
    float radius = 0.5f;      // cylinder, wheel, sphere; roundedBox corner radius
    float height = 1;         // cylinder; wheel width
    int segments = 24;
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};   // Euler degrees
    static void Describe(TypeBuilder<MeshPart>& t) {
        t.Field("shape", &MeshPart::shape)
            .Field("size", &MeshPart::size)
            .Field("radius", &MeshPart::radius)
            .Field("height", &MeshPart::height)
            .Field("segments", &MeshPart::segments)
            .Field("position", &MeshPart::position)
            .Field("rotation", &MeshPart::rotation);
    }
};

// The meshes of a list of parts, made once and shared by every renderer with the same parts.
std::shared_ptr<Mesh> MeshForParts(const std::vector<MeshPart>& parts);

class MeshRenderer : public Component, public WorldDrawable {
public:
    MeshRenderer() { SkipFrameUpdates(); }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    const Mesh* GetMesh() const { return mesh_.get(); }
    int MaterialCount() const { return int(_materials.size()); }
    const Material* SharedMaterial(int slot = 0) const;

    // Property blocks: the values are copied in.
    void SetPropertyBlock(const PropertyBlock& block) { whole_ = block; }
    void SetPropertyBlock(const PropertyBlock& block, int slot);
    void GetPropertyBlock(PropertyBlock& out) const { out = whole_; }
    void GetPropertyBlock(PropertyBlock& out, int slot) const;

    void Draw(Renderer& r, const DrawContext& ctx) override;

    static void Describe(TypeBuilder<MeshRenderer>& t) {
        t.Field("_parts", &MeshRenderer::_parts).Field("_materials", &MeshRenderer::_materials).Check(&MeshRenderer::CheckLoaded);
    }

    // The authored sizes a part may have: a shape's cost grows with its segments (a sphere's as
    // their square), so a typing slip of a few zeros would take minutes to build.
    static constexpr int kMaxSegments = 256;
    static constexpr float kMaxPartSize = 10000;

protected:
    void OnCreated() override;
    void CheckLoaded(const LoadContext& ctx, const std::string& where) const;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::vector<MeshPart> _parts;
    std::vector<const MaterialAsset*> _materials;
    std::shared_ptr<Mesh> mesh_;
    PropertyBlock whole_;
    std::vector<PropertyBlock> slots_;
    std::vector<const Material*> materialPtrs_;
    std::vector<const PropertyBlock*> slotPtrs_;
};

}  // namespace engine
