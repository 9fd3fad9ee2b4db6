// Writes a picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// `rgba`: top row first, 4 bytes a pixel; false when the file cannot be written.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace rs
