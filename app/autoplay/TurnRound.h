// Turn round: brings a vehicle that faces away from where it has to go round on the street it
// stands on, with a U-turn where the street is wide enough and a three-point turn where it is not.
#pragma once

#include "app/autoplay/RouteFollower.h"
#include "platform/core/Types.h"

namespace rs {

class TurnRound {
public:
    // The street between its kerbs: a point on its centre line, the way the vehicle is to face at
    // the end (any length, along the street) and the distance from the centre line to a kerb.
    struct Street {
        Vec3 centre;
        Vec3 along{0, 0, 1};
        float halfWidth = 5;
    };
    // The vehicle's outline and steering: body length and width, the axles' distance (centred on
    // the body) and the lock at a standstill.
    struct Body {
        float length = 5;
        float width = 1.9f;
        float wheelbase = 3;
        float maxSteerDegrees = 32;
    };
    struct Settings {
        // Kept between the body and a kerb, in metres.
        float kerbMargin = 0.6f;
        // The walking pace the manoeuvre is driven at.
        float creepKmh = 5;
        // Within this many degrees of the street's way the vehicle is round.
        float doneDegrees = 25;
        // Stuck against something for this long, the vehicle goes the other way.
        float stuckSeconds = 2;
    };
    enum class Kind { UTurn, ThreePointTurn };

    // Whether the vehicle standing at `position` facing `forward` has to turn round for a route
    // whose way from here is `lead`: it faces more than this far away from it.
    static constexpr float behindDegrees = 110;
    static bool behind(Vec3 forward, Vec3 lead);

    TurnRound(const Street& street, const Body& body, Vec3 position, Vec3 forward)
        : TurnRound(street, body, position, forward, Settings{}) {}
    TurnRound(const Street& street, const Body& body, Vec3 position, Vec3 forward,
              Settings settings);

    // What the street allows: a U-turn when the sweep of a turn on full lock stays between the
    // kerbs, else a three-point turn (more points where three are not enough).
    Kind kind() const { return kind_; }

    // The demand for the vehicle at `position` facing `forward`, moving at `forwardKmh`
    // (negative backwards), `dt` seconds after the last call.
    DriveDemand drive(Vec3 position, Vec3 forward, float forwardKmh, float dt);
    bool done() const { return phase_ == Phase::Done; }
    // Times the vehicle has backed up so far.
    int reversals() const { return reversals_; }

private:
    enum class Phase { Forward, StopForReverse, Reverse, StopForForward, Done };

    // Whether moving on (backwards when `reverse`) would take a leading corner of the body past
    // the kerb margin.
    bool atKerb(Vec3 position, Vec3 forward, float speedMs, bool reverse) const;
    DriveDemand creep(float speedKmh, float steer, bool reverse) const;

    Street street_;
    Body body_;
    Settings settings_;
    Kind kind_;
    // The side turned towards: 1 right, -1 left.
    float side_;
    Phase phase_ = Phase::Forward;
    int reversals_ = 0;
    float stuckFor_ = 0;
};

}  // namespace rs
