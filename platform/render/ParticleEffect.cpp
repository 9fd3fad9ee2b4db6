// Particle effect: scene bindings.
#include "platform/render/ParticleEffect.h"

#include "platform/core/Describe.h"

namespace rs {

void ParticleEffect::describe(Describe<ParticleEffect>& d) {
    d.property("emitting", &ParticleEffect::emitting, &ParticleEffect::setEmitting)
        .bind("color", &ParticleEffect::color)
        .optional()
        .bind("rate", &ParticleEffect::rate)
        .optional()
        .bind("lifetime", &ParticleEffect::lifetime)
        .optional()
        .bind("speed", &ParticleEffect::speed)
        .optional()
        .bind("size", &ParticleEffect::size)
        .optional();
}

}  // namespace rs
