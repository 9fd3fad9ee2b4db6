// Graphics quality levels.
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace rs {

QualitySettings::QualitySettings()
    : names_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"} {}

void QualitySettings::setLevel(int level) {
    level_ = std::clamp(level, 0, static_cast<int>(names_.size()) - 1);
}

}  // namespace rs
