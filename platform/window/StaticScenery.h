// The scenery that stands still, kept on the GPU in cells of the ground grid: each cell draws
// its copies with one call per mesh and texture, and is culled as a whole against the view.
//
// Nothing has to be marked: a mesh that has stood unchanged for a while joins its cell, one that
// moves, is hidden or goes leaves it. Buildings, kerbs and roads stand still from the start; a
// new kind of static prop (a lamp, a tree, a road marking as a flat mesh) joins the cells the
// same way, and many copies of it cost a few draw calls a cell.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/window/GpuMesh.h"
#include "platform/window/SceneMath.h"

namespace rs {

class Scene;

// One copy of a mesh the renderer draws this frame.
struct DrawItem {
    // What drew it (its renderer component), to know it again next frame; none for the
    // renderer's own marks, which never join a cell.
    const void* source = nullptr;
    PrimitiveShape shape = PrimitiveShape::Box;
    GLuint texture = 0;
    bool transparent = false;
    float distance = 0;
    glm::vec3 centre{0};
    float radius = 0;
    // Half the size of the box round it along each world axis.
    glm::vec3 extent{0};
    MeshInstance instance{};
};

class StaticScenery {
public:
    static constexpr float cellSize = 64;
    // Frames a copy stands unchanged before it joins a cell: a thing placed now and then (a
    // mission's car at its start) changes the cells once, a thing moving every frame never.
    static constexpr int settleFrames = 30;

    struct Batch {
        PrimitiveShape shape;
        GLuint texture;
        GLuint vertexArray;
        std::size_t count;
        // The largest copy's radius: small copies take their fog per vertex.
        float largestRadius;
    };
    struct Cell {
        glm::vec3 lowest{0}, highest{0};
        std::size_t firstBatch = 0, batchCount = 0;
        std::size_t copies = 0;
    };

    explicit StaticScenery(const std::array<std::unique_ptr<GpuMesh>, primitiveShapeCount>& meshes);
    ~StaticScenery();
    StaticScenery(const StaticScenery&) = delete;
    StaticScenery& operator=(const StaticScenery&) = delete;

    // A new frame of `scene`; a different scene starts the cells afresh.
    void beginFrame(const Scene& scene);
    // True when `item` has stood unchanged long enough to be drawn from its cell; it is then
    // kept for this frame's cells. Asked once a frame for every opaque copy.
    bool settles(const DrawItem& item);
    // Remakes the cells when the copies that settled differ from the last cells'.
    void endFrame();

    const std::vector<Cell>& cells() const { return cells_; }
    const std::vector<Batch>& batches() const { return batches_; }
    const GpuMesh& mesh(PrimitiveShape shape) const {
        return *meshes_[static_cast<std::size_t>(shape)];
    }
    // How many times the cells were remade: tests and benchmarks watch it stay put.
    std::size_t rebuilds() const { return rebuilds_; }

private:
    struct Stillness {
        MeshInstance instance;
        GLuint texture;
        int frames;
    };

    void rebuild();
    void release();

    const std::array<std::unique_ptr<GpuMesh>, primitiveShapeCount>& meshes_;
    const Scene* scene_ = nullptr;
    std::unordered_map<const void*, Stillness> stillness_;
    std::vector<const DrawItem*> settled_;
    std::uint64_t digest_ = 0;
    std::uint64_t builtDigest_ = 0;
    std::vector<std::size_t> order_;
    std::vector<MeshInstance> staging_;
    GLuint buffer_ = 0;
    std::vector<Cell> cells_;
    std::vector<Batch> batches_;
    std::size_t rebuilds_ = 0;
};

}  // namespace rs
