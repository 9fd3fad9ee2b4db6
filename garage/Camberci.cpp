// Camber panel.
#include "garage/Camberci.h"

#include "platform/core/Describe.h"
#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Controls.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Keys.h"

namespace rs {

namespace {

// The vehicle the panel acts on; the garage shows one vehicle, which is the package's current.
VehicleController* current(Log& log) {
    // Looked up on each call and not kept, so a change of vehicle is followed. Callers must handle
    // null.
    VehicleController* arac = VehicleController::current();
    if (arac == nullptr) {
        log.error("camber panel: no vehicle is on show");
    }
    return arac;
}

}  // namespace

// The sliders are bound without optional(), and CheckUIs uses all four without testing them for
// null.
void Camberci::describe(Describe<Camberci>& d) {
    d.bind("frontCamber", &Camberci::frontCamber)
        .bind("rearCamber", &Camberci::rearCamber)
        .bind("frontSuspensionDistances", &Camberci::frontSuspensionDistances)
        .bind("rearSuspensionDistances", &Camberci::rearSuspensionDistances)
        .op("CheckUIs", &Camberci::CheckUIs)
        .op("SetFrontCambersBySlider", &Camberci::SetFrontCambersBySlider)
        .op("SetRearCambersBySlider", &Camberci::SetRearCambersBySlider)
        .op("SetFrontSuspensionDistancesBySlider", &Camberci::SetFrontSuspensionDistancesBySlider)
        .op("SetRearSuspensionDistancesBySlider", &Camberci::SetRearSuspensionDistancesBySlider);
}

// One wheel can stand for its axle because the setters below work on a whole axle. With no vehicle
// the sliders keep their positions.
void Camberci::CheckUIs() {
    if (VehicleController* arac = current(log())) {
        // A notifying set would run the slider's handler, which applies the value to the vehicle
        // and saves it again.
        frontCamber->setValueWithoutNotify(arac->camber(VehicleDynamics::FrontLeft));
        rearCamber->setValueWithoutNotify(arac->camber(VehicleDynamics::RearLeft));
        frontSuspensionDistances->setValueWithoutNotify(
            arac->suspensionDistance(VehicleDynamics::FrontLeft));
        rearSuspensionDistances->setValueWithoutNotify(
            arac->suspensionDistance(VehicleDynamics::RearLeft));
    }
}

// The four handlers differ only in setter, axle and key; the axle and the key must name the same
// end of the car.
void Camberci::SetFrontCambersBySlider(float value) {
    ayarla(&VehicleController::setAxleCamber, VehicleController::Axle::Front, keys::FCamber, value);
}

void Camberci::SetRearCambersBySlider(float value) {
    ayarla(&VehicleController::setAxleCamber, VehicleController::Axle::Rear, keys::RCamber, value);
}

// Same path as the camber handlers, with the suspension setter and a key of its own.
void Camberci::SetFrontSuspensionDistancesBySlider(float value) {
    ayarla(&VehicleController::setAxleSuspensionDistance, VehicleController::Axle::Front,
           keys::FSusp, value);
}

void Camberci::SetRearSuspensionDistancesBySlider(float value) {
    ayarla(&VehicleController::setAxleSuspensionDistance, VehicleController::Axle::Rear,
           keys::RSusp, value);
}

// Takes the setter as a member pointer, so camber and suspension share one sequence of apply, then
// save.
void Camberci::ayarla(void (VehicleController::*set)(VehicleController::Axle, float),
                      VehicleController::Axle axle, std::string_view key, float value) {
    if (VehicleController* arac = current(log())) {
        (arac->*set)(axle, value);
    }
    // Outside the test on purpose of order: with no vehicle the error is logged and the slider's
    // value is still stored.
    prefs().setFloat(key, value);
}

}  // namespace rs
