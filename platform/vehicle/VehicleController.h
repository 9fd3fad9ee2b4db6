// Vehicle controller: the drivable vehicle of the vehicle package, on the vehicle's object next to
// its RigidBody (whose Collider is the body's shape). It drives the body with the vehicle
// dynamics inside the physics steps and draws its wheels as child objects.
//
// Gearbox. With the semi-automatic option on, the player shifts with the gear buttons (the
// "GearUp" and "GearDown" operations): gear down from first at walking pace or slower engages
// reverse, gear up leaves it; the box still shifts up by itself at the rev limit and down near
// idle. With the option off the box is automatic: the buttons do nothing, forward gears change by
// themselves, and holding the brake half a second at a standstill engages reverse (the brake
// pedal then drives backwards, the throttle brakes), until holding the throttle at a standstill
// goes forward again.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/vehicle/VehicleDynamics.h"

namespace rs {

class SceneObject;

// How the on-screen controls steer, a setting for the whole package (DrivingButtons).
enum class MobileControlMode { TouchButtons, SteeringWheel, Tilt, Joystick };

class VehicleController : public Component {
public:
    enum class Axle { Front, Rear };

    static void describe(Describe<VehicleController>& d);

    // Scene bindings.
    VehicleSpec tuning;
    // The drawn wheels, front-left, front-right, rear-left, rear-right: objects anywhere under the
    // vehicle, posed every frame from the wheels' suspension, steering, spin and camber.
    std::vector<SceneObject*> Wheels;
    // Where a trailer couples, in the body frame.
    Vec3 hitchPoint{0, -0.2f, -2.8f};
    // False for running gear that is towed (a trailer's wheels): it never becomes the current
    // vehicle and ignores the pedals.
    bool drivable = true;
    bool engineOnAtStart = true;

    // The package's current player vehicle: the drivable vehicle shown (enabled) last, until it
    // is hidden or removed; nothing then.
    static VehicleController* current();
    static MobileControlMode mobileControlMode();
    static void setMobileControlMode(MobileControlMode mode);

    // The magnitude of the velocity in km/h, never negative; forwardSpeedKmh is negative while
    // rolling backwards.
    float speedKmh();
    float forwardSpeedKmh();

    // The hardest knock since the last call (VehicleDynamics::takeImpact), in m/s.
    float takeImpact();

    bool engineRunning();
    // Nothing while the engine runs; otherwise it cranks for the tuning's start-up seconds of
    // game time, then runs.
    void startEngine();
    // The engine stops at once.
    void killEngine();

    bool semiAutomatic();
    void setSemiAutomatic(bool on);
    // -1 reverse, 1 .. gearCount forward.
    int gear();
    void shiftUp();
    void shiftDown();
    // Reverse, as gear down from first engages it (at walking pace, in the semi-automatic box);
    // from any other gear it does nothing, so a press at speed never drops a gear.
    void selectReverse();

    // What the driver does, until the next call: throttle, brake and handbrake 0..1, steer -1
    // (left) .. 1 (right), boost 0..1. A vehicle that is not drivable ignores it.
    void setInputs(float throttle, float brake, float steer, float handbrake, float boost);

    // Per wheel (VehicleDynamics::FrontLeft ...): camber in degrees, the top leaning out when
    // positive; suspension distance in metres, the rest length that lifts or lowers the body.
    float camber(int wheel);
    void setCamber(int wheel, float degrees);
    float suspensionDistance(int wheel);
    void setSuspensionDistance(int wheel, float metres);
    // Both wheels of an axle at once: the package's customisation operations, which the garage
    // applies to current().
    void setAxleCamber(Axle axle, float degrees);
    void setAxleSuspensionDistance(Axle axle, float metres);

    // The hitch point in the world.
    Vec3 hitchPosition() const;
    // Nothing when the object has no RigidBody (an error entry says so).
    VehicleDynamics* dynamics();

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void lateUpdate() override;

private:
    void leaveCurrent();

    std::unique_ptr<VehicleDynamics> dynamics_;
    bool missingBody_ = false;
};

}  // namespace rs
