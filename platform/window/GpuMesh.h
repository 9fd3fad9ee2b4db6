// A primitive mesh on the GPU, drawn many times at once from a buffer of per-copy placements.
#pragma once

#include <cstddef>

#include "platform/window/Gl.h"
#include "platform/window/PrimitiveMesh.h"

namespace rs {

// One drawn copy of a mesh: where it stands (column-major model matrix) and its colour.
struct MeshInstance {
    float model[16];
    float color[4];
};

class GpuMesh {
public:
    // `instances` is the buffer the placements are streamed through; the mesh reads its copies
    // from there.
    GpuMesh(const MeshData& data, GLuint instances);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Draws `count` copies whose placements were just written to the instance buffer.
    void draw(std::size_t count) const;
    // A vertex array of this mesh that reads its copies from `instances`, from copy `first` on:
    // a batch whose placements stay on the GPU. The caller deletes it.
    GLuint vertexArrayFor(GLuint instances, std::size_t first) const;
    // Draws `count` copies through such a vertex array.
    void draw(GLuint vertexArray, std::size_t count) const;
    std::size_t triangles() const { return static_cast<std::size_t>(indexCount_) / 3; }

private:
    GLuint vertexArray_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    GLsizei indexCount_ = 0;
};

}  // namespace rs
