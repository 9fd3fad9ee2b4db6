// The driving scene's component types.
#include "driving/DrivingTypes.h"

#include "driving/ArkaParkManager.h"
#include "driving/GameManager.h"
#include "driving/GostergeManager.h"
#include "driving/HeadlightButton.h"
#include "driving/OnParkManager.h"
#include "platform/core/ComponentRegistry.h"

namespace rs {

void registerDrivingTypes(ComponentRegistry& registry) {
    registry.add<GameManager>("GameManager");
    registry.add<GostergeManager>("GostergeManager");
    registry.add<ArkaParkManager>("ArkaParkManager");
    registry.add<OnParkManager>("OnParkManager");
    registry.add<HeadlightButton>("HeadlightButton");
}

}  // namespace rs
