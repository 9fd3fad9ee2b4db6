// Driver: the route follower's and the turn-round's demands as pedal pulses, wheel-button holds
// and gear-button taps, and the street the vehicle stands on for a turn.
#include "app/autoplay/Driver.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/autoplay/Flat.h"
#include "app/autoplay/PanelControls.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Controls.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

using namespace flat;

namespace {

// The wheel is left alone while it is this close to where the bot wants it, in degrees.
constexpr float steerTolerance = 1.0f;
// How far along the route the way it leads from the vehicle is read, in metres.
constexpr float leadMetres = 12;
// Slower than this (km/h) the vehicle stands: it may change gear, and is held on the handbrake,
// since the automatic box takes a brake held at a standstill for a wish to back up.
constexpr float standingKmh = 1.5f;
// At the end of the route once this close to its end (m).
constexpr float arrivedMetres = 0.3f;
// Backing up: the walking pace, the braking it slows into its stop with (m/s²), and how far
// behind the rear axle the line is aimed at (m).
constexpr float backingKmh = 4;
constexpr float backingBraking = 1.5f;
constexpr float backingLookAhead = 3;

RouteFollower::Settings followerSettings(VehicleController& car, float cruiseKmh) {
    RouteFollower::Settings settings;
    settings.cruiseKmh = cruiseKmh;
    settings.maxSteerDegrees = car.tuning.maxSteerAngle;
    settings.wheelbase = car.tuning.wheelbase;
    return settings;
}

}  // namespace

Driver::Driver(Controls& controls, const ComponentRegistry& registry, const SceneObject& panel,
               VehicleController& car, const RoutePlanner* streets, float cruiseKmh,
               std::function<void(const std::string&)> say)
    : controls_(controls),
      car_(car),
      streets_(streets),
      say_(std::move(say)),
      follower_(followerSettings(car, cruiseKmh)),
      gas_(findAnyControl(panel, registry, "DrivingButtons.GasDown"), {}),
      brake_(findAnyControl(panel, registry, "DrivingButtons.BrakeDown"), {}),
      handbrake_(findAnyControl(panel, registry, "DrivingButtons.HandbrakeDown"), "Space"),
      left_(findAnyControl(panel, registry, "DrivingButtons.LeftDown"), "Left"),
      right_(findAnyControl(panel, registry, "DrivingButtons.RightDown"), "Right"),
      gearUp_(findAnyControl(panel, registry, "VehicleController.GearUp")),
      gearDown_(findAnyControl(panel, registry, "VehicleController.GearDown")),
      startEngine_(findAnyControl(panel, registry, "GameManager.StartStop", OpArg{false})) {}

void Driver::setRoute(const std::vector<Vec3>& route, Vec3 destination) {
    follower_.setRoute(route, destination);
    turn_.reset();
    Vec3 at = car_.object().worldPosition();
    Vec3 forward = facing(car_.object().worldRotation());
    Vec3 lead = follower_.leadPoint(at, leadMetres) - at;
    if (follower_.hasRoute() && TurnRound::behind(forward, lead)) {
        turn_.emplace(streetAt(at, lead), body(), at, forward);
        say_(turn_->kind() == TurnRound::Kind::UTurn ? "turns round: a U-turn"
                                                     : "turns round: a three-point turn");
    }
}

void Driver::setPath(std::vector<Vec3> path) {
    follower_.setPath(std::move(path));
    turn_.reset();
}

bool Driver::drive(float dt) {
    if (!car_.engineRunning() && !startEngine_.empty() &&
        controls_.click(startEngine_).answered()) {
        say_("starts the engine");
    }
    Vec3 at = car_.object().worldPosition();
    Vec3 forward = facing(car_.object().worldRotation());
    float speed = car_.forwardSpeedKmh();
    if (turn_) {
        DriveDemand demand = turn_->drive(at, forward, speed, dt);
        if (!turn_->done()) {
            apply(demand);
            return false;
        }
        int backed = turn_->reversals();
        say_("turned round, backing up " + std::to_string(backed) +
             (backed == 1 ? " time" : " times"));
        turn_.reset();
    }
    apply(follower_.drive(at, forward, std::abs(speed)));
    return follower_.remaining() < arrivedMetres && std::abs(speed) < standingKmh;
}

// Pure pursuit for the rear axle, which moves backwards along the vehicle's heading: the wheel
// turned right swings the rear to the vehicle's right.
bool Driver::backTo(Vec3 stop, Vec3 heading) {
    Flat way = unit(of(heading));
    Vec3 at = car_.object().worldPosition();
    Flat forward = unit(of(facing(car_.object().worldRotation())));
    float speed = car_.forwardSpeedKmh();
    float left = dot(between(at, stop), scaled(way, -1));
    DriveDemand demand;
    demand.reverse = true;
    if (left <= 0) {
        demand.brake = 1;
        apply(demand);
        return std::abs(speed) < standingKmh;
    }
    Vec3 rear = shifted(at, scaled(forward, -car_.tuning.wheelbase / 2));
    Vec3 onLine = shifted(stop, scaled(way, dot(between(stop, rear), way)));
    Vec3 aim = shifted(onLine, scaled(way, -backingLookAhead));
    Flat toAim = between(rear, aim);
    float alpha = signedAngle(scaled(forward, -1), unit(toAim));
    float curvature = 2 * std::sin(alpha) / std::max(length(toAim), 1.0f);
    float wheel = std::atan(curvature * car_.tuning.wheelbase);
    demand.steer = std::clamp(-wheel / (car_.tuning.maxSteerAngle * degrees), -1.0f, 1.0f);
    float want = std::min(backingKmh, std::sqrt(2 * backingBraking * left) * kmhPerMs);
    float error = want - std::abs(speed);
    demand.throttle = std::clamp(error / 3.0f, 0.0f, 1.0f);
    demand.brake = std::clamp((-error - 1.0f) / 3.0f, 0.0f, 1.0f);
    apply(demand);
    return false;
}

void Driver::apply(const DriveDemand& demand) {
    steer(demand.steer);
    if (!shift(demand.reverse)) {
        return;
    }
    if (demand.throttle == 0 && demand.brake > 0 &&
        std::abs(car_.forwardSpeedKmh()) < standingKmh) {
        gas_.set(controls_, false);
        brake_.set(controls_, false);
        handbrake_.set(controls_, true);
        return;
    }
    // In reverse the automatic box drives on the brake pedal and brakes on the throttle.
    bool swapped = !car_.semiAutomatic() && car_.gear() < 0;
    handbrake_.set(controls_, false);
    gas_.pulse(controls_, swapped ? demand.brake : demand.throttle);
    brake_.pulse(controls_, swapped ? demand.throttle : demand.brake);
}

bool Driver::shift(bool reverse) {
    bool inReverse = car_.gear() < 0;
    if (inReverse == reverse) {
        return true;
    }
    handbrake_.set(controls_, false);
    bool standing = std::abs(car_.forwardSpeedKmh()) < standingKmh;
    if (car_.semiAutomatic()) {
        gas_.set(controls_, false);
        brake_.set(controls_, true);
        if (standing) {
            controls_.click(reverse ? gearDown_ : gearUp_);
        }
        return false;
    }
    // The automatic box turns round when the pedal that holds the vehicle is held half a second
    // at a standstill: the brake going forwards, the throttle in reverse.
    gas_.set(controls_, inReverse);
    brake_.set(controls_, !inReverse);
    return false;
}

// The touch buttons turn the wheel while held and let it come back when released, so the bot
// holds the side it wants the wheel to go to until the wheel is there.
void Driver::steer(float share) {
    float want = share * car_.tuning.maxSteerAngle;
    VehicleDynamics* dynamics = car_.dynamics();
    float now = dynamics == nullptr ? 0 : dynamics->steerAngle();
    left_.set(controls_, want < now - steerTolerance);
    right_.set(controls_, want > now + steerTolerance);
}

void Driver::hold() {
    steer(0);
    bool moving = std::abs(car_.forwardSpeedKmh()) >= standingKmh;
    gas_.set(controls_, false);
    brake_.set(controls_, moving);
    handbrake_.set(controls_, !moving);
}

void Driver::letGo() {
    for (HeldControl* control : {&gas_, &brake_, &handbrake_, &left_, &right_}) {
        control->set(controls_, false);
    }
}

TurnRound::Street Driver::streetAt(Vec3 position, Vec3 lead) const {
    TurnRound::Street street{position, lead, streetHalfWidth};
    std::optional<RoutePlanner::Piece> piece =
        streets_ == nullptr ? std::nullopt : streets_->nearestPiece(position);
    if (!piece) {
        return street;
    }
    Flat way = unit(between(streets_->node(piece->a), streets_->node(piece->b)));
    if (dot(way, of(lead)) < 0) {
        way = scaled(way, -1);
    }
    street.centre = streets_->onCentreLine(*piece, position);
    street.along = {way.x, 0, way.z};
    return street;
}

TurnRound::Body Driver::body() const {
    TurnRound::Body body;
    body.wheelbase = car_.tuning.wheelbase;
    body.maxSteerDegrees = car_.tuning.maxSteerAngle;
    if (auto* shape = car_.object().getComponent<Collider>()) {
        body.length = shape->size.z;
        body.width = shape->size.x;
    }
    return body;
}

}  // namespace rs
