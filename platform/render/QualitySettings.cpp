// Graphics quality levels.
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace rs {

// Fills the six levels, lowest first, and keeps the chosen index within them: setLevel(9) selects
// 5 and setLevel(-1) selects 0.
QualitySettings::QualitySettings()
    : levels_{{"Very Low", 0.6f, 0}, {"Low", 0.75f, 0},         {"Medium", 1.0f, 1024},
              {"High", 1.0f, 1024},  {"Very High", 1.0f, 2048}, {"Ultra", 1.0f, 2048}} {}

void QualitySettings::setLevel(int level) {
    level_ = std::clamp(level, 0, static_cast<int>(levels_.size()) - 1);
}

}  // namespace rs
