/*
 * Builds one mesh from a component's list of parts and submits it with its materials and property
 * blocks. CheckLoaded reports part numbers out of range, OnCreated fetches the mesh, and being
 * enabled or disabled adds the component to the render service or removes it. Components with
 * identical parts share a mesh through the cache in MeshForParts.
 */
#include "engine/graphics/mesh_renderer.h"

#include <cmath>
#include <map>

#include "engine/object/game_object.h"
#include "engine/render/primitives.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

MeshData PartData(const MeshPart& p) {
    MeshData d;
    if (p.shape == "roundedBox") {
        d = primitives::RoundedBox(p.size, p.radius);
    } else if (p.shape == "cylinder") {
        d = primitives::Cylinder(p.radius, p.height, p.segments);
    } else if (p.shape == "wheel") {
        d = primitives::Wheel(p.radius, p.height, p.segments);
    } else if (p.shape == "plane") {
        d = primitives::Plane(p.size.x, p.size.z);
    } else if (p.shape == "quad") {
        d = primitives::Quad(p.size.x, p.size.y);
    } else if (p.shape == "sphere") {
        // The floors keep a coarse sphere solid: 16 segments give 8 and 16, but 5 give 4 and 6.
        d = primitives::Sphere(p.radius, std::max(4, p.segments / 2), std::max(6, p.segments));
    } else {
        // A shape name that matches none of the above also becomes a box, without an error.
        d = primitives::Box(p.size);
    }
    // Each part turns about its own origin and is then moved into place. Normals are directions,
    // so they turn but do not move.
    const Quat q = QuatFromEuler(p.rotation);
    for (auto& v : d.positions) v = q * v + p.position;
    for (auto& n : d.normals) n = q * n;
    return d;
}

// The parts' numbers as they are held (not printed: printing rounds, so parts that differ in
// the seventh digit would share a mesh, and it took most of a big level's load).
std::string PartsKey(const std::vector<MeshPart>& parts) {
    std::string k;
    k.reserve(parts.size() * 64);
    auto put = [&k](const auto& v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const auto& p : parts) {
        // The length goes before the name so that names of different lengths cannot run into the
        // raw bytes that follow. Whatever PartData reads must be in this key, or parts that differ
        // would share a mesh.
        put(p.shape.size());
        k += p.shape;
        const float numbers[] = {p.size.x,     p.size.y,     p.size.z,     p.radius,     p.height,    p.position.x,
                                 p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z};
        put(numbers);
        put(p.segments);
    }
    return k;
}

}  // namespace

std::shared_ptr<Mesh> MeshForParts(const std::vector<MeshPart>& parts) {
    // Weak pointers let a mesh go with its last user. The expired entry stays in the map until the
    // same parts are asked for again and the new mesh replaces it.
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    if (parts.empty()) return nullptr;
    const std::string key = PartsKey(parts);
    if (auto it = cache.find(key); it != cache.end())
        if (auto m = it->second.lock()) return m;
    MeshData all = PartData(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i) primitives::AppendSubmesh(all, PartData(parts[i]));
    auto mesh = std::make_shared<Mesh>(std::move(all));
    cache[key] = mesh;
    return mesh;
}

const Material* MeshRenderer::SharedMaterial(int slot) const {
    if (slot < 0 || slot >= int(_materials.size()) || !_materials[size_t(slot)]) return nullptr;
    return &_materials[size_t(slot)]->GetMaterial();
}

void MeshRenderer::SetPropertyBlock(const PropertyBlock& block, int slot) {
    if (slot < 0) return;
    // Setting slot 2 on an empty list makes three blocks, with 0 and 1 left as default ones.
    if (size_t(slot) >= slots_.size()) slots_.resize(size_t(slot) + 1);
    slots_[size_t(slot)] = block;
}

void MeshRenderer::GetPropertyBlock(PropertyBlock& out, int slot) const {
    // The caller's block is always overwritten, with a default one when the slot was never set.
    out = (slot >= 0 && size_t(slot) < slots_.size()) ? slots_[size_t(slot)] : PropertyBlock{};
}

void MeshRenderer::CheckLoaded(const LoadContext& ctx, const std::string& where) const {
    // Zero is allowed; NaN and infinity are not.
    const auto size = [](float v) { return std::isfinite(v) && v >= 0 && v <= kMaxPartSize; };
    const std::string range = "from 0 to " + std::to_string(int(kMaxPartSize)) + " metres";
    for (size_t i = 0; i < _parts.size(); ++i) {
        const MeshPart& p = _parts[i];
        const std::string at = where + "._parts[" + std::to_string(i) + "]";
        // These are the shapes whose segment count PartData uses, so a new segmented shape belongs
        // here too.
        const bool segmented = p.shape == "cylinder" || p.shape == "wheel" || p.shape == "sphere";
        if (segmented && (p.segments < 3 || p.segments > kMaxSegments))
            ctx.Error(at + ".segments", "expected from 3 to " + std::to_string(kMaxSegments) + " segments, got " +
                                            std::to_string(p.segments));
        if (!size(p.size.x) || !size(p.size.y) || !size(p.size.z)) ctx.Error(at + ".size", "expected sizes " + range);
        if (!size(p.radius)) ctx.Error(at + ".radius", "expected a radius " + range);
        if (!size(p.height)) ctx.Error(at + ".height", "expected a height " + range);
    }
}

void MeshRenderer::OnCreated() {
    // A mesh that is already set is kept. Draw uses mesh_ and does not look at the parts again.
    if (!mesh_) mesh_ = MeshForParts(_parts);
}

void MeshRenderer::OnEnabled() {
    // The service may be absent, in which case nothing is registered. OnDisabled casts to the same
    // base, so it removes the pointer that was added here.
    if (auto* rs = runtime().Find<RenderService>()) rs->Add(static_cast<WorldDrawable*>(this));
}

void MeshRenderer::OnDisabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Remove(static_cast<WorldDrawable*>(this));
}

void MeshRenderer::Draw(Renderer& r, const DrawContext&) {
    if (!mesh_ || _materials.empty()) return;
    // Both pointer lists are members that are cleared and refilled, so their storage is reused
    // from one draw to the next.
    materialPtrs_.clear();
    for (const MaterialAsset* m : _materials) materialPtrs_.push_back(m ? &m->GetMaterial() : nullptr);
    slotPtrs_.clear();
    // An empty block becomes null instead of being skipped, which keeps each index equal to its
    // slot: a block set only on slot 2 gives null, null, block. The pointers lead into slots_, so
    // it must not be resized before Submit has them.
    for (const PropertyBlock& b : slots_) slotPtrs_.push_back(b.IsEmpty() ? nullptr : &b);
    r.Submit(mesh_.get(), transform().LocalToWorld(), materialPtrs_.data(), int(materialPtrs_.size()),
             whole_.IsEmpty() ? nullptr : &whole_, slotPtrs_.empty() ? nullptr : slotPtrs_.data(), int(slotPtrs_.size()));
}

TUNERUN_COMPONENT(MeshRenderer, "MeshRenderer");

}  // namespace engine
