// GPU meshes: vertex attributes 0-3 per vertex, 4-8 per drawn copy.
#include "platform/window/GpuMesh.h"

#include <cstdint>

namespace rs {

GpuMesh::GpuMesh(const MeshData& data, GLuint instances)
    : indexCount_(static_cast<GLsizei>(data.indices.size())) {
    gl::GenVertexArrays(1, &vertexArray_);
    gl::GenBuffers(1, &vertices_);
    gl::GenBuffers(1, &indices_);
    gl::BindVertexArray(vertexArray_);

    gl::BindBuffer(GL_ARRAY_BUFFER, vertices_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            gl::attributeOffset(offsetof(MeshVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            gl::attributeOffset(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            gl::attributeOffset(offsetof(MeshVertex, u)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                            gl::attributeOffset(offsetof(MeshVertex, own)));

    gl::BindBuffer(GL_ARRAY_BUFFER, instances);
    constexpr auto copyStride = static_cast<GLsizei>(sizeof(MeshInstance));
    for (GLuint column = 0; column < 4; ++column) {
        gl::EnableVertexAttribArray(4 + column);
        gl::VertexAttribPointer(
            4 + column, 4, GL_FLOAT, GL_FALSE, copyStride,
            gl::attributeOffset(offsetof(MeshInstance, model) + column * 4 * sizeof(float)));
        gl::VertexAttribDivisor(4 + column, 1);
    }
    gl::EnableVertexAttribArray(8);
    gl::VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, copyStride,
                            gl::attributeOffset(offsetof(MeshInstance, color)));
    gl::VertexAttribDivisor(8, 1);

    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    gl::BindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    gl::DeleteVertexArrays(1, &vertexArray_);
    gl::DeleteBuffers(1, &vertices_);
    gl::DeleteBuffers(1, &indices_);
}

void GpuMesh::draw(std::size_t count) const {
    gl::BindVertexArray(vertexArray_);
    gl::DrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(count));
}

}  // namespace rs
