// Turn round: on full lock at walking pace, forwards towards the roomier side and backwards the
// other way, stopping short of each kerb, until the vehicle faces the street's way.
#include "app/autoplay/TurnRound.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/autoplay/Flat.h"

namespace rs {

using namespace flat;

namespace {

// The vehicle package's steering keeps half its lock at this speed (m/s), less the faster it goes.
constexpr float lockHalvingMs = 20;
// Beyond the stopping distance, the kerb check looks this far ahead of a leading corner.
constexpr float checkAhead = 0.25f;
// The braking the stopping distance is reckoned with, in m/s²; the vehicles brake harder.
constexpr float braking = 3.0f;
// Slower than this the vehicle stands, and may change gear.
constexpr float standingKmh = 0.3f;
// Below this it has not got going, or has been stopped by something.
constexpr float stuckKmh = 0.5f;
// Headings this close to straight away from the street's way turn towards the roomier side;
// any other turns the short way round.
constexpr float eitherWayDegrees = 160;

}  // namespace

bool TurnRound::behind(Vec3 forward, Vec3 lead) {
    float angle = std::abs(signedAngle(unit(of(forward)), unit(of(lead))));
    return angle > behindDegrees * degrees;
}

TurnRound::TurnRound(const Street& street, const Body& body, Vec3 position, Vec3 forward,
                     Settings settings)
    : street_(street), body_(body), settings_(settings) {
    Flat f = unit(of(forward));
    Flat way = unit(of(street_.along));
    Flat right = rightOf(f);
    float offRight = dot(between(street_.centre, position), right);
    float error = signedAngle(f, way);
    if (std::abs(error) < eitherWayDegrees * degrees) {
        side_ = error > 0 ? 1.0f : -1.0f;
    } else {
        side_ = street_.halfWidth - offRight > street_.halfWidth + offRight ? 1.0f : -1.0f;
    }

    // The sweep of a turn on full lock: the rear axle's circle, reached by the outer front corner
    // on the far side and the outer rear corner on the near one.
    float lock =
        body_.maxSteerDegrees * degrees / (1 + settings_.creepKmh / kmhPerMs / lockHalvingMs);
    float radius = body_.wheelbase / std::tan(lock);
    Flat towards = scaled(right, side_);
    Flat normal = rightOf(way);
    if (dot(towards, normal) < 0) {
        normal = scaled(normal, -1);
    }
    Vec3 rearAxle = shifted(position, scaled(f, -body_.wheelbase / 2));
    float centre = dot(between(street_.centre, shifted(rearAxle, scaled(towards, radius))), normal);
    float outer = radius + body_.width / 2;
    float front = body_.length / 2 + body_.wheelbase / 2;
    float rear = body_.length / 2 - body_.wheelbase / 2;
    float limit = street_.halfWidth - settings_.kerbMargin;
    bool fits =
        centre + std::hypot(outer, front) <= limit && centre - std::hypot(outer, rear) >= -limit;
    kind_ = fits ? Kind::UTurn : Kind::ThreePointTurn;
}

bool TurnRound::atKerb(Vec3 position, Vec3 forward, float speedMs, bool reverse) const {
    Flat f = unit(of(forward));
    Flat right = rightOf(f);
    Flat normal = rightOf(unit(of(street_.along)));
    Flat lead = scaled(f, reverse ? -1.0f : 1.0f);
    float reach = checkAhead + speedMs * speedMs / (2 * braking);
    float limit = street_.halfWidth - settings_.kerbMargin;
    Vec3 end = shifted(position, scaled(lead, body_.length / 2));
    std::array<Vec3, 2> corners{shifted(end, scaled(right, body_.width / 2)),
                                shifted(end, scaled(right, -body_.width / 2))};
    for (Vec3 corner : corners) {
        float now = dot(between(street_.centre, corner), normal);
        float next = dot(between(street_.centre, shifted(corner, scaled(lead, reach))), normal);
        if (std::abs(next) > limit && std::abs(next) > std::abs(now)) {
            return true;
        }
    }
    return false;
}

DriveDemand TurnRound::creep(float speedKmh, float steer, bool reverse) const {
    float speed = std::abs(speedKmh);
    DriveDemand demand;
    demand.steer = steer;
    demand.reverse = reverse;
    demand.throttle = std::clamp((settings_.creepKmh - speed) / 3.0f, 0.0f, 1.0f);
    demand.brake = std::clamp((speed - settings_.creepKmh - 2.0f) / 3.0f, 0.0f, 1.0f);
    return demand;
}

DriveDemand TurnRound::drive(Vec3 position, Vec3 forward, float forwardKmh, float dt) {
    bool round = std::abs(signedAngle(unit(of(forward)), unit(of(street_.along)))) <
                 settings_.doneDegrees * degrees;
    float speed = std::abs(forwardKmh);
    stuckFor_ = speed < stuckKmh ? stuckFor_ + dt : 0.0f;
    bool stuck = stuckFor_ > settings_.stuckSeconds;
    DriveDemand stop{0, 1, 0, false};

    switch (phase_) {
        case Phase::Forward:
            if (round) {
                phase_ = Phase::Done;
                return {};
            }
            if (!stuck && !atKerb(position, forward, speed / kmhPerMs, false)) {
                return creep(forwardKmh, side_, false);
            }
            phase_ = Phase::StopForReverse;
            [[fallthrough]];
        case Phase::StopForReverse:
            if (speed >= standingKmh) {
                stop.steer = -side_;
                return stop;
            }
            phase_ = Phase::Reverse;
            stuckFor_ = 0;
            ++reversals_;
            return creep(forwardKmh, -side_, true);
        case Phase::Reverse:
            if (!round && !stuck && !atKerb(position, forward, speed / kmhPerMs, true)) {
                return creep(forwardKmh, -side_, true);
            }
            phase_ = Phase::StopForForward;
            [[fallthrough]];
        case Phase::StopForForward:
            stop.reverse = true;
            if (speed >= standingKmh) {
                stop.steer = side_;
                return stop;
            }
            phase_ = round ? Phase::Done : Phase::Forward;
            stuckFor_ = 0;
            return round ? DriveDemand{} : creep(forwardKmh, side_, false);
        case Phase::Done:
            break;
    }
    return {};
}

}  // namespace rs
