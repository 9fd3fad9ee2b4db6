// The render service's component types.
#include "platform/render/RenderTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace rs {

// Adds the render components to the given registry under fixed strings; scene files use these
// strings, so renaming a class must leave its string unchanged.
void registerRenderTypes(ComponentRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Camera>("Camera");
    registry.add<Animator>("Animator");
    registry.add<ParticleEffect>("ParticleEffect");
}

}  // namespace rs
