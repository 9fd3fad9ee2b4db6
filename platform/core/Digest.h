// FNV-1a over raw bytes: tells one frame's drawing, or one content folder, from another.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rs {

inline constexpr std::uint64_t digestSeed = 14695981039346656037ull;

inline std::uint64_t digestOf(std::uint64_t digest, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) {
        digest = (digest ^ p[i]) * 1099511628211ull;
    }
    return digest;
}

}  // namespace rs
