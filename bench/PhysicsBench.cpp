// Physics speed: fixed steps of a city-sized world with one vehicle driving, and the heap
// allocations a steady step makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsTrigger.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleDynamics.h"

namespace {

using namespace rs;

class NullListener : public TriggerListener {
public:
    void triggerEnter(PhysicsTrigger&, PhysicsBody&) override { ++reports; }
    void triggerStay(PhysicsTrigger&, PhysicsBody&) override { ++reports; }
    void triggerExit(PhysicsTrigger&, PhysicsBody&) override { ++reports; }
    long reports = 0;
};

// A 2 km by 2 km grid of blocks: ground, a road and four kerbs per block side, a building per
// block, a few parking volumes; one pickup driving circles through it.
struct City {
    City() {
        statics.push_back(std::make_unique<PhysicsBody>(
            BodySpec{{ShapeKind::Plane, {}, {}}, BodyMotion::Static}, Vec3{}, Quat{}));
        for (int bx = 0; bx < 20; ++bx) {
            for (int bz = 0; bz < 20; ++bz) {
                Vec3 c{bx * 100.0f - 1000, 0, bz * 100.0f - 1000};
                addStatic({60, 20, 60}, c + Vec3{0, 10, 0});
                addStatic({100, 0.05f, 12}, c + Vec3{0, 0.025f, 50});
                addStatic({12, 0.05f, 100}, c + Vec3{50, 0.025f, 0});
                addStatic({80, 0.15f, 0.3f}, c + Vec3{0, 0.075f, 43});
                addStatic({80, 0.15f, 0.3f}, c + Vec3{0, 0.075f, 57});
                addStatic({0.3f, 0.15f, 80}, c + Vec3{43, 0.075f, 0});
                addStatic({0.3f, 0.15f, 80}, c + Vec3{57, 0.075f, 0});
            }
        }
        for (int i = 0; i < 4; ++i) {
            triggers.push_back(
                std::make_unique<PhysicsTrigger>(ShapeSpec{ShapeKind::Box, {3, 3, 6}, {}},
                                                 Vec3{i * 8.0f - 12, 1, 40}, Quat{}, &listener));
            world.addTrigger(*triggers.back());
        }
        for (auto& s : statics) {
            world.addBody(*s);
        }
        chassis = std::make_unique<PhysicsBody>(
            BodySpec{{ShapeKind::Box, {1.9f, 1.1f, 5}, {0, 0.3f, 0}}, BodyMotion::Dynamic, 1600},
            Vec3{0, 1, 50}, Quat{});
        world.addBody(*chassis);
        vehicle = std::make_unique<VehicleDynamics>(*chassis, VehicleSpec{});
        vehicle->join(world);
    }
    void addStatic(Vec3 size, Vec3 at) {
        statics.push_back(std::make_unique<PhysicsBody>(
            BodySpec{{ShapeKind::Box, size, {}}, BodyMotion::Static}, at, Quat{}));
    }

    PhysicsWorld world;
    NullListener listener;
    std::vector<std::unique_ptr<PhysicsBody>> statics;
    std::vector<std::unique_ptr<PhysicsTrigger>> triggers;
    std::unique_ptr<PhysicsBody> chassis;
    std::unique_ptr<VehicleDynamics> vehicle;
};

void FixedStepDrivingInCity(benchmark::State& state) {
    City city;
    city.vehicle->setInputs({.throttle = 0.6f, .steer = 0.4f});
    for (int i = 0; i < 500; ++i) {
        city.world.step(0.02);
    }
    long before = rs::bench::allocationCount();
    long steps = 0;
    for (auto _ : state) {
        city.world.step(0.02);
        ++steps;
    }
    state.counters["allocs/step"] =
        static_cast<double>(rs::bench::allocationCount() - before) / static_cast<double>(steps);
    state.counters["km/h"] = city.vehicle->speedKmh();
    state.counters["statics"] = static_cast<double>(city.statics.size());
}
BENCHMARK(FixedStepDrivingInCity);

}  // namespace

BENCHMARK_MAIN();
