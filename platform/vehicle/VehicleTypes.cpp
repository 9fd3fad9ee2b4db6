// The vehicle package's component types.
#include "platform/vehicle/VehicleTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/vehicle/DrivingButtons.h"
#include "platform/vehicle/ImpactFeedback.h"
#include "platform/vehicle/PlayerCamera.h"
#include "platform/vehicle/Speedometer.h"
#include "platform/vehicle/TrailerCoupling.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

// Ties each component class of the package to the string a scene file names it by, so a class can
// be renamed freely while its string has to keep matching the scenes that already use it.
void registerVehicleTypes(ComponentRegistry& registry) {
    registry.add<VehicleController>("VehicleController");
    registry.add<DrivingButtons>("DrivingButtons");
    registry.add<TrailerCoupling>("TrailerCoupling");
    registry.add<PlayerCamera>("PlayerCamera");
    registry.add<Speedometer>("Speedometer");
    registry.add<ImpactFeedback>("ImpactFeedback");
}

}  // namespace rs
