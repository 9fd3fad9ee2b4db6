// Physics speed: fixed steps of a city-sized world with one vehicle driving, and whole headless
// frames of a scene with the physics, vehicle and route components, with the heap allocations a
// steady step or frame makes (there must be none).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/GameTypes.h"
#include "bench/AllocationCounter.h"
#include "platform/Engine.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsTrigger.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/vehicle/DrivingButtons.h"
#include "platform/vehicle/PlayerCamera.h"
#include "platform/vehicle/VehicleController.h"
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
            Vec3{-900, 1, 50}, Quat::fromEulerDegrees({0, 90, 0}));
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
    city.vehicle->setInputs({.throttle = 0.6f});
    long steps = 0;
    // Along one street, back to its start every 30 s, so it stays among the blocks.
    auto step = [&] {
        if (steps % 1500 == 0) {
            city.chassis->moveTo({-900, 0.62f, 50}, Quat::fromEulerDegrees({0, 90, 0}));
        }
        city.world.step(0.02);
        ++steps;
    };
    for (int i = 0; i < 500; ++i) {
        step();
    }
    long before = rs::bench::allocationCount();
    steps = 0;
    for (auto _ : state) {
        step();
    }
    state.counters["allocs/step"] =
        static_cast<double>(rs::bench::allocationCount() - before) / static_cast<double>(steps);
    state.counters["km/h"] = city.vehicle->speedKmh();
    state.counters["statics"] = static_cast<double>(city.statics.size());
}
BENCHMARK(FixedStepDrivingInCity);

// The same city as scene objects: collider objects for the ground, roads, kerbs and buildings,
// a vehicle with drawn wheels driven by the driving buttons, its camera, a route guide over a
// 20 x 20 road grid, and parking volumes.
class CityScene : public SceneSource {
public:
    bool build(Scene& s, SceneLoad&, std::string&) override {
        s.addObject("Ground").addComponent<Collider>().shape = "plane";
        SceneObject& blocks = s.addObject("Blocks");
        SceneObject& roads = s.addObject("Roads");
        for (int bx = 0; bx < 20; ++bx) {
            for (int bz = 0; bz < 20; ++bz) {
                Vec3 c{bx * 100.0f - 1000, 0, bz * 100.0f - 1000};
                solid(blocks, {60, 20, 60}, c + Vec3{0, 10, 0});
                solid(blocks, {100, 0.05f, 12}, c + Vec3{0, 0.025f, 50});
                solid(blocks, {12, 0.05f, 100}, c + Vec3{50, 0.025f, 0});
                solid(blocks, {80, 0.15f, 0.3f}, c + Vec3{0, 0.075f, 43});
                solid(blocks, {80, 0.15f, 0.3f}, c + Vec3{0, 0.075f, 57});
                solid(blocks, {0.3f, 0.15f, 80}, c + Vec3{43, 0.075f, 0});
                solid(blocks, {0.3f, 0.15f, 80}, c + Vec3{57, 0.075f, 0});
                roads.addChild("J").setLocalPosition(c + Vec3{50, 0, 50});
            }
        }
        RoadNetwork& network = roads.addComponent<RoadNetwork>();
        for (int i = 0; i < 20; ++i) {
            std::vector<int> row, column;
            for (int j = 0; j < 20; ++j) {
                row.push_back(j * 20 + i);
                column.push_back(i * 20 + j);
            }
            network.Roads.push_back(row);
            network.Roads.push_back(column);
        }
        for (int i = 0; i < 4; ++i) {
            SceneObject& slot = s.addObject("Slot");
            slot.setLocalPosition({i * 8.0f - 12, 1, 40});
            slot.addComponent<TriggerVolume>().size = {3, 3, 6};
        }
        SceneObject& car = s.addObject("Car");
        car.setTag("Player");
        car.setLocalPosition({-900, 1, 50});
        car.setLocalRotation(Quat::fromEulerDegrees({0, 90, 0}));
        Collider& body = car.addComponent<Collider>();
        body.size = {1.9f, 1.1f, 5};
        body.center = {0, 0.3f, 0};
        car.addComponent<RigidBody>();
        VehicleController& vehicle = car.addComponent<VehicleController>();
        for (int w = 0; w < 4; ++w) {
            vehicle.Wheels.push_back(&car.addChild("Wheel"));
        }
        s.addObject("Camera").addComponent<PlayerCamera>();
        s.addObject("Panel").addComponent<DrivingButtons>();
        SceneObject& far = s.addObject("Destination");
        far.setLocalPosition({850, 0, 900});
        s.addObject("Guide").addComponent<RouteGuide>().Points.push_back(&far);
        return true;
    }

private:
    static void solid(SceneObject& parent, Vec3 size, Vec3 at) {
        SceneObject& o = parent.addChild("Solid");
        o.setLocalPosition(at);
        o.addComponent<Collider>().size = size;
    }
};

void DrivingFramesInCity(benchmark::State& state) {
    Log log;
    Engine engine(log, std::make_unique<MemoryPrefBackend>(), "en-US");
    registerGameTypes(engine.registry);
    engine.runtime.addScene(1, "city", std::make_unique<CityScene>());
    std::string error;
    engine.runtime.loadScene(1, error);
    Scene& scene = *engine.runtime.activeScene();
    auto& buttons = *scene.find("Panel")->getComponent<DrivingButtons>();
    scene.find("Guide")->getComponent<RouteGuide>()->guideTo(0);
    buttons.GasDown();
    long frames = 0;
    // Throttle held, the steering wheel turned a little from side to side every two seconds.
    VehicleController::setMobileControlMode(MobileControlMode::SteeringWheel);
    RigidBody& car = *scene.find("Car")->getComponent<RigidBody>();
    auto frame = [&] {
        if (frames % 1800 == 0) {
            car.moveTo({-900, 0.62f, 50}, Quat::fromEulerDegrees({0, 90, 0}));
        }
        if (frames % 240 == 0) {
            buttons.Steer(-0.04f);
        } else if (frames % 240 == 120) {
            buttons.Steer(0.04f);
        }
        engine.runtime.step(1.0 / 60.0);
        ++frames;
    };
    for (int i = 0; i < 600; ++i) {
        frame();
    }
    long before = rs::bench::allocationCount();
    long measured = 0;
    frames = 0;
    for (auto _ : state) {
        frame();
        ++measured;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(rs::bench::allocationCount() - before) / static_cast<double>(measured);
    state.counters["x realtime"] =
        benchmark::Counter(static_cast<double>(measured) / 60.0, benchmark::Counter::kIsRate);
    state.counters["km/h"] = scene.find("Car")->getComponent<VehicleController>()->speedKmh();
}
BENCHMARK(DrivingFramesInCity);

}  // namespace

BENCHMARK_MAIN();
