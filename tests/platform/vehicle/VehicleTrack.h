// Test track for vehicles: a flat endless ground, vehicles built on it, and drives measured by
// the world's own clock.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleDynamics.h"

namespace rs::test {

constexpr double fixedStep = 0.02;

// One vehicle of the garage: its name, its stat bars, its chassis and its tuning.
struct Garage {
    std::string name;
    bool van;
    float topSpeedBar, accelerationBar, handlingBar;
    ShapeSpec body;
    VehicleSpec tuning;
};

// The test vehicle's tuning: the defaults, with the figures the tests measure against written out
// here (reverse limited to 25 km/h, wheels of 0.38 m).
inline VehicleSpec testTuning() {
    VehicleSpec tuning;
    tuning.reverseSpeed = 25;
    tuning.wheelRadius = 0.38f;
    return tuning;
}

inline ShapeSpec pickupBody() {
    return {ShapeKind::Box, {1.9f, 1.1f, 5.0f}, {0, 0.3f, 0}};
}

struct TestVehicle {
    TestVehicle(PhysicsWorld& world, const ShapeSpec& body, const VehicleSpec& tuning)
        : chassis({body, BodyMotion::Dynamic, tuning.mass}, {0, 1.0f, 0}, {}),
          dynamics(chassis, tuning) {
        world.addBody(chassis);
        dynamics.join(world);
    }
    PhysicsBody chassis;
    VehicleDynamics dynamics;
};

class Track {
public:
    Track() { world.addBody(ground); }

    std::unique_ptr<TestVehicle> place(const ShapeSpec& body, const VehicleSpec& tuning) {
        auto v = std::make_unique<TestVehicle>(world, body, tuning);
        settle();
        return v;
    }
    // Lets a vehicle that was just put down come to rest on its wheels.
    void settle() { run(1.5); }

    void run(double seconds) {
        for (int i = 0; i < steps(seconds); ++i) {
            world.step(fixedStep);
        }
    }
    // Steps until `done` says so or `limit` seconds have passed; the seconds it took.
    double runUntil(const std::function<bool()>& done, double limit) {
        double start = world.time();
        while (!done() && world.time() - start < limit) {
            world.step(fixedStep);
        }
        return world.time() - start;
    }
    // Calls `each` before every step for `seconds`.
    void drive(double seconds, const std::function<void()>& each) {
        for (int i = 0; i < steps(seconds); ++i) {
            each();
            world.step(fixedStep);
        }
    }

    PhysicsWorld world;
    PhysicsBody ground{{{ShapeKind::Plane, {}, {}}, BodyMotion::Static, 0, 1.0f}, {0, 0, 0}, {}};

private:
    static int steps(double seconds) { return static_cast<int>(std::lround(seconds / fixedStep)); }
};

inline float horizontalDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace rs::test
