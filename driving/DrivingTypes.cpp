// The driving scene's component types.
#include "driving/DrivingTypes.h"

#include "driving/ArkaParkManager.h"
#include "driving/BenzinManager.h"
#include "driving/GameManager.h"
#include "driving/GorevManager.h"
#include "driving/GostergeManager.h"
#include "driving/HeadlightButton.h"
#include "driving/OnParkManager.h"
#include "driving/TamirManager.h"
#include "driving/TruckManager.h"
#include "platform/core/ComponentRegistry.h"

namespace rs {

// Adds the driving scene's component types to the given registry, each under a string equal to its
// class name; the scene file refers to a type by that string, so renaming a class here must leave
// its string as it is or the two no longer match.
void registerDrivingTypes(ComponentRegistry& registry) {
    registry.add<GameManager>("GameManager");
    registry.add<GostergeManager>("GostergeManager");
    registry.add<ArkaParkManager>("ArkaParkManager");
    registry.add<OnParkManager>("OnParkManager");
    registry.add<HeadlightButton>("HeadlightButton");
    registry.add<GorevManager>("GorevManager");
    registry.add<TamirManager>("TamirManager");
    registry.add<TruckManager>("TruckManager");
    registry.add<BenzinManager>("BenzinManager");
}

}  // namespace rs
