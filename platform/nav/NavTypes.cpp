// The navigation service's component types.
#include "platform/nav/NavTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"

namespace rs {

void registerNavTypes(ComponentRegistry& registry) {
    registry.add<RoadNetwork>("RoadNetwork");
    registry.add<RouteGuide>("RouteGuide");
}

}  // namespace rs
