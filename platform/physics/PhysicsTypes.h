// The physics service's component types, as scene files name them.
#pragma once

namespace rs {

class ComponentRegistry;

// "Collider", "RigidBody", "TriggerVolume".
void registerPhysicsTypes(ComponentRegistry& registry);

}  // namespace rs
