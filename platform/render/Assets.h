// Shared render assets: textures, sprites and materials, which outlive every scene.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace rs {

class Texture {
public:
    Texture(std::string name, int width, int height, std::vector<Color> pixels);
    // Pixels painted when first read: a headless run reads few of the city's textures, and a
    // window only those it draws.
    Texture(std::string name, int width, int height, std::function<std::vector<Color>()> paint);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at (x, y), clamped to the edges; y grows upwards from the bottom row.
    Color getPixel(int x, int y) const;

    // Metres of a surface one repeat of the texture covers across and up, so a façade's windows
    // or a road's dashes keep their size on a surface of any size; 0 spreads it once over each
    // face of the mesh instead.
    float tileWidth = 0;
    float tileHeight = 0;

private:
    const std::vector<Color>& pixels() const;

    std::string name_;
    int width_;
    int height_;
    mutable std::function<std::vector<Color>()> paint_;
    mutable std::once_flag painted_;
    mutable std::vector<Color> pixels_;
};

struct Sprite {
    std::string name;
    const Texture* texture = nullptr;
};

struct Material {
    std::string name;
    Color color;
    const Texture* mainTexture = nullptr;
};

}  // namespace rs
