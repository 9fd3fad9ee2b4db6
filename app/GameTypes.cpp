// Game types: the services' and the scenes' registrations, and the shared content, in one place.
#include "app/GameTypes.h"

#include "ads/AdsTypes.h"
#include "driving/DrivingTypes.h"
#include "garage/GarageTypes.h"
#include "platform/content/AssetLibrary.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/vehicle/VehicleDynamics.h"
#include "platform/vehicle/VehicleTypes.h"

namespace rs {

// Fills a caller's registry and asset library in a fixed order, with the platform's types before
// the scenes' controllers and the adverts' types last; neither function keeps state of its own.
void registerGameTypes(ComponentRegistry& registry) {
    registerPhysicsTypes(registry);
    registerVehicleTypes(registry);
    registerNavTypes(registry);
    registerGarageTypes(registry);
    registerDrivingTypes(registry);
    registerAdsTypes(registry);
}

bool loadGameAssets(AssetLibrary& assets, const std::string& contentDir,
                    std::vector<std::string>& errors) {
    // The && stops at the first file that fails, so when assets.json does not load, the tunings
    // are not tried and `errors` gains nothing about them.
    return assets.loadFile(contentDir + "/assets.json", errors) &&
           assets.loadRecords<VehicleSpec>(contentDir + "/vehicle-tuning.json", "vehicles",
                                           "tuning", errors);
}

}  // namespace rs
