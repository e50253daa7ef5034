// A mesh the renderer can draw: MeshData plus its GPU copy (vertex array, interleaved vertex
// buffer, index buffer), made on first draw so that meshes can be built in headless runs. A mesh
// built at run time (the road ribbon) is updated with SetData; the GPU copy follows.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/mesh_data.h"

namespace engine {

class Mesh {
public:
    explicit Mesh(MeshData data, std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return m_name; }
    const MeshData& Data() const { return m_data; }
    void SetData(MeshData data);

    int SubmeshCount() const { return int(m_submeshes.size()); }
    const SubMesh& GetSubmesh(int i) const { return m_submeshes[size_t(i)]; }
    // Bounding sphere in mesh space (for culling and transparent sorting).
    const Vec3& BoundsCenter() const { return m_boundsCenter; }
    float BoundsRadius() const { return m_boundsRadius; }
    uint32_t Id() const { return m_id; }

    // Renderer only: binds the vertex array, uploading first when needed. Returns the VAO.
    unsigned Bind() const;

private:
    void Prepare();

    std::string m_name;
    MeshData m_data;
    std::vector<SubMesh> m_submeshes;
    Vec3 m_boundsCenter{0, 0, 0};
    float m_boundsRadius = 0;
    uint32_t m_id = 0;
    uint32_t m_revision = 1;
    mutable uint32_t m_uploadedRevision = 0;
    mutable uint32_t m_generation = 0;
    mutable unsigned m_vao = 0, m_vbo = 0, m_ibo = 0;
};

// Vertex attribute locations shared by the mesh layout and every shader.
namespace vertex_attrib {
constexpr unsigned kPosition = 0, kNormal = 1, kUv = 2, kColor = 3;
// Per instance: the world matrix in four columns, then the colour (the "_Color" of the item).
constexpr unsigned kWorld0 = 4, kInstanceColor = 8;
}  // namespace vertex_attrib

}  // namespace engine
