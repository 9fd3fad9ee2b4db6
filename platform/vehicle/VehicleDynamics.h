// Vehicle dynamics: a four-wheeled vehicle on Bullet's raycast vehicle, with an engine that
// cranks before it runs, a gearbox, brakes, steering and wheels whose camber and suspension
// distance the player sets.
#pragma once

#include <array>
#include <memory>
#include <utility>

#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;
class PhysicsBody;
class PhysicsWorld;

enum class GearMode {
    // Forward gears change by themselves. Holding the brake for half a second at a standstill
    // engages reverse; the brake pedal then drives backwards and the throttle brakes, until
    // holding the throttle at a standstill goes back to first gear. The half second lets a
    // driver stop in a parking slot with the brake held without backing out of it.
    Automatic,
    // The player shifts with gear up and gear down; gear down from first at walking pace or
    // slower engages reverse, gear up leaves it. The box still shifts up at the rev limit and
    // down near idle, so a forgotten shift never stalls the vehicle or holds it at the limiter.
    SemiAutomatic,
};

// Everything that makes one vehicle drive unlike another. Units are SI unless a name says
// otherwise; the body frame has x to the right, y up and z forward, its origin at the centre of
// mass. A scene file sets it as a VehicleController's "tuning", field by field under these names;
// a field left out keeps the value here.
struct VehicleSpec {
    static void describe(Describe<VehicleSpec>& d);

    float mass = 1700;             // kg
    float enginePower = 70;        // kW at the wheels, at full throttle
    float maxSpeed = 140;          // km/h, the rev limit of the highest gear
    float reverseSpeed = 25;       // km/h, the rev limit of reverse
    int gearCount = 5;             // forward gears
    bool frontWheelDrive = false;  // both: all-wheel drive; neither: read as rear
    bool rearWheelDrive = true;
    float boostFactor = 1.3f;          // engine power times this while boost is held
    float brakeForce = 12000;          // N, all four wheels together at full pedal
    float brakeBias = 0.6f;            // share of the brake force on the front axle
    float handbrakeForce = 6000;       // N, rear wheels together
    float maxSteerAngle = 32;          // degrees at a standstill; less as speed rises
    float steerSpeed = 160;            // degrees per second the front wheels turn at most
    float wheelbase = 3.0f;            // m, front axle to rear axle
    float track = 1.6f;                // m, between the left and right wheel centres
    float wheelRadius = 0.38f;         // m
    float axleHeight = -0.1f;          // m, height of the suspension mounts in the body frame
    float axleShift = 0;               // m, how far the wheelbase's middle sits ahead of the origin
    float suspensionDistance = 0.2f;   // m, rest length of every wheel's suspension at the start
    float suspensionStiffness = 35;    // N/m per kg of vehicle, per wheel
    float suspensionDamping = 0.35f;   // fraction of critical damping
    float grip = 1.2f;                 // tyre friction coefficient
    float rollInfluence = 0.5f;        // 0..1: how much the tyres' side force rolls the body
    float dragCoefficient = 0.3f;      // N per (m/s)^2 of air resistance
    float rollingResistance = 0.012f;  // share of the weight that resists rolling
    float startUpSeconds = 0.6f;       // seconds of scaled time the starter cranks
};

// What the driver does, as the pedals and the wheel give it.
struct DriveInputs {
    float throttle = 0;   // 0..1
    float brake = 0;      // 0..1
    float steer = 0;      // -1 full left .. 1 full right
    float handbrake = 0;  // 0..1
    float boost = 0;      // 0..1
};

// A wheel's pose in the body frame: centre and rotation with steering, camber and spin.
struct WheelPose {
    Vec3 position;
    Quat rotation;
};

class VehicleDynamics {
public:
    static constexpr int wheelCount = 4;
    enum Wheel { FrontLeft, FrontRight, RearLeft, RearRight };

    // The chassis is a dynamic body; the vehicle sets its mass from its tuning.
    VehicleDynamics(PhysicsBody& chassis, const VehicleSpec& tuning);
    ~VehicleDynamics();
    VehicleDynamics(const VehicleDynamics&) = delete;
    VehicleDynamics& operator=(const VehicleDynamics&) = delete;

    // Drives inside the steps of the chassis's world from now on; the chassis must be in it.
    void join(PhysicsWorld& world);
    void leave();

    const VehicleSpec& tuning() const { return tuning_; }
    PhysicsBody& chassis() const { return chassis_; }

    // Taken by every following step, until replaced; values outside their range are clamped.
    void setInputs(const DriveInputs& inputs);
    const DriveInputs& inputs() const { return inputs_; }

    // The magnitude of the velocity the chassis moved with in the last step, in km/h; never
    // negative. (Read straight off the body, a vehicle standing on its springs seems to move:
    // the wheels' push against gravity is added after the step and taken off in the next.)
    float speedKmh() const;
    // Along the body's forward axis, in km/h: negative while rolling backwards.
    float forwardSpeedKmh() const;

    // The hardest knock since the last call, as the change of speed it made in one step (m/s):
    // the body slowed or turned faster than brakes and tyres can, against a wall, a kerb, another
    // body. 0 when there was none.
    float takeImpact() { return std::exchange(impact_, 0.0f); }

    bool engineRunning() const { return running_; }
    bool engineStarting() const { return crankLeft_ > 0; }
    // Nothing while the engine runs or cranks; otherwise it cranks for the tuning's start-up
    // seconds of fixed steps (none pass while the game is paused), then runs.
    void startEngine();
    // Stops at once, also while cranking.
    void killEngine();

    GearMode gearMode() const { return gearMode_; }
    void setGearMode(GearMode mode);
    // -1 reverse, 1 .. gearCount forward.
    int gear() const { return gear_; }
    // The gear buttons; only the semi-automatic box listens to them.
    void shiftUp();
    void shiftDown();

    // Visual tilt of the wheel's top outwards, in degrees (negative tilts it inwards).
    float camber(int wheel) const;
    void setCamber(int wheel, float degrees);
    // Suspension rest length in metres: a longer one lifts the body, a shorter one lowers it.
    // Kept within 0.05 .. 0.6; a value that is not a number is ignored.
    float suspensionDistance(int wheel) const;
    void setSuspensionDistance(int wheel, float metres);

    WheelPose wheelPose(int wheel) const;
    bool wheelOnGround(int wheel) const;
    // The front wheels' steering angle in degrees, positive to the right.
    float steerAngle() const;

private:
    class Action;
    friend class Action;

    void fixedStep(float dt);
    void runStarter(float dt);
    void chooseGear(float forwardSpeed, float dt);
    float driveForce(float forwardSpeed, float demand) const;
    void applyWheels(float force, float brakeDemand, float dt);
    void steer(float forwardSpeed, float dt);
    void applyResistance(float forwardSpeed, float dt);
    float gearTopSpeed(int gear) const;

    PhysicsBody& chassis_;
    VehicleSpec tuning_;
    std::unique_ptr<Action> action_;
    PhysicsWorld* world_ = nullptr;

    DriveInputs inputs_;
    Vec3 velocity_;
    float impact_ = 0;
    bool running_ = true;
    float crankLeft_ = 0;
    GearMode gearMode_ = GearMode::Automatic;
    int gear_ = 1;
    float turnAroundHeld_ = 0;
    float steerAngle_ = 0;
    std::array<float, wheelCount> camber_{};
};

}  // namespace rs
