// Shake: a fading sway of the object's local position on the unscaled clock, then back at rest.
#include "platform/ui/Shake.h"

#include <cmath>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace rs {

namespace {

// Sways a second, side to side.
constexpr float swaysPerSecond = 18;

}  // namespace

void Shake::describe(Describe<Shake>& d) {
    d.bind("distance", &Shake::distance)
        .optional()
        .range(0, 1000)
        .bind("seconds", &Shake::seconds)
        .optional()
        .range(0.01, 10)
        .op("Play", &Shake::Play);
}

void Shake::Play() {
    if (!object().activeInHierarchy()) {
        return;
    }
    if (start_ < 0) {
        rest_ = object().transform().localPosition;
    }
    start_ = runtime().unscaledTime();
}

// A menu is shaken in a paused game too.
void Shake::update() {
    if (start_ < 0) {
        return;
    }
    const auto t = static_cast<float>(runtime().unscaledTime() - start_);
    if (t >= seconds) {
        settle();
        return;
    }
    const float sway =
        distance * (1 - t / seconds) * std::sin(t * swaysPerSecond * 2 * 3.14159265358979f);
    object().setLocalPosition(rest_ + Vec3{sway, 0, 0});
}

void Shake::onDisable() {
    settle();
}

void Shake::settle() {
    if (start_ >= 0) {
        object().setLocalPosition(rest_);
        start_ = -1;
    }
}

}  // namespace rs
