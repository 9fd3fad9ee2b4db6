// Driving buttons: the on-screen pedals, steering and handbrake, the steering keys, a gamepad's
// stick and the tilt sensor, as the inputs of the current player vehicle, every frame.
//
// The scene wires the controls' press and release to the operations below (GasDown / GasUp,
// BrakeDown / BrakeUp, LeftDown / LeftUp, RightDown / RightUp, HandbrakeDown / HandbrakeUp,
// BoostDown / BoostUp) and an analogue steering control (a wheel, a stick) to Steer with its
// value from -1 (left) to 1 (right). In the touch-button mode the buttons steer, in the tilt mode
// the device's tilt ("Tilt"), in the others the analogue value. The pedals' keys are the pedals'
// own (a KeyShortcut on each), so a key presses a pedal with everything the pedal does; the
// steering keys (Left or A, Right or D) and a gamepad's stick ("Horizontal") steer in every mode,
// which is how a machine without a tilt sensor steers in the tilt mode.
//
// Every frame: the throttle is the pedal's (held: 1); a ThrottleOverride in the scene may
// replace it; the boost is added and the sum kept within 0..1; then the vehicle gets throttle,
// brake, steering, handbrake and boost. Pressing the brake or the handbrake tells the override.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;
class ThrottleOverride;

class DrivingButtons : public Component {
public:
    static void describe(Describe<DrivingButtons>& d);

    // By MobileControlMode (touch buttons, steering wheel, tilt, joystick): the controls of each
    // mode, shown while it is the package's mode and hidden otherwise. Optional.
    std::vector<SceneObject*> ModePanels;

    void GasDown() { gas_ = true; }
    void GasUp() { gas_ = false; }
    void BrakeDown();
    void BrakeUp() { brake_ = false; }
    void LeftDown() { left_ = true; }
    void LeftUp() { left_ = false; }
    void RightDown() { right_ = true; }
    void RightUp() { right_ = false; }
    void HandbrakeDown();
    void HandbrakeUp() { handbrake_ = false; }
    void BoostDown() { boost_ = true; }
    void BoostUp() { boost_ = false; }
    void Steer(float value);

protected:
    void start() override;
    void update() override;

private:
    void showModePanels();
    bool key(std::string_view name) const;

    ThrottleOverride* override_ = nullptr;
    bool gas_ = false, brake_ = false, left_ = false, right_ = false;
    bool handbrake_ = false, boost_ = false;
    float steerAxis_ = 0;
    int shownMode_ = -1;
};

}  // namespace rs
