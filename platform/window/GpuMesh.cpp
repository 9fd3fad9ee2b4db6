// GPU meshes: vertex attributes 0-3 per vertex, 4-8 per drawn copy.
#include "platform/window/GpuMesh.h"

#include <cstdint>

namespace rs {

// Uploads a mesh's vertices and 16-bit indices once into static buffers, then records in a vertex
// array how they are read together with the per-copy placements. The constructor's own array
// starts at copy 0 of the shared instance buffer; vertexArrayFor makes further arrays over other
// buffers or starting copies, reusing the same vertices and indices. The mesh deletes its two
// buffers and its own array, but not the instance buffer.
GpuMesh::GpuMesh(const MeshData& data, GLuint instances)
    : indexCount_(static_cast<GLsizei>(data.indices.size())) {
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    vertexArray_ = vertexArrayFor(instances, 0);
}

GpuMesh::~GpuMesh() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
}

GLuint GpuMesh::vertexArrayFor(GLuint instances, std::size_t first) const {
    GLuint array = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(MeshVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(MeshVertex, own)));

    // An attribute keeps the buffer bound when its pointer is set, so those above stay on the
    // vertices and those below read the placements.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    constexpr auto copyStride = static_cast<GLsizei>(sizeof(MeshInstance));
    // The starting copy is fixed in the byte offsets: a MeshInstance is 20 floats, so `first` = 3
    // starts 240 bytes in.
    const std::size_t from = first * sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(4 + column);
        glVertexAttribPointer(
            4 + column, 4, GL_FLOAT, GL_FALSE, copyStride,
            gl::attributeOffset(from + offsetof(MeshInstance, model) + column * 4 * sizeof(float)));
        // A divisor of 1 moves the attribute on once per copy instead of once per vertex.
        glVertexAttribDivisor(4 + column, 1);
    }
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, copyStride,
                          gl::attributeOffset(from + offsetof(MeshInstance, color)));
    glVertexAttribDivisor(8, 1);
    // The index buffer binding belongs to the vertex array, so it has to be made while the array
    // is still bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBindVertexArray(0);
    return array;
}

void GpuMesh::draw(std::size_t count) const {
    draw(vertexArray_, count);
}

void GpuMesh::draw(GLuint vertexArray, std::size_t count) const {
    glBindVertexArray(vertexArray);
    // With an index buffer bound, the null pointer means offset 0 in it.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(count));
}

}  // namespace rs
