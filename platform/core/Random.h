// Random: the game's one seedable generator, so a run started with the same seed repeats exactly.
#pragma once

#include <cstdint>
#include <random>

namespace rs {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }

    void reseed(std::uint64_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    std::uint64_t seed() const { return seed_; }

    // A uniformly drawn integer from `low` to `high`, both included; `low` when high < low.
    // Drawn without std::uniform_int_distribution, whose algorithm each library picks for
    // itself, so a seed gives the same numbers wherever the game is built.
    int range(int low, int high) {
        if (high <= low) {
            return low;
        }
        const std::uint64_t span = static_cast<std::uint64_t>(high) - low + 1;
        // Draws past the last whole multiple of the span are redrawn, so no value is favoured.
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t draw = engine_();
        while (draw >= limit) {
            draw = engine_();
        }
        return static_cast<int>(low + static_cast<std::int64_t>(draw % span));
    }

    // A uniformly drawn number in [0, 1), from the top 53 bits of one draw.
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t seed_ = 0;
    std::mt19937_64 engine_;
};

}  // namespace rs
