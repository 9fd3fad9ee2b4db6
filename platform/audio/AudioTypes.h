// The audio service's component types, as scene files name them.
#pragma once

namespace rs {

class ComponentRegistry;

void registerAudioTypes(ComponentRegistry& registry);

}  // namespace rs
