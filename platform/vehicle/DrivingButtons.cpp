// Driving buttons: pedal and key state to vehicle inputs, with the game's throttle override.
#include "platform/vehicle/DrivingButtons.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Controls.h"
#include "platform/vehicle/ThrottleOverride.h"

namespace rs {

// Holds what the wired operations last reported and turns it into one setInputs call per update.
// Press and release operations only flip flags, except that the two brake presses also notify the
// override found in start(). update() then reads the flags, the control mode, the keys and the
// axes afresh, so a held pedal keeps acting until its release arrives.
void DrivingButtons::describe(Describe<DrivingButtons>& d) {
    d.bind("ModePanels", &DrivingButtons::ModePanels)
        .optional()
        .op("GasDown", &DrivingButtons::GasDown)
        .op("GasUp", &DrivingButtons::GasUp)
        .op("BrakeDown", &DrivingButtons::BrakeDown)
        .op("BrakeUp", &DrivingButtons::BrakeUp)
        .op("LeftDown", &DrivingButtons::LeftDown)
        .op("LeftUp", &DrivingButtons::LeftUp)
        .op("RightDown", &DrivingButtons::RightDown)
        .op("RightUp", &DrivingButtons::RightUp)
        .op("HandbrakeDown", &DrivingButtons::HandbrakeDown)
        .op("HandbrakeUp", &DrivingButtons::HandbrakeUp)
        .op("BoostDown", &DrivingButtons::BoostDown)
        .op("BoostUp", &DrivingButtons::BoostUp)
        .op("Steer", &DrivingButtons::Steer);
}

bool DrivingButtons::key(std::string_view name) const {
    return runtime().controls().keyHeld(name);
}

void DrivingButtons::BrakeDown() {
    brake_ = true;
    if (override_ != nullptr) {
        override_->brakePressed();
    }
}

void DrivingButtons::HandbrakeDown() {
    handbrake_ = true;
    if (override_ != nullptr) {
        override_->brakePressed();
    }
}

void DrivingButtons::Steer(float value) {
    // A value that is not finite steers straight ahead, as std::clamp would let a NaN through to
    // the vehicle.
    steerAxis_ = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void DrivingButtons::start() {
    override_ = scene().findObjectOfType<ThrottleOverride>();
    showModePanels();
}

void DrivingButtons::update() {
    showModePanels();
    float throttle = gas_ ? 1.0f : 0.0f;
    if (override_ != nullptr) {
        // An empty override leaves the pedal's throttle; a value of 0 does replace it.
        throttle = override_->throttleOverride().value_or(throttle);
    }
    float boost = boost_ ? 1.0f : 0.0f;
    // Boost comes after the override, so it gives full throttle even over an override of 0.
    throttle = std::clamp(throttle + boost, 0.0f, 1.0f);

    const Controls& controls = runtime().controls();
    float steer = 0;
    switch (VehicleController::mobileControlMode()) {
        case MobileControlMode::TouchButtons:
            steer = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
            break;
        case MobileControlMode::Tilt:
            steer = controls.axis("Tilt");
            break;
        default:
            steer = steerAxis_;
            break;
    }
    // Opposite keys cancel out, and keys and stick add to the mode's steering: a right button (1)
    // with the stick at 0.5 makes 1.5, clamped to 1 below.
    steer += (key("Right") || key("D") ? 1.0f : 0.0f) - (key("Left") || key("A") ? 1.0f : 0.0f) +
             controls.axis("Horizontal");
    steer = std::clamp(steer, -1.0f, 1.0f);

    if (VehicleController* vehicle = VehicleController::current()) {
        vehicle->setInputs(throttle, brake_ ? 1.0f : 0.0f, steer, handbrake_ ? 1.0f : 0.0f, boost);
    }
}

// Runs every frame but touches the panels only when the mode changes; shownMode_ starts at -1 so
// that the first call sets them. A mode with no entry in ModePanels hides them all.
void DrivingButtons::showModePanels() {
    int mode = static_cast<int>(VehicleController::mobileControlMode());
    if (mode == shownMode_) {
        return;
    }
    shownMode_ = mode;
    for (size_t i = 0; i < ModePanels.size(); ++i) {
        if (ModePanels[i] != nullptr) {
            ModePanels[i]->setActive(static_cast<int>(i) == mode);
        }
    }
}

}  // namespace rs
