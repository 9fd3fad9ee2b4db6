// Game types: the services' and the scenes' registrations, in one place.
#include "app/GameTypes.h"

#include "ads/AdsTypes.h"
#include "driving/DrivingTypes.h"
#include "garage/GarageTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/vehicle/VehicleTypes.h"

namespace rs {

void registerGameTypes(ComponentRegistry& registry) {
    registerPhysicsTypes(registry);
    registerVehicleTypes(registry);
    registerNavTypes(registry);
    registerGarageTypes(registry);
    registerDrivingTypes(registry);
    registerAdsTypes(registry);
}

}  // namespace rs
