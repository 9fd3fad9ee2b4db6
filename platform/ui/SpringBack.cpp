// Spring back: eases the slider beside it to the middle of its range while nothing holds it.
#include "platform/ui/SpringBack.h"

#include <cmath>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace rs {

namespace {

// Close enough to the middle to land on it: a hundredth of the range.
constexpr float landing = 0.01f;

}  // namespace

void SpringBack::describe(Describe<SpringBack>& d) {
    d.bind("rate", &SpringBack::rate).optional().range(0.1, 100);
}

// On the unscaled clock: a wheel let go in a paused game still comes back.
void SpringBack::update() {
    Slider* slider = object().getComponent<Slider>();
    if (held_ || slider == nullptr) {
        return;
    }
    const float middle = (slider->minValue + slider->maxValue) / 2;
    const float away = slider->value() - middle;
    if (away == 0) {
        return;
    }
    const float keep = std::exp(-rate * static_cast<float>(runtime().unscaledDeltaTime()));
    const float next = away * keep;
    slider->setValue(
        std::abs(next) <= landing * (slider->maxValue - slider->minValue) ? middle : middle + next);
}

}  // namespace rs
