// The navigation service's component types.
#include "platform/nav/NavTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/nav/Minimap.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"
#include "platform/nav/RouteIndicator.h"
#include "platform/nav/StreetDressing.h"

namespace rs {

// Enters the navigation components in the registry, each under the string a scene file gives as a
// component's "type", so changing a string here means changing the scenes that use it.
void registerNavTypes(ComponentRegistry& registry) {
    registry.add<RoadNetwork>("RoadNetwork");
    registry.add<RouteGuide>("RouteGuide");
    registry.add<RouteIndicator>("RouteIndicator");
    registry.add<Minimap>("Minimap");
    registry.add<StreetDressing>("StreetDressing");
}

}  // namespace rs
