// Particle effect: a stream of small sprites rising from its object, which can stop emitting.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;

// The stream lives on the game clock, so a paused game freezes it, and draws the same way in
// every run. Particles already out live their lifetime after emission stops, as a marker fading
// out.
class ParticleEffect : public Component {
public:
    static void describe(Describe<ParticleEffect>& d);

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
    };

    bool emitting() const { return emitting_; }
    void setEmitting(bool on) { emitting_ = on; }
    // Live particles in world space, oldest first.
    const std::vector<Particle>& particles() const { return particles_; }
    // How far through its life a particle is, 0 new to 1 gone.
    float lifeShare(const Particle& p) const { return lifetime > 0 ? p.age / lifetime : 1; }

    Color color{1, 1, 1, 1};
    // Particles a second, their lifetime in seconds, their speed in m/s and their size in m.
    float rate = 20;
    float lifetime = 1.5f;
    float speed = 1;
    float size = 0.2f;
    // Radius in m of the ring round the object they start on (0: its centre), and the pull in
    // m/s² that bends them down (negative lifts).
    float radius = 0;
    float gravity = 0;

protected:
    // Room for every particle the stream keeps alive at once, made while the scene wakes, so
    // the first seconds of emission do not grow the list frame by frame.
    void awake() override;
    void update() override;

private:
    float random01();

    bool emitting_ = true;
    std::vector<Particle> particles_;
    double owed_ = 0;
    std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace rs
