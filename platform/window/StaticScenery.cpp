// Static scenery: stillness per renderer, cells by the grid square of each copy's centre.
#include "platform/window/StaticScenery.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Digest.h"

namespace rs {

namespace {

std::int64_t cellKey(const glm::vec3& centre) {
    // Floor, not a cast, keeps squares equal in size across zero: x = -10 falls in square -1 and x
    // = 10 in square 0, where truncation would put both in 0. Square (1, 2) gets key 1,000,005.
    const auto x = static_cast<std::int64_t>(std::floor(centre.x / StaticScenery::cellSize));
    const auto z = static_cast<std::int64_t>(std::floor(centre.z / StaticScenery::cellSize));
    return x * 1'000'003 + z;
}

}  // namespace

StaticScenery::StaticScenery(
    const std::array<std::unique_ptr<GpuMesh>, primitiveShapeCount>& meshes)
    : meshes_(meshes) {
    glGenBuffers(1, &buffer_);
}

StaticScenery::~StaticScenery() {
    release();
    glDeleteBuffers(1, &buffer_);
}

void StaticScenery::release() {
    // Only the vertex arrays go. The instance buffer lives until the destructor, and rebuild()
    // fills it again.
    for (const Batch& b : batches_) {
        glDeleteVertexArrays(1, &b.vertexArray);
    }
    batches_.clear();
    cells_.clear();
}

void StaticScenery::beginFrame(const Scene& scene) {
    if (&scene != scene_) {
        scene_ = &scene;
        stillness_.clear();
        release();
        // The seed is also the digest of a frame in which nothing settled, so the emptied cells
        // count as up to date until a first copy settles.
        builtDigest_ = digestSeed;
    }
    // These are pointers to the caller's items, so the items handed to settles() must stay in
    // place until endFrame() has run.
    settled_.clear();
    digest_ = digestSeed;
}

bool StaticScenery::settles(const DrawItem& item) {
    if (item.source == nullptr || item.transparent) {
        return false;
    }
    auto [it, added] =
        stillness_.try_emplace(item.source, Stillness{item.instance, item.texture, 0});
    Stillness& s = it->second;
    if (!added) {
        // The comparison is byte for byte, so the smallest change to the instance starts the count
        // again. The first sighting counts 0 and the next identical one 1, so a copy settles on
        // its 31st unchanged call.
        if (s.texture == item.texture &&
            std::memcmp(&s.instance, &item.instance, sizeof item.instance) == 0) {
            s.frames = std::min(s.frames + 1, settleFrames);
        } else {
            s = {item.instance, item.texture, 0};
        }
    }
    if (s.frames < settleFrames) {
        return false;
    }
    settled_.push_back(&item);
    // Chaining source, texture and instance into one number lets endFrame() notice a changed set
    // without keeping last frame's list.
    digest_ = digestOf(digest_, &item.source, sizeof item.source);
    digest_ = digestOf(digest_, &item.texture, sizeof item.texture);
    digest_ = digestOf(digest_, &item.instance, sizeof item.instance);
    return true;
}

void StaticScenery::endFrame() {
    if (digest_ != builtDigest_) {
        rebuild();
        builtDigest_ = digest_;
    }
}

void StaticScenery::rebuild() {
    release();
    ++rebuilds_;
    order_.resize(settled_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    // Sorting by cell, then shape, then texture puts each cell's copies side by side, and within a
    // cell each batch's copies too. The loop below relies on this to find both as plain runs.
    std::sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
        const DrawItem& x = *settled_[a];
        const DrawItem& y = *settled_[b];
        const std::int64_t kx = cellKey(x.centre), ky = cellKey(y.centre);
        if (kx != ky) {
            return kx < ky;
        }
        if (x.shape != y.shape) {
            return x.shape < y.shape;
        }
        return x.texture < y.texture;
    });
    staging_.clear();
    for (std::size_t i : order_) {
        // Instances are staged in sorted order, so a position in order_ is also the copy's
        // position in the GPU buffer.
        staging_.push_back(settled_[i]->instance);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(MeshInstance)),
                 staging_.data(), GL_STATIC_DRAW);
    std::size_t start = 0;
    while (start < order_.size()) {
        const std::int64_t key = cellKey(settled_[order_[start]]->centre);
        Cell& cell = cells_.emplace_back();
        cell.firstBatch = batches_.size();
        // Inside-out bounds make the first copy's box replace them whatever its position.
        cell.lowest = glm::vec3(INFINITY);
        cell.highest = glm::vec3(-INFINITY);
        std::size_t end = start;
        while (end < order_.size() && cellKey(settled_[order_[end]]->centre) == key) {
            const DrawItem& item = *settled_[order_[end]];
            cell.lowest = glm::min(cell.lowest, item.centre - item.extent);
            cell.highest = glm::max(cell.highest, item.centre + item.extent);
            // The first copy of a cell must open a new batch even if shape and texture match,
            // because batches_.back() then belongs to the previous cell, or does not exist. Sorted
            // copies box/1, box/1, box/2 in one cell give two batches, with counts 2 and 1.
            const bool sameBatch = end > start && batches_.back().shape == item.shape &&
                                   batches_.back().texture == item.texture;
            if (sameBatch) {
                Batch& b = batches_.back();
                ++b.count;
                b.largestRadius = std::max(b.largestRadius, item.radius);
            } else {
                batches_.push_back({item.shape, item.texture,
                                    mesh(item.shape).vertexArrayFor(buffer_, end), 1, item.radius});
            }
            ++end;
        }
        cell.batchCount = batches_.size() - cell.firstBatch;
        cell.copies = end - start;
        start = end;
    }
}

}  // namespace rs
