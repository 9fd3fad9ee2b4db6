// Graphics quality levels by number, as the quality buttons choose them.
#pragma once

#include <string>
#include <vector>

namespace rs {

class QualitySettings {
public:
    QualitySettings();

    int level() const { return level_; }
    // A level outside the list is clamped into it: a saved level from an edited save still
    // leaves the renderer with a level it knows.
    void setLevel(int level);

private:
    std::vector<std::string> names_;
    int level_ = 0;
};

}  // namespace rs
