// The widget layer: changed pieces found from the painter's digests, redrawn under scissors,
// composited with premultiplied alpha.
#include "platform/window/WidgetLayer.h"

#include <algorithm>

namespace rs {

namespace {

// Corners in GL's pixels (rows from the bottom); the layer is as large as the picture, so each
// pixel reads its own texel unfiltered.
constexpr const char* compositeVertex = R"(
layout(location = 0) in vec2 aPixel;
uniform vec2 uSize;
out vec2 vUv;
void main() {
    vUv = aPixel / uSize;
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The layer's texels are premultiplied already, so they go out untouched; multiplying by alpha
// here would darken soft edges a second time.
constexpr const char* compositeFragment = R"(
in vec2 vUv;
uniform sampler2D uLayer;
out vec4 fragColor;
void main() {
    fragColor = texture(uLayer, vUv);
}
)";

// An empty box gives way to the other one, so addPiece can gather a bounding box starting from an
// empty rectangle without its corners entering the result.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The comparisons are strict, so boxes that only share an edge do not overlap: x ranges 0 to 32
// and 32 to 64 fail on 32 < 32.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

// The vertex array remembers the buffer and its layout of two floats per corner, so coverTiles
// only refills that same buffer. A GL context must be current.
WidgetLayer::WidgetLayer() : program_("widget layer", compositeVertex, compositeFragment) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &tileCorners_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, tileCorners_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

WidgetLayer::~WidgetLayer() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &tileCorners_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
}

// New storage has undefined contents, so after a reallocation the caller has to redraw the whole
// layer. Only the reallocating path leaves the framebuffer bound, which is why draw binds it again
// itself.
bool WidgetLayer::resize(int width, int height) {
    if (framebuffer_ != 0 && width == width_ && height == height_) {
        return true;
    }
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has none, so it could not be
    // sampled without this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    width_ = width;
    height_ = height;
    return complete;
}

// Keeps pieces_ free of overlaps, so no pixel is redrawn twice and the areas can be summed. With 0
// to 10 and 20 to 30 held on the same rows, adding 5 to 25 joins both into 0 to 30.
void WidgetLayer::addPiece(PixelRect piece, int width, int height) {
    piece = {std::max(piece.x0, 0), std::max(piece.y0, 0), std::min(piece.x1, width),
             std::min(piece.y1, height)};
    if (piece.empty()) {
        return;
    }
    // Pieces that touch are one piece: each is a pass over the whole list.
    for (bool joined = true; joined;) {
        joined = false;
        for (auto it = pieces_.begin(); it != pieces_.end(); ++it) {
            if (overlap(*it, piece)) {
                piece = unite(*it, piece);
                // Erasing invalidates the iterator, and the grown box may now reach a piece
                // already passed over, so the scan starts again. Each join removes one piece, so
                // this ends.
                pieces_.erase(it);
                joined = true;
                break;
            }
        }
    }
    pieces_.push_back(piece);
    if (pieces_.size() > maxPieces) {
        PixelRect all;
        for (const PixelRect& p : pieces_) {
            all = unite(all, p);
        }
        pieces_.clear();
        pieces_.push_back(all);
    }
}

// Compares this frame's objects with seen_, which is sorted by address, and then makes this frame
// the new baseline. It therefore has to run for each frame drawn, even one that is redrawn whole.
bool WidgetLayer::findChanges(const std::vector<PaintedObject>& painted, int width, int height) {
    pieces_.clear();
    next_.clear();
    for (std::size_t i = 0; i < painted.size(); ++i) {
        next_.push_back({painted[i].object, painted[i].digest, painted[i].bounds, i});
    }
    std::sort(next_.begin(), next_.end(),
              [](const Seen& a, const Seen& b) { return a.object < b.object; });
    matched_.assign(seen_.size(), 0);
    bool sameOrder = true;
    std::size_t lastOrder = 0;
    bool anyMatched = false;
    for (const PaintedObject& now : painted) {
        const auto before = std::lower_bound(
            seen_.begin(), seen_.end(), now.object,
            [](const Seen& s, const SceneObject* object) { return s.object < object; });
        if (before == seen_.end() || before->object != now.object) {
            addPiece(now.bounds, width, height);
            continue;
        }
        matched_[static_cast<std::size_t>(before - seen_.begin())] = 1;
        // Two objects that swapped places in the drawing order cover each other the other way.
        if (anyMatched && before->order < lastOrder) {
            sameOrder = false;
        }
        anyMatched = true;
        lastOrder = before->order;
        if (before->digest != now.digest || before->bounds.x0 != now.bounds.x0 ||
            before->bounds.y0 != now.bounds.y0 || before->bounds.x1 != now.bounds.x1 ||
            before->bounds.y1 != now.bounds.y1) {
            // Both places are needed: the old one to wipe what the object left behind, the new one
            // to show it.
            addPiece(before->bounds, width, height);
            addPiece(now.bounds, width, height);
        }
    }
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        if (matched_[i] == 0) {
            addPiece(seen_[i].bounds, width, height);
        }
    }
    // The swap waits until the loops above have finished reading last frame's list, and it
    // recycles both vectors' storage.
    std::swap(seen_, next_);
    long area = 0;
    for (const PixelRect& p : pieces_) {
        area += p.area();
    }
    // The pieces do not overlap, so their sum is the true area. A 1000 by 800 picture is redrawn
    // whole once more than 400000 pixels changed.
    return sameOrder && static_cast<double>(area) <= wholeShare * width * height;
}

void WidgetLayer::coverTiles(const std::vector<PaintedObject>& painted, int width, int height) {
    // Rounded up so a partial tile at the edge counts: a width of 100 gives (100 + 31) / 32 = 4
    // columns.
    const int columns = (width + tileSize - 1) / tileSize;
    const int rows = (height + tileSize - 1) / tileSize;
    covered_.assign(static_cast<std::size_t>(columns * rows), 0);
    for (const PaintedObject& p : painted) {
        const int x0 = std::max(p.bounds.x0, 0) / tileSize;
        const int y0 = std::max(p.bounds.y0, 0) / tileSize;
        const int x1 = std::min(p.bounds.x1, width - 1) / tileSize;
        const int y1 = std::min(p.bounds.y1, height - 1) / tileSize;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                covered_[static_cast<std::size_t>(y * columns + x)] = 1;
            }
        }
    }
    // Each run of covered tiles along a row is one rectangle, two triangles.
    corners_.clear();
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns;) {
            if (covered_[static_cast<std::size_t>(y * columns + x)] == 0) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < columns && covered_[static_cast<std::size_t>(y * columns + x)] != 0) {
                ++x;
            }
            const auto left = static_cast<float>(from * tileSize);
            // The last tile may stick out past the picture. At width 100, a run over columns 1 to
            // 3 spans 32 to 100, not 128.
            const auto right = static_cast<float>(std::min(x * tileSize, width));
            // Tile rows count from the top and GL's from the bottom. At height 100, row 0 spans
            // 100 down to 68, and row 3 spans 4 down to 0.
            const auto top = static_cast<float>(height - y * tileSize);
            const auto bottom = static_cast<float>(std::max(height - (y + 1) * tileSize, 0));
            corners_.insert(corners_.end(), {left, bottom, right, bottom, right, top, left, bottom,
                                             right, top, left, top});
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, tileCorners_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners_.size() * sizeof(float)),
                 corners_.data(), GL_DYNAMIC_DRAW);
}

void WidgetLayer::redrawPiece(const WidgetPainter& painter, const PixelRect& piece, int width,
                              int height, DrawListRenderer& drawer, RenderStats& stats) {
    // Runs of objects that reach into the piece, in the order they were drawn; what lies
    // wholly outside it cannot change a pixel of it.
    unsigned first = 0, count = 0;
    for (const PaintedObject& p : painter.painted()) {
        if (!overlap(p.bounds, piece)) {
            continue;
        }
        // Neighbouring index ranges become one draw: 0 to 30 followed by 30 to 48 is a single
        // range of 48. A gap sends off the run gathered so far.
        if (count > 0 && first + count == p.firstIndex) {
            count += p.indexCount;
            continue;
        }
        drawer.drawRange(painter.widgets(), width, height, piece, first, count, stats);
        first = p.firstIndex;
        count = p.indexCount;
    }
    drawer.drawRange(painter.widgets(), width, height, piece, first, count, stats);
}

void WidgetLayer::draw(const WidgetPainter& painter, bool redrawAll, int width, int height,
                       GLuint into, DrawListRenderer& drawer, RenderStats& stats) {
    // Read before resize, which overwrites width_ and height_ and would make each size look
    // unchanged.
    const bool sized = width == width_ && height == height_ && framebuffer_ != 0;
    if (!resize(width, height)) {
        glBindFramebuffer(GL_FRAMEBUFFER, into);
        return;
    }
    // findChanges stands first so that short-circuiting cannot skip it; its baseline must be
    // refreshed even when everything is redrawn anyway.
    if (!findChanges(painter.painted(), width, height) || redrawAll || !sized) {
        pieces_.clear();
        pieces_.push_back({0, 0, width, height});
    }
    redrawn_ = 0;
    // With no pieces, the texture and corners_ from the last change still describe the layer and
    // are composited as they are.
    if (!pieces_.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glViewport(0, 0, width, height);
        drawer.upload(painter.widgets());
        for (const PixelRect& piece : pieces_) {
            glEnable(GL_SCISSOR_TEST);
            // The scissor counts rows from the bottom: at height 600, a piece from 100 to 150
            // starts at row 450. It confines the clear to the piece, sparing the rest of the
            // layer.
            glScissor(piece.x0, height - piece.y1, piece.x1 - piece.x0, piece.y1 - piece.y0);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            redrawPiece(painter, piece, width, height, drawer, stats);
            redrawn_ += piece.area();
        }
        coverTiles(painter.painted(), width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    glViewport(0, 0, width, height);
    if (corners_.empty() || !program_.ok()) {
        return;
    }
    program_.use();
    program_.set("uLayer", 0);
    program_.set("uSize", glm::vec2(static_cast<float>(width), static_cast<float>(height)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Source colour is added in full because its alpha is already in it: half-covered white,
    // stored as 0.5, adds 0.5 rather than 0.25.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vertexArray_);
    // Two floats make a corner, so one run's 12 floats are 6 vertices, or the 2 triangles counted
    // below.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners_.size() / 2));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    stats.add(corners_.size() / 6);
}

}  // namespace rs
