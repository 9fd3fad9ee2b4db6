// A vehicle's wheels as the shared camber step sets them.
#include "state/VehicleWheels.h"

#include <cmath>

#include "platform/vehicle/VehicleController.h"

namespace rs {

namespace {

// Each setter turns an axle into its right and left wheel indices and writes the same value to
// both. The value passes through here on its way, so NaN and either infinity become 0, while a
// finite number goes through unchanged, however large.
float finiteOrMissing(float stored) {
    return std::isfinite(stored) ? stored : 0.0f;
}

int right(Axle axle) {
    return axle == Axle::Front ? VehicleDynamics::FrontRight : VehicleDynamics::RearRight;
}

int left(Axle axle) {
    return axle == Axle::Front ? VehicleDynamics::FrontLeft : VehicleDynamics::RearLeft;
}

}  // namespace

void VehicleWheels::setCamber(Axle axle, float degrees) {
    arac_.setCamber(right(axle), finiteOrMissing(degrees));
    arac_.setCamber(left(axle), finiteOrMissing(degrees));
}

void VehicleWheels::setSuspension(Axle axle, float distance) {
    arac_.setSuspensionDistance(right(axle), finiteOrMissing(distance));
    arac_.setSuspensionDistance(left(axle), finiteOrMissing(distance));
}

}  // namespace rs
