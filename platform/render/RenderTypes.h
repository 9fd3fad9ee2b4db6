// The render service's component types, as scene files name them.
#pragma once

namespace rs {

class ComponentRegistry;

void registerRenderTypes(ComponentRegistry& registry);

}  // namespace rs
