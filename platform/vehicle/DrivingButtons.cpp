// Driving buttons: pedal and key state to vehicle inputs, with the game's throttle override.
#include "platform/vehicle/DrivingButtons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/vehicle/ThrottleOverride.h"

namespace rs {

namespace {

enum Key { Up, W, Down, S, Left, A, Right, D, Space, LeftShift, keyCount };
constexpr std::array<std::string_view, keyCount> keyNames{
    "Up", "W", "Down", "S", "Left", "A", "Right", "D", "Space", "LeftShift"};
std::array<bool, keyCount> keysHeld{};

bool held(Key a, Key b) {
    return keysHeld[a] || keysHeld[b];
}

}  // namespace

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

void DrivingButtons::setKey(std::string_view name, bool down) {
    auto it = std::find(keyNames.begin(), keyNames.end(), name);
    if (it != keyNames.end()) {
        keysHeld[static_cast<size_t>(it - keyNames.begin())] = down;
    }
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
    steerAxis_ = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void DrivingButtons::start() {
    override_ = scene().findObjectOfType<ThrottleOverride>();
    showModePanels();
}

void DrivingButtons::update() {
    showModePanels();
    bool brakeKeys = held(Down, S) || keysHeld[Space];
    if (brakeKeys && !brakeKeys_ && override_ != nullptr) {
        override_->brakePressed();
    }
    brakeKeys_ = brakeKeys;

    float throttle = gas_ || held(Up, W) ? 1.0f : 0.0f;
    if (override_ != nullptr) {
        throttle = override_->throttleOverride().value_or(throttle);
    }
    float boost = boost_ || keysHeld[LeftShift] ? 1.0f : 0.0f;
    throttle = std::clamp(throttle + boost, 0.0f, 1.0f);

    float steer = VehicleController::mobileControlMode() == MobileControlMode::TouchButtons
                      ? (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f)
                      : steerAxis_;
    steer += (held(Right, D) ? 1.0f : 0.0f) - (held(Left, A) ? 1.0f : 0.0f);
    steer = std::clamp(steer, -1.0f, 1.0f);

    if (VehicleController* vehicle = VehicleController::current()) {
        vehicle->setInputs(throttle, brake_ || held(Down, S) ? 1.0f : 0.0f, steer,
                           handbrake_ || keysHeld[Space] ? 1.0f : 0.0f, boost);
    }
}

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
