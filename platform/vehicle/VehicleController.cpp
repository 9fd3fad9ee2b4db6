// Vehicle controller: the vehicle dynamics as a component, the current player vehicle and the
// drawn wheels.
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <array>

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace rs {

namespace {

// Wraps the vehicle dynamics as a scene component and keeps track of which vehicle the player
// drives. The dynamics are built by the first call that needs them, and most methods simply
// forward to them, with a neutral answer when there is no body. Enabling joins the physics world
// and, for a drivable vehicle, takes over the current-vehicle pointer; disabling undoes both. That
// pointer and the control mode are shared by all instances. After the physics has moved the
// wheels, lateUpdate() poses the drawn ones.
VehicleController* currentVehicle = nullptr;
MobileControlMode controlMode = MobileControlMode::TouchButtons;

// An axis scaled to nothing gives 0 instead of a division by zero, which would put an infinite or
// undefined position on the wheel.
float unscaled(float v, float scale) {
    return scale != 0 ? v / scale : 0;
}

// A point and a rotation in the space `frame` places its children in, brought into the space one
// of those children places its own children in: the undoing of that child's pose, as
// SceneObject::setWorldPosition undoes every parent's.
void intoChildSpace(const Transform& child, Vec3& point, Quat& rotation) {
    Quat back = child.localRotation.inverse();
    // The pose is undone in reverse order: shift, turn, then scale. For an unturned child at
    // height 1 with scale 2, a point at height 3 becomes (3 - 1) / 2 = 1.
    Vec3 p = back.rotate(point - child.localPosition);
    const Vec3& s = child.localScale;
    point = {unscaled(p.x, s.x), unscaled(p.y, s.y), unscaled(p.z, s.z)};
    rotation = back * rotation;
}

std::array<VehicleDynamics::Wheel, 2> axleWheels(VehicleController::Axle axle) {
    if (axle == VehicleController::Axle::Front) {
        return {VehicleDynamics::FrontLeft, VehicleDynamics::FrontRight};
    }
    return {VehicleDynamics::RearLeft, VehicleDynamics::RearRight};
}

}  // namespace

void VehicleController::describe(Describe<VehicleController>& d) {
    d.bind("tuning", &VehicleController::tuning)
        .optional()
        .bind("Wheels", &VehicleController::Wheels)
        .optional()
        .bind("hitchPoint", &VehicleController::hitchPoint)
        .optional()
        .range(-100, 100)
        .bind("drivable", &VehicleController::drivable)
        .optional()
        .bind("engineOnAtStart", &VehicleController::engineOnAtStart)
        .optional()
        .op("GearUp", &VehicleController::shiftUp)
        .op("GearDown", &VehicleController::shiftDown)
        .op("Reverse", &VehicleController::selectReverse);
}

VehicleController* VehicleController::current() {
    return currentVehicle;
}

MobileControlMode VehicleController::mobileControlMode() {
    return controlMode;
}

void VehicleController::setMobileControlMode(MobileControlMode mode) {
    controlMode = mode;
}

// Builds the dynamics on the first call, from whichever method makes it. A missing body is
// remembered, so the error is logged once although callers may ask every frame.
VehicleDynamics* VehicleController::dynamics() {
    if (dynamics_ || missingBody_) {
        return dynamics_.get();
    }
    RigidBody* body = object().getComponent<RigidBody>();
    if (body == nullptr) {
        missingBody_ = true;
        log().error("VehicleController on '" + object().path() + "' has no RigidBody");
        return nullptr;
    }
    // The dynamics keep their own copy of the tuning, so changing `tuning` afterwards has no
    // effect on them.
    dynamics_ = std::make_unique<VehicleDynamics>(body->body(), tuning);
    // The dynamics set the mass on the body and read back what it took; copying that keeps the
    // component's figure in step.
    body->mass = dynamics_->tuning().mass;
    if (!engineOnAtStart) {
        dynamics_->killEngine();
    }
    return dynamics_.get();
}

float VehicleController::speedKmh() {
    VehicleDynamics* d = dynamics();
    return d == nullptr ? 0.0f : d->speedKmh();
}

float VehicleController::forwardSpeedKmh() {
    VehicleDynamics* d = dynamics();
    return d == nullptr ? 0.0f : d->forwardSpeedKmh();
}

bool VehicleController::engineRunning() {
    VehicleDynamics* d = dynamics();
    return d != nullptr && d->engineRunning();
}

void VehicleController::startEngine() {
    if (VehicleDynamics* d = dynamics()) {
        d->startEngine();
    }
}

void VehicleController::killEngine() {
    if (VehicleDynamics* d = dynamics()) {
        d->killEngine();
    }
}

bool VehicleController::semiAutomatic() {
    VehicleDynamics* d = dynamics();
    return d != nullptr && d->gearMode() == GearMode::SemiAutomatic;
}

void VehicleController::setSemiAutomatic(bool on) {
    if (VehicleDynamics* d = dynamics()) {
        d->setGearMode(on ? GearMode::SemiAutomatic : GearMode::Automatic);
    }
}

float VehicleController::takeImpact() {
    VehicleDynamics* d = dynamics();
    return d == nullptr ? 0.0f : d->takeImpact();
}

// Without dynamics this answers first gear, since a negative number would read as reverse.
int VehicleController::gear() {
    VehicleDynamics* d = dynamics();
    return d == nullptr ? 1 : d->gear();
}

void VehicleController::shiftUp() {
    if (VehicleDynamics* d = dynamics()) {
        d->shiftUp();
    }
}

void VehicleController::selectReverse() {
    // The test matters because shiftDown() from third would drop to second. From first, the
    // dynamics engage reverse only in the semi-automatic box and up to 1.4 m/s, about 5 km/h.
    if (gear() == 1) {
        shiftDown();
    }
}

void VehicleController::shiftDown() {
    if (VehicleDynamics* d = dynamics()) {
        d->shiftDown();
    }
}

void VehicleController::setInputs(float throttle, float brake, float steer, float handbrake,
                                  float boost) {
    VehicleDynamics* d = dynamics();
    // The dynamics clamp each value to its range and turn one that is not finite into 0, so
    // callers may pass raw readings.
    if (d != nullptr && drivable) {
        d->setInputs({throttle, brake, steer, handbrake, boost});
    }
}

float VehicleController::camber(int wheel) {
    VehicleDynamics* d = dynamics();
    return d == nullptr ? 0.0f : d->camber(wheel);
}

void VehicleController::setCamber(int wheel, float degrees) {
    if (VehicleDynamics* d = dynamics()) {
        d->setCamber(wheel, degrees);
    }
}

float VehicleController::suspensionDistance(int wheel) {
    VehicleDynamics* d = dynamics();
    return d == nullptr ? 0.0f : d->suspensionDistance(wheel);
}

// The dynamics hold the length between 0.05 and 0.6 m and ignore a wheel index outside 0 to 3.
void VehicleController::setSuspensionDistance(int wheel, float metres) {
    if (VehicleDynamics* d = dynamics()) {
        d->setSuspensionDistance(wheel, metres);
    }
}

// Both wheels get the same sign: positive means leaning out on either side, and wheelPose()
// mirrors the tilt for the right-hand wheel.
void VehicleController::setAxleCamber(Axle axle, float degrees) {
    for (int wheel : axleWheels(axle)) {
        setCamber(wheel, degrees);
    }
}

void VehicleController::setAxleSuspensionDistance(Axle axle, float metres) {
    for (int wheel : axleWheels(axle)) {
        setSuspensionDistance(wheel, metres);
    }
}

// The object's scale is left out, as hitchPoint is in metres in the body frame. For an unturned
// vehicle at (10, 1, 0), the default point lands at (10, 0.8, -2.8).
Vec3 VehicleController::hitchPosition() const {
    return object().worldPosition() + object().worldRotation().rotate(hitchPoint);
}

void VehicleController::onEnable() {
    VehicleDynamics* d = dynamics();
    if (d == nullptr) {
        return;
    }
    d->join(scene().service<PhysicsWorld>());
    // Reached only with working dynamics, so a vehicle without a RigidBody never becomes current.
    if (drivable) {
        currentVehicle = this;
    }
}

void VehicleController::onDisable() {
    // Tests the member and not dynamics(), so that disabling never builds the dynamics just to
    // leave a world.
    if (dynamics_) {
        dynamics_->leave();
    }
    leaveCurrent();
}

void VehicleController::onDestroy() {
    leaveCurrent();
}

// Clears the pointer only if it is still this vehicle's. If A is enabled, then B, disabling A
// leaves B current; disabling B leaves none, even with A still enabled.
void VehicleController::leaveCurrent() {
    if (currentVehicle == this) {
        currentVehicle = nullptr;
    }
}

// A wheel under the vehicle, straight or through one object between (the wheels' holder), is
// posed from the body frame at once; one anywhere else through the world.
void VehicleController::lateUpdate() {
    if (!dynamics_ || Wheels.empty()) {
        return;
    }
    const SceneObject& body = object();
    const Vec3& scale = body.transform().localScale;
    // Entries beyond the wheels the dynamics have are ignored, and a shorter list poses only the
    // wheels it names.
    size_t count = std::min<size_t>(Wheels.size(), VehicleDynamics::wheelCount);
    for (size_t i = 0; i < count; ++i) {
        SceneObject* wheel = Wheels[i];
        if (wheel == nullptr) {
            continue;
        }
        WheelPose pose = dynamics_->wheelPose(static_cast<int>(i));
        const SceneObject* holder = wheel->parent();
        // True when the wheel is neither a child nor a grandchild of the vehicle, including a
        // wheel with no parent at all.
        if (holder != &body && (holder == nullptr || holder->parent() != &body)) {
            wheel->setWorldPosition(body.worldPosition() +
                                    body.worldRotation().rotate(pose.position));
            wheel->setWorldRotation(body.worldRotation() * pose.rotation);
            continue;
        }
        // The pose is in unscaled metres, but the vehicle's scale stretches its children. At scale
        // 2, a wheel due at x = 0.8 gets 0.4, which is drawn at 0.8.
        Vec3 point{unscaled(pose.position.x, scale.x), unscaled(pose.position.y, scale.y),
                   unscaled(pose.position.z, scale.z)};
        Quat rotation = pose.rotation;
        if (holder != &body) {
            // The point is now relative to the vehicle; a holder with its own shift, turn or scale
            // would displace the wheel unless that is undone too.
            intoChildSpace(holder->transform(), point, rotation);
        }
        wheel->setLocalPosition(point);
        wheel->setLocalRotation(rotation);
    }
}

}  // namespace rs
