// GPU upload of meshes: one interleaved buffer (position, normal, uv, colour) per mesh.
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "engine/render/gl.h"
#include "engine/render/gpu_generation.h"

namespace engine {

namespace {
std::atomic<uint32_t> g_nextMeshId{1};

struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
};
}  // namespace

Mesh::Mesh(MeshData data, std::string name) : m_name(std::move(name)), m_id(g_nextMeshId++) {
    SetData(std::move(data));
}

Mesh::~Mesh() {
    if (m_vao != 0 && m_generation == render_detail::GpuGeneration()) {
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(1, &m_vbo);
        glDeleteBuffers(1, &m_ibo);
    }
}

void Mesh::SetData(MeshData data) {
    m_data = std::move(data);
    ++m_revision;
    Prepare();
}

void Mesh::Prepare() {
    m_submeshes = m_data.submeshes;
    const uint32_t n = uint32_t(m_data.indices.size());
    if (m_submeshes.empty()) m_submeshes.push_back({0, n});
    // A submesh reaching past the index list is cut short rather than read out of bounds.
    for (auto& s : m_submeshes) {
        s.indexStart = std::min(s.indexStart, n);
        s.indexCount = std::min(s.indexCount, n - s.indexStart);
    }
    Vec3 lo(0), hi(0);
    if (!m_data.positions.empty()) {
        lo = hi = m_data.positions[0];
        for (const auto& p : m_data.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    m_boundsCenter = (lo + hi) * 0.5f;
    m_boundsRadius = glm::length(hi - lo) * 0.5f;
}

unsigned Mesh::Bind() const {
    const uint32_t gen = render_detail::GpuGeneration();
    if (m_generation != gen) {
        m_vao = m_vbo = m_ibo = 0;
        m_uploadedRevision = 0;
        m_generation = gen;
    }
    if (m_vao == 0) {
        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
        glGenBuffers(1, &m_ibo);
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(vertex_attrib::kPosition);
        glVertexAttribPointer(vertex_attrib::kPosition, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, pos));
        glEnableVertexAttribArray(vertex_attrib::kNormal);
        glVertexAttribPointer(vertex_attrib::kNormal, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, normal));
        glEnableVertexAttribArray(vertex_attrib::kUv);
        glVertexAttribPointer(vertex_attrib::kUv, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, uv));
        glEnableVertexAttribArray(vertex_attrib::kColor);
        glVertexAttribPointer(vertex_attrib::kColor, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, color));
        // The instance attributes live in the renderer's per-frame buffer; only their divisor
        // and enable bits belong to this vertex array.
        for (unsigned i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(vertex_attrib::kWorld0 + i);
            glVertexAttribDivisor(vertex_attrib::kWorld0 + i, 1);
        }
    } else {
        glBindVertexArray(m_vao);
    }
    if (m_uploadedRevision != m_revision) {
        const size_t n = m_data.positions.size();
        std::vector<Vertex> verts(n);
        for (size_t i = 0; i < n; ++i) {
            Vertex& v = verts[i];
            const Vec3& p = m_data.positions[i];
            const Vec3 nn = i < m_data.normals.size() ? m_data.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < m_data.uvs.size() ? m_data.uvs[i] : Vec2(0, 0);
            const Vec4 c = i < m_data.colors.size() ? m_data.colors[i] : Vec4(1, 1, 1, 1);
            v = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {uv.x, uv.y}, {c.x, c.y, c.z, c.w}};
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
        // Indices past the vertex list would read garbage on the GPU; they are dropped here.
        std::vector<uint32_t> idx = m_data.indices;
        for (auto& i : idx)
            if (i >= n) i = 0;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        m_uploadedRevision = m_revision;
    }
    return m_vao;
}

}  // namespace engine
