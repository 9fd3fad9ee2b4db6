// Camber panel: four sliders that tilt the wheels and set the suspension distance of the
// package's current vehicle (the one on show), each saved as it moves.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

template <class T>
class Describe;
class Slider;

class Camberci : public Component {
public:
    static void describe(Describe<Camberci>& d);

    // The sliders to the current vehicle's values (its left wheels), without applying them again.
    void CheckUIs();
    // Each slider passes its value: applied to the current vehicle's axle, then saved.
    void SetFrontCambersBySlider(float value);
    void SetRearCambersBySlider(float value);
    void SetFrontSuspensionDistancesBySlider(float value);
    void SetRearSuspensionDistancesBySlider(float value);

    Slider* frontCamber = nullptr;
    Slider* rearCamber = nullptr;
    Slider* frontSuspensionDistances = nullptr;
    Slider* rearSuspensionDistances = nullptr;

private:
    // One axle of the current vehicle through the package's customisation operation `set`, then
    // the value saved under `key`.
    void ayarla(void (VehicleController::*set)(VehicleController::Axle, float),
                VehicleController::Axle axle, std::string_view key, float value);
};

}  // namespace rs
