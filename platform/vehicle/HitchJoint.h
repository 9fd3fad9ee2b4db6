// Hitch joint: couples a trailer to a towing vehicle with a ball joint between their hitch
// points, and refuses a new coupling for a short while after a release.
#pragma once

#include <memory>

#include "platform/core/Types.h"

class btPoint2PointConstraint;

namespace rs {

class PhysicsBody;
class PhysicsWorld;

class HitchJoint {
public:
    // How long after a release a new coupling is refused, in seconds of the world's steps, so a
    // trailer the player just dropped is not caught again at once.
    static constexpr double releaseBlockSeconds = 2.0;

    // `trailer` is the towed body; the hitch points are in each body's own frame.
    HitchJoint(PhysicsWorld& world, PhysicsBody& trailer, Vec3 trailerHitch);
    ~HitchJoint();
    HitchJoint(const HitchJoint&) = delete;
    HitchJoint& operator=(const HitchJoint&) = delete;

    // Couples the two hitch points where they stand; false (nothing changes) while coupled or
    // within the block after a release.
    bool couple(PhysicsBody& vehicle, Vec3 vehicleHitch);
    // Lets go; the block starts now. Nothing when not coupled.
    void release();

    // A joint whose vehicle or trailer left the world is gone with it.
    bool coupled() const;
    bool blocked() const;
    PhysicsBody* vehicle() const { return coupled() ? vehicle_ : nullptr; }
    // The trailer's hitch point in the world.
    Vec3 hitchPosition() const;

private:
    PhysicsWorld& world_;
    PhysicsBody& trailer_;
    Vec3 trailerHitch_;
    PhysicsBody* vehicle_ = nullptr;
    std::unique_ptr<btPoint2PointConstraint> joint_;
    double blockedUntil_ = -1;
};

}  // namespace rs
