// GPU upload of meshes: one interleaved buffer (position, normal, uv, colour) per mesh.
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "engine/render/gl.h"
#include "engine/render/gpu_generation.h"

namespace engine {

namespace {
// Keeps a mesh's CPU data and its GPU copy in step. SetData stores new data, raises the revision
// and lets Prepare work out submeshes and bounds, all without touching GL. Bind, called at draw
// time, makes the GL objects if the current context has none and uploads when the uploaded
// revision differs from the current one. It therefore needs a current GL context, and leaves the
// mesh's vertex array bound.
std::atomic<uint32_t> g_nextMeshId{1};

struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
};
}  // namespace

Mesh::Mesh(MeshData data) : id_(g_nextMeshId++) {
    SetData(std::move(data));
}

Mesh::~Mesh() {
    // Names from an earlier context may now belong to other objects in the new one, so they are
    // left alone.
    if (vao_ != 0 && generation_ == render_detail::GpuGeneration()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
}

void Mesh::SetData(MeshData data) {
    data_ = std::move(data);
    ++revision_;
    Prepare();
}

void Mesh::Prepare() {
    submeshes_ = data_.submeshes;
    const uint32_t n = uint32_t(data_.indices.size());
    // Has to precede the loop below, so that there is at least one submesh, possibly of no
    // indices.
    if (submeshes_.empty()) submeshes_.push_back({0, n});
    // A submesh reaching past the index list is cut short rather than read out of bounds.
    for (auto& s : submeshes_) {
        // The start is clamped first, or the unsigned subtraction below could wrap. With 36
        // indices, start 30 and count 12 become 30 and 6; start 40 becomes 36 with count 0.
        s.indexStart = std::min(s.indexStart, n);
        s.indexCount = std::min(s.indexCount, n - s.indexStart);
    }
    Vec3 lo(0), hi(0);
    if (!data_.positions.empty()) {
        lo = hi = data_.positions[0];
        for (const auto& p : data_.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    boundsCenter_ = (lo + hi) * 0.5f;
    // Half the diagonal of the bounding box, so the sphere holds every vertex: a 2 by 2 by 1 box
    // gives 1.5. A mesh without positions gets radius 0.
    boundsRadius_ = glm::length(hi - lo) * 0.5f;
}

unsigned Mesh::Bind() const {
    const uint32_t gen = render_detail::GpuGeneration();
    if (generation_ != gen) {
        // Forgotten without deleting, since the names mean nothing in this context; revision 0
        // forces the upload below.
        vao_ = vbo_ = ibo_ = 0;
        uploadedRevision_ = 0;
        generation_ = gen;
    }
    if (vao_ == 0) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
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
            // Locations 4 to 8: four matrix columns and the instance colour, each advancing once
            // per instance.
            glEnableVertexAttribArray(vertex_attrib::kWorld0 + i);
            glVertexAttribDivisor(vertex_attrib::kWorld0 + i, 1);
        }
    } else {
        glBindVertexArray(vao_);
    }
    if (uploadedRevision_ != revision_) {
        const size_t n = data_.positions.size();
        std::vector<Vertex> verts(n);
        for (size_t i = 0; i < n; ++i) {
            Vertex& v = verts[i];
            const Vec3& p = data_.positions[i];
            // Normals, uvs and colours may be shorter than the positions; the missing ones get
            // defaults vertex by vertex.
            const Vec3 nn = i < data_.normals.size() ? data_.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < data_.uvs.size() ? data_.uvs[i] : Vec2(0, 0);
            const Vec4 c = i < data_.colors.size() ? data_.colors[i] : Vec4(1, 1, 1, 1);
            v = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {uv.x, uv.y}, {c.x, c.y, c.z, c.w}};
        }
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
        // Indices past the vertex list would read garbage on the GPU; they are dropped here.
        std::vector<uint32_t> idx = data_.indices;
        // Replaced by 0 rather than removed, so the submesh ranges still fit: with 4 vertices,
        // index 7 becomes 0. The CPU data stays unchanged.
        for (auto& i : idx)
            if (i >= n) i = 0;
        // The vertex array remembers its index buffer, so only the vertex buffer had to be bound
        // again.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        uploadedRevision_ = revision_;
    }
    return vao_;
}

}  // namespace engine
