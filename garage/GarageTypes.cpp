// The garage scene's component types.
#include "garage/GarageTypes.h"

#include "garage/GarageManager.h"
#include "platform/core/ComponentRegistry.h"

namespace rs {

void registerGarageTypes(ComponentRegistry& registry) {
    registry.add<GarageManager>("GarageManager");
}

}  // namespace rs
