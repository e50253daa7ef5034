// A mesh the renderer can draw: MeshData plus its GPU copy (vertex array, interleaved vertex
// buffer, index buffer), made on first draw so that meshes can be built in headless runs. A mesh
// built at run time (the road ribbon) is updated with SetData; the GPU copy follows.
#pragma once

#include <cstdint>

#include "engine/render/mesh_data.h"

namespace engine {

class Mesh {
public:
    explicit Mesh(MeshData data);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const MeshData& Data() const { return data_; }
    void SetData(MeshData data);

    int SubmeshCount() const { return int(submeshes_.size()); }
    const SubMesh& GetSubmesh(int i) const { return submeshes_[size_t(i)]; }
    // Bounding sphere in mesh space (for culling and transparent sorting).
    const Vec3& BoundsCenter() const { return boundsCenter_; }
    float BoundsRadius() const { return boundsRadius_; }
    uint32_t Id() const { return id_; }

    // Renderer only: binds the vertex array, uploading first when needed. Returns the VAO.
    unsigned Bind() const;

private:
    void Prepare();

    MeshData data_;
    std::vector<SubMesh> submeshes_;
    Vec3 boundsCenter_{0, 0, 0};
    float boundsRadius_ = 0;
    uint32_t id_ = 0;
    uint32_t revision_ = 1;
    mutable uint32_t uploadedRevision_ = 0;
    mutable uint32_t generation_ = 0;
    mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

// Vertex attribute locations shared by the mesh layout and every shader.
namespace vertex_attrib {
constexpr unsigned kPosition = 0, kNormal = 1, kUv = 2, kColor = 3;
// Per instance: the world matrix in four columns, then the colour (the "_Color" of the item).
constexpr unsigned kWorld0 = 4, kInstanceColor = 8;
// The quad stream's style numbers (quad_stream.h).
constexpr unsigned kStreamStyle = 9;
}  // namespace vertex_attrib

}  // namespace engine
