// Garage controller, camber and suspension: the first launch's suspension and the saved values
// on the vehicle on show.
#include "garage/GarageManager.h"
#include "platform/core/Checked.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PrefStore.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Kamber.h"
#include "state/Keys.h"
#include "state/VehicleWheels.h"

namespace rs {

namespace {
constexpr float firstSuspension = 0.2f;
}  // namespace

void GarageManager::IlkSupCamber() {
    if (prefs().getInt(keys::ilkkit) == 0) {
        prefs().setFloat(keys::FSusp, firstSuspension);
        prefs().setFloat(keys::RSusp, firstSuspension);
    }
}

void GarageManager::Kamberci() {
    SceneObject* arac = checkedRef(Araclar, selected(), log(), "Araclar", "SeciliArac");
    VehicleController* motor = arac == nullptr ? nullptr : arac->getComponent<VehicleController>();
    if (motor != nullptr) {
        VehicleWheels tekerler(*motor);
        KamberUygula(tekerler, prefs());
    }
}

}  // namespace rs
