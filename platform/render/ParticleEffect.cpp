// Particle effect: scene bindings, and the stream on the game clock.
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"

namespace rs {

// Runs a particle stream: each update with time to pass ages and moves the live particles, drops
// the expired ones, then starts as many new ones as the rate has earned. The list is reserved from
// rate and lifetime at waking, and random01 draws each start angle and speed from the effect's own
// seed.
void ParticleEffect::describe(Describe<ParticleEffect>& d) {
    d.property("emitting", &ParticleEffect::emitting, &ParticleEffect::setEmitting)
        .bind("color", &ParticleEffect::color)
        .optional()
        .bind("rate", &ParticleEffect::rate)
        .optional()
        .range(0, 10000)
        .bind("lifetime", &ParticleEffect::lifetime)
        .optional()
        .range(0, 60)
        // What one effect keeps alive at once: a rate and a lifetime each in range could
        // still ask for 600 000 particles.
        .rule("lifetime", "rate × lifetime asks for more than 10000 particles alive at once",
              [](const ParticleEffect& e) { return e.rate * e.lifetime <= 10000; })
        .bind("speed", &ParticleEffect::speed)
        .optional()
        .range(0, 1000)
        .bind("size", &ParticleEffect::size)
        .optional()
        .range(0, 100)
        .bind("radius", &ParticleEffect::radius)
        .optional()
        .range(0, 1000)
        .bind("gravity", &ParticleEffect::gravity)
        .optional()
        .range(-1000, 1000);
}

float ParticleEffect::random01() {
    // xorshift: the same points every run, so pictures and tests repeat.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The low 24 bits over 2^24 fit a float exactly, so the result runs from 0 to just below 1.
    return static_cast<float>(seed_ & 0xffffffu) / static_cast<float>(0x1000000);
}

void ParticleEffect::awake() {
    particles_.reserve(static_cast<size_t>(std::ceil(rate * lifetime)) + 1);
}

void ParticleEffect::update() {
    const auto dt = static_cast<float>(runtime().deltaTime());
    if (dt <= 0) {
        return;
    }
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // The survivors keep their order, so the list stays oldest first as new particles are
    // appended.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (!emitting_ || rate <= 0 || lifetime <= 0) {
        // Drops the fraction owed, so emission that resumes counts from nothing.
        owed_ = 0;
        return;
    }
    // The fraction carries over between frames: a rate of 20 at 0.02 s a frame earns 0.4, so the
    // third frame reaches 1.2, starts one particle and keeps 0.2.
    owed_ += static_cast<double>(rate) * dt;
    const Vec3 centre = object().worldPosition();
    const Quat turn = object().worldRotation();
    const Vec3 up = turn.rotate({0, 1, 0});
    while (owed_ >= 1) {
        owed_ -= 1;
        const float angle = random01() * 6.2831853f;
        const Vec3 onRing = turn.rotate({std::cos(angle) * radius, 0, std::sin(angle) * radius});
        // Varies the launch speed between 0.75 and 1.25 times the set speed.
        const float lift = speed * (0.75f + 0.5f * random01());
        particles_.push_back({centre + onRing, up * lift, 0});
    }
}

}  // namespace rs
