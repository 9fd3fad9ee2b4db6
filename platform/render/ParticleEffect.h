// Particle effect: a stream of small sprites rising from its object, which can stop emitting.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;

// What the renderer needs to draw the stream; the particles themselves are the renderer's.
// Particles already out live their lifetime after emission stops, as a marker fading out.
class ParticleEffect : public Component {
public:
    static void describe(Describe<ParticleEffect>& d);

    bool emitting() const { return emitting_; }
    void setEmitting(bool on) { emitting_ = on; }

    Color color{1, 1, 1, 1};
    // Particles a second, their lifetime in seconds, their speed in m/s and their size in m.
    float rate = 20;
    float lifetime = 1.5f;
    float speed = 1;
    float size = 0.2f;

private:
    bool emitting_ = true;
};

}  // namespace rs
