// The garage scene's component types, as its scene file names them.
#pragma once

namespace rs {

class ComponentRegistry;

void registerGarageTypes(ComponentRegistry& registry);

}  // namespace rs
