// Vehicle dynamics: engine, gearbox, brakes and steering feeding Bullet's raycast vehicle.
#include "platform/vehicle/VehicleDynamics.h"

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <cmath>

#include "platform/core/Describe.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {

namespace {

constexpr float kmhPerMs = 3.6f;
constexpr float gravity = 9.81f;
constexpr float degToRad = 3.14159265358979f / 180.0f;

// Below this speed the engine's power is spent as if at it, so the pull from rest is finite.
constexpr float launchSpeed = 4.0f;
// Speed at which the steering lock has fallen to half of its standstill angle.
constexpr float steerHalvingSpeed = 20.0f;
// Standing, for the gearbox: reverse is only engaged or left this slowly (m/s).
constexpr float standstill = 0.5f;
constexpr float turnAroundSeconds = 0.5f;
constexpr float walkingPace = 1.4f;
// m/s^2: about two and a half g, more than full brakes on dry tarmac give, so only a knock
// changes the speed this fast.
constexpr float knockDeceleration = 25.0f;
// Shift points as fractions of the gear's top speed.
constexpr float autoUpshift = 0.9f, autoDownshift = 0.45f;
constexpr float semiUpshift = 0.97f, semiDownshift = 0.25f;
// Suspension travel each way from the rest length, and the rest lengths the mounts allow.
constexpr float suspensionTravel = 0.25f;
constexpr float minSuspension = 0.05f, maxSuspension = 0.6f;
// Handbraked rear tyres lose this share of their grip, so the tail can swing round.
constexpr float handbrakeGripLoss = 0.4f;

float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Share of the engine's power available at a fraction r of the gear's top speed: a little less
// low in the rev range, all of it in the middle, tapering to nothing at the rev limit.
float powerAt(float r) {
    if (r >= 1) {
        return 0;
    }
    if (r > 0.92f) {
        return (1 - r) / 0.08f;
    }
    return 0.55f + 0.45f * std::min(r / 0.4f, 1.0f);
}

bool isFront(int wheel) {
    return wheel == VehicleDynamics::FrontLeft || wheel == VehicleDynamics::FrontRight;
}
bool isLeft(int wheel) {
    return wheel == VehicleDynamics::FrontLeft || wheel == VehicleDynamics::RearLeft;
}

Quat axisAngle(float radians, float ax, float ay, float az) {
    // Most wheels have no steering or camber: no need to work out a turn by nothing.
    if (radians == 0) {
        return {};
    }
    float h = radians * 0.5f;
    return {std::cos(h), ax * std::sin(h), ay * std::sin(h), az * std::sin(h)};
}

// Casts the wheels' rays past the vehicle's own body and through trigger volumes.
class WheelRaycaster : public btVehicleRaycaster {
public:
    explicit WheelRaycaster(const PhysicsBody& self) : self_(self) {}
    void setWorld(const PhysicsWorld* world) { world_ = world; }

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        RayHit hit;
        if (world_ == nullptr || !world_->castRay(fromBullet(from), fromBullet(to), &self_, hit)) {
            return nullptr;
        }
        const btRigidBody* body = btRigidBody::upcast(hit.object);
        if (body == nullptr || !body->hasContactResponse()) {
            return nullptr;
        }
        result.m_hitPointInWorld = toBullet(hit.point);
        result.m_hitNormalInWorld = toBullet(hit.normal).normalized();
        result.m_distFraction = hit.fraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    const PhysicsBody& self_;
    const PhysicsWorld* world_ = nullptr;
};

}  // namespace

void VehicleSpec::describe(Describe<VehicleSpec>& d) {
    d.bind("mass", &VehicleSpec::mass).optional().range(100, 60000);
    d.bind("enginePower", &VehicleSpec::enginePower).optional().range(1, 2000);
    d.bind("maxSpeed", &VehicleSpec::maxSpeed).optional().range(5, 500);
    d.bind("reverseSpeed", &VehicleSpec::reverseSpeed).optional().range(1, 100);
    d.bind("gearCount", &VehicleSpec::gearCount).optional().range(1, 10);
    d.bind("frontWheelDrive", &VehicleSpec::frontWheelDrive).optional();
    d.bind("rearWheelDrive", &VehicleSpec::rearWheelDrive).optional();
    d.bind("boostFactor", &VehicleSpec::boostFactor).optional().range(1, 5);
    d.bind("brakeForce", &VehicleSpec::brakeForce).optional().range(0, 500000);
    d.bind("brakeBias", &VehicleSpec::brakeBias).optional().range(0, 1);
    d.bind("handbrakeForce", &VehicleSpec::handbrakeForce).optional().range(0, 500000);
    d.bind("maxSteerAngle", &VehicleSpec::maxSteerAngle).optional().range(1, 75);
    d.bind("steerSpeed", &VehicleSpec::steerSpeed).optional().range(1, 2000);
    d.bind("wheelbase", &VehicleSpec::wheelbase).optional().range(0.5, 20);
    d.bind("track", &VehicleSpec::track).optional().range(0.5, 5);
    d.bind("wheelRadius", &VehicleSpec::wheelRadius).optional().range(0.1, 2);
    d.bind("axleHeight", &VehicleSpec::axleHeight).optional().range(-3, 3);
    d.bind("axleShift", &VehicleSpec::axleShift).optional().range(-10, 10);
    d.bind("suspensionDistance", &VehicleSpec::suspensionDistance).optional().range(0.05, 0.6);
    d.bind("suspensionStiffness", &VehicleSpec::suspensionStiffness).optional().range(1, 1000);
    d.bind("suspensionDamping", &VehicleSpec::suspensionDamping).optional().range(0, 10);
    d.bind("grip", &VehicleSpec::grip).optional().range(0.05, 10);
    d.bind("rollInfluence", &VehicleSpec::rollInfluence).optional().range(0, 1);
    d.bind("dragCoefficient", &VehicleSpec::dragCoefficient).optional().range(0, 100);
    d.bind("rollingResistance", &VehicleSpec::rollingResistance).optional().range(0, 1);
    d.bind("startUpSeconds", &VehicleSpec::startUpSeconds).optional().range(0, 60);
}

// The part Bullet calls inside each step.
class VehicleDynamics::Action : public btActionInterface {
public:
    Action(VehicleDynamics& owner, PhysicsBody& chassis, const btRaycastVehicle::btVehicleTuning& t)
        : owner_(owner), raycaster_(chassis), vehicle_(t, &chassis.bullet(), &raycaster_) {
        vehicle_.setCoordinateSystem(0, 1, 2);
    }
    void updateAction(btCollisionWorld*, btScalar dt) override { owner_.fixedStep(dt); }
    void debugDraw(btIDebugDraw*) override {}

    VehicleDynamics& owner_;
    WheelRaycaster raycaster_;
    btRaycastVehicle vehicle_;
};

VehicleDynamics::VehicleDynamics(PhysicsBody& chassis, const VehicleSpec& tuning)
    : chassis_(chassis), tuning_(tuning) {
    tuning_.gearCount = std::max(tuning_.gearCount, 1);
    chassis_.setMass(tuning_.mass);
    tuning_.mass = chassis_.mass();

    btRaycastVehicle::btVehicleTuning wheelTuning;
    wheelTuning.m_suspensionStiffness = tuning_.suspensionStiffness;
    float critical = std::sqrt(std::max(tuning_.suspensionStiffness, 0.0f));
    wheelTuning.m_suspensionDamping = tuning_.suspensionDamping * critical;
    wheelTuning.m_suspensionCompression = 0.7f * tuning_.suspensionDamping * critical;
    wheelTuning.m_maxSuspensionTravelCm = suspensionTravel * 100;
    wheelTuning.m_frictionSlip = tuning_.grip;
    // Hard braking loads the front wheels with well over their share of the weight.
    wheelTuning.m_maxSuspensionForce = tuning_.mass * gravity * 1.5f;
    action_ = std::make_unique<Action>(*this, chassis_, wheelTuning);

    float rest = std::clamp(tuning_.suspensionDistance, minSuspension, maxSuspension);
    for (int w = 0; w < wheelCount; ++w) {
        float x = (isLeft(w) ? -0.5f : 0.5f) * tuning_.track;
        float z = tuning_.axleShift + (isFront(w) ? 0.5f : -0.5f) * tuning_.wheelbase;
        btWheelInfo& info = action_->vehicle_.addWheel(
            btVector3(x, tuning_.axleHeight, z), btVector3(0, -1, 0), btVector3(-1, 0, 0), rest,
            tuning_.wheelRadius, wheelTuning, isFront(w));
        info.m_rollInfluence = tuning_.rollInfluence;
    }
}

VehicleDynamics::~VehicleDynamics() {
    leave();
}

void VehicleDynamics::join(PhysicsWorld& world) {
    if (world_ == &world) {
        return;
    }
    leave();
    world_ = &world;
    action_->raycaster_.setWorld(&world);
    world.addAction(*action_);
}

void VehicleDynamics::leave() {
    if (world_ == nullptr) {
        return;
    }
    world_->removeAction(*action_);
    action_->raycaster_.setWorld(nullptr);
    world_ = nullptr;
}

void VehicleDynamics::setInputs(const DriveInputs& inputs) {
    inputs_.throttle = clamp01(inputs.throttle);
    inputs_.brake = clamp01(inputs.brake);
    inputs_.steer = std::isfinite(inputs.steer) ? std::clamp(inputs.steer, -1.0f, 1.0f) : 0.0f;
    inputs_.handbrake = clamp01(inputs.handbrake);
    inputs_.boost = clamp01(inputs.boost);
}

float VehicleDynamics::speedKmh() const {
    return toBullet(velocity_).length() * kmhPerMs;
}

float VehicleDynamics::forwardSpeedKmh() const {
    btVector3 forward = chassis_.bullet().getWorldTransform().getBasis().getColumn(2);
    return toBullet(velocity_).dot(forward) * kmhPerMs;
}

void VehicleDynamics::startEngine() {
    if (running_ || crankLeft_ > 0) {
        return;
    }
    crankLeft_ = std::max(tuning_.startUpSeconds, 1e-6f);
}

void VehicleDynamics::killEngine() {
    running_ = false;
    crankLeft_ = 0;
}

void VehicleDynamics::setGearMode(GearMode mode) {
    gearMode_ = mode;
}

void VehicleDynamics::shiftUp() {
    if (gearMode_ != GearMode::SemiAutomatic) {
        return;
    }
    gear_ = gear_ < 0 ? 1 : std::min(gear_ + 1, tuning_.gearCount);
}

void VehicleDynamics::shiftDown() {
    if (gearMode_ != GearMode::SemiAutomatic) {
        return;
    }
    if (gear_ > 1) {
        --gear_;
    } else if (gear_ == 1 && std::abs(forwardSpeedKmh()) / kmhPerMs <= walkingPace) {
        gear_ = -1;
    }
}

float VehicleDynamics::camber(int wheel) const {
    return wheel >= 0 && wheel < wheelCount ? camber_[static_cast<size_t>(wheel)] : 0.0f;
}

void VehicleDynamics::setCamber(int wheel, float degrees) {
    if (wheel >= 0 && wheel < wheelCount && std::isfinite(degrees)) {
        camber_[static_cast<size_t>(wheel)] = degrees;
    }
}

float VehicleDynamics::suspensionDistance(int wheel) const {
    if (wheel < 0 || wheel >= wheelCount) {
        return 0;
    }
    return action_->vehicle_.getWheelInfo(wheel).m_suspensionRestLength1;
}

void VehicleDynamics::setSuspensionDistance(int wheel, float metres) {
    if (wheel >= 0 && wheel < wheelCount && std::isfinite(metres)) {
        action_->vehicle_.getWheelInfo(wheel).m_suspensionRestLength1 =
            std::clamp(metres, minSuspension, maxSuspension);
    }
}

WheelPose VehicleDynamics::wheelPose(int wheel) const {
    if (wheel < 0 || wheel >= wheelCount) {
        return {};
    }
    const btWheelInfo& info = action_->vehicle_.getWheelInfo(wheel);
    float length = info.m_raycastInfo.m_isInContact ? info.m_raycastInfo.m_suspensionLength
                                                    : info.getSuspensionRestLength();
    Vec3 mount = fromBullet(info.m_chassisConnectionPointCS);
    float tilt = camber(wheel) * degToRad * (isLeft(wheel) ? 1.0f : -1.0f);
    Quat rotation = axisAngle(info.m_steering, 0, 1, 0) * axisAngle(tilt, 0, 0, 1) *
                    axisAngle(info.m_rotation, 1, 0, 0);
    return {mount + Vec3{0, -length, 0}, rotation};
}

bool VehicleDynamics::wheelOnGround(int wheel) const {
    return wheel >= 0 && wheel < wheelCount &&
           action_->vehicle_.getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

float VehicleDynamics::steerAngle() const {
    return steerAngle_ / degToRad;
}

void VehicleDynamics::fixedStep(float dt) {
    const Vec3 before = velocity_;
    velocity_ = fromBullet(chassis_.bullet().getLinearVelocity());
    // A chassis its world put back after it left the finite numbers leaves its wheels' spin
    // behind; they start again from still.
    for (int i = 0; i < wheelCount; ++i) {
        btWheelInfo& wheel = action_->vehicle_.getWheelInfo(i);
        if (!std::isfinite(wheel.m_rotation) || !std::isfinite(wheel.m_deltaRotation)) {
            wheel.m_rotation = 0;
            wheel.m_deltaRotation = 0;
        }
    }
    // Along the ground only: a body settling on its springs or landing from a kerb is no knock.
    const float change = std::hypot(velocity_.x - before.x, velocity_.z - before.z);
    if (dt > 0 && change / dt > knockDeceleration) {
        impact_ = std::max(impact_, change);
    }
    runStarter(dt);
    float forward = forwardSpeedKmh() / kmhPerMs;
    chooseGear(forward, dt);
    // In reverse under the automatic box the pedals swap roles.
    bool swapped = gearMode_ == GearMode::Automatic && gear_ < 0;
    float drive = swapped ? inputs_.brake : inputs_.throttle;
    float brake = swapped ? inputs_.throttle : inputs_.brake;
    applyWheels(brake > 0 ? 0.0f : driveForce(forward, drive), brake, dt);
    steer(forward, dt);
    applyResistance(forward, dt);
    action_->vehicle_.updateVehicle(dt);
}

void VehicleDynamics::runStarter(float dt) {
    if (crankLeft_ <= 0) {
        return;
    }
    // A hair early, so 0.6 s of 0.02 s steps is 30 steps despite float rounding.
    crankLeft_ -= dt;
    if (crankLeft_ <= 1e-4f) {
        crankLeft_ = 0;
        running_ = true;
    }
}

void VehicleDynamics::chooseGear(float forward, float dt) {
    if (gearMode_ == GearMode::Automatic) {
        // The pedal that would only hold the vehicle still turns it round instead.
        bool reversing = gear_ < 0;
        float holding = reversing ? inputs_.throttle : inputs_.brake;
        float pulling = reversing ? inputs_.brake : inputs_.throttle;
        bool turning = std::abs(forward) < standstill && holding > 0 && pulling == 0;
        turnAroundHeld_ = turning ? turnAroundHeld_ + dt : 0.0f;
        if (turnAroundHeld_ >= turnAroundSeconds - 1e-4f) {
            turnAroundHeld_ = 0;
            gear_ = reversing ? 1 : -1;
            return;
        }
    }
    if (gear_ < 0) {
        return;
    }
    bool automatic = gearMode_ == GearMode::Automatic;
    float r = forward / gearTopSpeed(gear_);
    if (r > (automatic ? autoUpshift : semiUpshift) && gear_ < tuning_.gearCount) {
        ++gear_;
    } else if (r < (automatic ? autoDownshift : semiDownshift) && gear_ > 1) {
        --gear_;
    }
}

float VehicleDynamics::gearTopSpeed(int gear) const {
    if (gear < 0) {
        return std::max(tuning_.reverseSpeed, 1.0f) / kmhPerMs;
    }
    float share = static_cast<float>(gear) / static_cast<float>(tuning_.gearCount);
    return std::max(tuning_.maxSpeed, 1.0f) / kmhPerMs * std::pow(share, 0.75f);
}

float VehicleDynamics::driveForce(float forward, float demand) const {
    if (!running_ || demand <= 0) {
        return 0;
    }
    // Speed in the direction the gear drives.
    float speed = gear_ < 0 ? -forward : forward;
    float share = powerAt(std::max(speed, 0.0f) / gearTopSpeed(gear_));
    float boost = 1 + (tuning_.boostFactor - 1) * inputs_.boost;
    float watts = tuning_.enginePower * 1000 * demand * boost * share;
    float force = watts / std::max(std::abs(speed), launchSpeed);
    return gear_ < 0 ? -force : force;
}

void VehicleDynamics::applyWheels(float force, float brake, float dt) {
    btRaycastVehicle& vehicle = action_->vehicle_;
    bool rear = tuning_.rearWheelDrive || !tuning_.frontWheelDrive;
    int driven = tuning_.frontWheelDrive && rear ? 4 : 2;
    for (int w = 0; w < wheelCount; ++w) {
        bool front = isFront(w);
        bool drivenWheel = front ? tuning_.frontWheelDrive : rear;
        float handbrake = front ? 0.0f : inputs_.handbrake;
        float engine = drivenWheel && handbrake == 0 ? force / static_cast<float>(driven) : 0.0f;
        float axleShare = front ? tuning_.brakeBias : 1 - tuning_.brakeBias;
        float brakeNewtons =
            (brake * tuning_.brakeForce * axleShare + handbrake * tuning_.handbrakeForce) / 2;
        vehicle.applyEngineForce(engine, w);
        // Bullet takes the brake as the most impulse a wheel may spend in one step.
        vehicle.setBrake(brakeNewtons * dt, w);
        vehicle.getWheelInfo(w).m_frictionSlip = tuning_.grip * (1 - handbrakeGripLoss * handbrake);
    }
}

void VehicleDynamics::steer(float forward, float dt) {
    float lock = tuning_.maxSteerAngle * degToRad / (1 + std::abs(forward) / steerHalvingSpeed);
    float target = inputs_.steer * lock;
    float most = tuning_.steerSpeed * degToRad * dt;
    steerAngle_ += std::clamp(target - steerAngle_, -most, most);
    action_->vehicle_.setSteeringValue(steerAngle_, FrontLeft);
    action_->vehicle_.setSteeringValue(steerAngle_, FrontRight);
}

void VehicleDynamics::applyResistance(float forward, float dt) {
    btRigidBody& body = chassis_.bullet();
    btVector3 velocity = body.getLinearVelocity();
    btScalar speed = velocity.length();
    if (speed > 0) {
        body.applyCentralImpulse(-velocity * (tuning_.dragCoefficient * speed * dt));
    }
    bool grounded = false;
    for (int w = 0; w < wheelCount; ++w) {
        grounded = grounded || wheelOnGround(w);
    }
    if (grounded && forward != 0) {
        float impulse = std::min(tuning_.rollingResistance * tuning_.mass * gravity * dt,
                                 tuning_.mass * std::abs(forward));
        btVector3 ahead = body.getWorldTransform().getBasis().getColumn(2);
        body.applyCentralImpulse(ahead * (forward > 0 ? -impulse : impulse));
    }
}

}  // namespace rs
