// Throttle override: what the game adds to the driving buttons without the package knowing the
// game. The scene's controller that implements it (a speed fix) is found by type before the
// buttons' first frame.
#pragma once

#include <optional>

namespace rs {

class ThrottleOverride {
public:
    // The throttle to use instead of the pedal's this frame, or nothing to keep the pedal's.
    virtual std::optional<float> throttleOverride() = 0;
    // The driver pressed the brake or the handbrake (a cruise control lets go then).
    virtual void brakePressed() = 0;

protected:
    ~ThrottleOverride() = default;
};

}  // namespace rs
