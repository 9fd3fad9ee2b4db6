// The interface service's component types, as scene files name them.
#pragma once

namespace rs {

class ComponentRegistry;

void registerUiTypes(ComponentRegistry& registry);

}  // namespace rs
