// The audio service's component types.
#include "platform/audio/AudioTypes.h"

#include "platform/audio/Audio.h"
#include "platform/core/ComponentRegistry.h"

namespace rs {

void registerAudioTypes(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
}

}  // namespace rs
