// Graphics quality levels by number, as the quality buttons choose them, and what each changes.
#pragma once

#include <string>
#include <vector>

namespace rs {

class QualitySettings {
public:
    struct Level {
        std::string name;
        // The share of the window's pixels the 3D view is drawn at before it is scaled up.
        float renderScale;
        // Texels a side of the sun's shadow map; 0 draws no shadows.
        int shadowMapSize;
    };

    QualitySettings();

    int level() const { return level_; }
    // A level outside the list is clamped into it: a saved level from an edited save still
    // leaves the renderer with a level it knows.
    void setLevel(int level);
    const Level& current() const { return levels_[static_cast<size_t>(level_)]; }

private:
    std::vector<Level> levels_;
    int level_ = 0;
};

}  // namespace rs
