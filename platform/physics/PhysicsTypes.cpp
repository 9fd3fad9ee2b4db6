// The physics service's component types.
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerVolume.h"

namespace rs {

// Ties the type names used in scene files to their component classes; renaming a string here would
// break scenes that use it.
void registerPhysicsTypes(ComponentRegistry& registry) {
    registry.add<Collider>("Collider");
    registry.add<RigidBody>("RigidBody");
    registry.add<TriggerVolume>("TriggerVolume");
}

}  // namespace rs
