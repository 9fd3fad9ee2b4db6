// A particle effect: small glowing points that rise from a ring round their object, such as the
// marker over a parking slot. Emission can be switched off; the points already out fly on to
// the end of their lives. Game time drives them, so a paused game freezes them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;

class ParticleEffect : public Component {
public:
    static void describe(Describe<ParticleEffect>& d);

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
    };

    bool emission() const { return emitting; }
    void setEmission(bool on) { emitting = on; }
    // Live points in world space, oldest first.
    const std::vector<Particle>& particles() const { return particles_; }
    // How far through its life a point is, 0 new to 1 gone.
    float lifeShare(const Particle& p) const { return lifetime > 0 ? p.age / lifetime : 1; }

    bool emitting = true;
    // Points a second.
    float rate = 24;
    // Seconds a point lives.
    float lifetime = 1.6f;
    // Metres a second along the object's up.
    float speed = 1.2f;
    // Radius in metres of the ring the points start on (0: the object's centre).
    float radius = 1;
    // Width of a point in metres.
    float size = 0.22f;
    Color color{1, 0.85f, 0.25f, 1};
    // Metres a second squared pulling down (negative lifts).
    float gravity = 0;

protected:
    void update() override;

private:
    float random01();

    std::vector<Particle> particles_;
    double owed_ = 0;
    std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace rs
