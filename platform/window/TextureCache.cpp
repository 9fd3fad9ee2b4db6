// Texture uploads: repeating, mipmapped, bottom row first as the asset library keeps them.
#include "platform/window/TextureCache.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rs {

namespace {

std::uint8_t channel(float v) {
    // Adding a half rounds to the nearest step: 0.5 becomes 128, and 1.0 gives 255.5, which
    // truncates to 255. Clamping first keeps the cast within a byte.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

GLuint uploadPixels(int width, int height, const std::vector<std::uint8_t>& rgba,
                    GLint minFilter = GL_LINEAR_MIPMAP_LINEAR) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    // Both minifying filters used here read mipmaps, and without the smaller levels GL would treat
    // the texture as incomplete. The new texture is left bound to the active unit.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

TextureCache::TextureCache() {
    // Built up front, so of() can answer a null texture without an upload. A GL context must
    // already be current.
    white_ = uploadPixels(1, 1, {255, 255, 255, 255});
}

TextureCache::~TextureCache() {
    glDeleteTextures(1, &white_);
    for (auto& [texture, id] : textures_) {
        glDeleteTextures(1, &id);
    }
}

GLuint TextureCache::of(const Texture* texture) {
    if (texture == nullptr) {
        return white_;
    }
    auto it = textures_.find(texture);
    // Textures are known by address, so two objects with equal pixels get two uploads.
    if (it == textures_.end()) {
        it = textures_.emplace(texture, upload(*texture)).first;
        if (texture->tileWidth > 0 && texture->tileHeight > 0) {
            // Keyed by GL name because tileOf() is given only that, not the Texture it came from.
            tiles_[it->second] = {texture->tileWidth, texture->tileHeight};
        }
    }
    return it->second;
}

glm::vec2 TextureCache::tileOf(GLuint id) const {
    auto it = tiles_.find(id);
    // The white texture and any unknown name also give zeros.
    return it == tiles_.end() ? glm::vec2{0} : it->second;
}

GLuint TextureCache::upload(const Texture& texture) {
    std::vector<std::uint8_t> rgba;
    // Four bytes a pixel: a 256 by 256 texture reserves 262,144 bytes, so the loop never
    // reallocates.
    rgba.reserve(static_cast<size_t>(texture.width() * texture.height() * 4));
    for (int y = 0; y < texture.height(); ++y) {
        for (int x = 0; x < texture.width(); ++x) {
            Color c = texture.getPixel(x, y);
            rgba.insert(rgba.end(), {channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
        }
    }
    // A tiled texture covers whole façades and roads: one mipmap level a look-up costs half the
    // filtering of two, and at the window's distances the picture is the same.
    const bool tiled = texture.tileWidth > 0 && texture.tileHeight > 0;
    return uploadPixels(texture.width(), texture.height(), rgba,
                        tiled ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
}

}  // namespace rs
