// The driving scene's component types, as its scene file names them.
#pragma once

namespace rs {

class ComponentRegistry;

void registerDrivingTypes(ComponentRegistry& registry);

}  // namespace rs
