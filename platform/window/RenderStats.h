// What a frame asked of the GPU: draw calls and triangles, counted where they are issued.
#pragma once

#include <cstddef>

namespace rs {

struct RenderStats {
    std::size_t drawCalls = 0;
    std::size_t triangles = 0;

    void add(std::size_t trianglesDrawn) {
        ++drawCalls;
        triangles += trianglesDrawn;
    }
    RenderStats& operator+=(const RenderStats& o) {
        drawCalls += o.drawCalls;
        triangles += o.triangles;
        return *this;
    }
};

}  // namespace rs
