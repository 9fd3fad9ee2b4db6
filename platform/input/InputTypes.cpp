// The controls layer's component types.
#include "platform/input/InputTypes.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/input/KeyShortcut.h"

namespace rs {

void registerInputTypes(ComponentRegistry& registry) {
    registry.add<KeyShortcut>("KeyShortcut");
}

}  // namespace rs
