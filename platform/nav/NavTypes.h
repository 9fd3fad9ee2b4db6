// The navigation service's component types, as scene files name them.
#pragma once

namespace rs {

class ComponentRegistry;

// "RoadNetwork", "RouteGuide".
void registerNavTypes(ComponentRegistry& registry);

}  // namespace rs
