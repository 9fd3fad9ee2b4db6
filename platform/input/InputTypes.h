// The controls layer's component types, as scene files name them.
#pragma once

namespace rs {

class ComponentRegistry;

void registerInputTypes(ComponentRegistry& registry);

}  // namespace rs
