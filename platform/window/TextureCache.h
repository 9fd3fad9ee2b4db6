// GPU copies of the shared textures, made the first time something draws with one.
#pragma once

#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/render/Assets.h"
#include "platform/window/Gl.h"

namespace rs {

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture's GPU copy; a plain white one for none. Shared textures never change their
    // pixels and live for the process, so one upload serves every frame.
    GLuint of(const Texture* texture);
    // The metres one repeat of an uploaded texture covers (Texture::tileWidth, tileHeight);
    // zeros for one that is not tiled.
    glm::vec2 tileOf(GLuint id) const;

private:
    GLuint upload(const Texture& texture);

    GLuint white_ = 0;
    std::unordered_map<const Texture*, GLuint> textures_;
    std::unordered_map<GLuint, glm::vec2> tiles_;
};

}  // namespace rs
