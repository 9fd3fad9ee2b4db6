// Physics speed: fixed steps of a city-sized world with one vehicle driving, and whole headless
// frames of a scene with the physics, vehicle and route components, with the heap allocations a
// steady step or frame makes (there must be none); and the game's physics step against bare
// Bullet stepping the same world, the two in alternating blocks of one run (at most 1.1x).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "app/GameTypes.h"
#include "bench/AllocationCounter.h"
#include "bench/Verdicts.h"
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

// Stands behind the parking volumes of the city as the receiver of their reports, so that an
// enter, stay or exit costs one virtual call and an increment and nothing more.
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
    // Fills the lists first and hands the bodies to the world afterwards; the chassis is in the
    // world before the vehicle made on it joins.
    City() {
        statics.push_back(std::make_unique<PhysicsBody>(
            BodySpec{{ShapeKind::Plane, {}, {}}, BodyMotion::Static}, Vec3{}, Quat{}));
        // Seven boxes for each of 400 blocks, with the ground plane, make the 2801 bodies reported
        // in the "statics" counter.
        for (int bx = 0; bx < 20; ++bx) {
            for (int bz = 0; bz < 20; ++bz) {
                // Block centres lie 100 m apart from -1000 to 900. Around a centre the building
                // reaches 30 m out, the road strip lies from 44 to 56 m, and the kerbs stand at 43
                // and 57 m.
                Vec3 c{bx * 100.0f - 1000, 0, bz * 100.0f - 1000};
                addStatic({60, 20, 60}, c + Vec3{0, 10, 0});
                addStatic({100, 0.05f, 12}, c + Vec3{0, 0.025f, 50});
                addStatic({12, 0.05f, 100}, c + Vec3{50, 0.025f, 0});
                // A kerb is 80 m long on a 100 m pitch, which leaves a 20 m gap centred on the
                // crossing road, so a car driving down the middle of a street meets no kerb.
                addStatic({80, 0.15f, 0.3f}, c + Vec3{0, 0.075f, 43});
                addStatic({80, 0.15f, 0.3f}, c + Vec3{0, 0.075f, 57});
                addStatic({0.3f, 0.15f, 80}, c + Vec3{43, 0.075f, 0});
                addStatic({0.3f, 0.15f, 80}, c + Vec3{57, 0.075f, 0});
            }
        }
        // The volumes stand at x -12, -4, 4 and 12 and reach from z 37 to 43, between a building
        // and its kerb. The street the pickup takes has its middle at z 50, so it passes beside
        // them.
        for (int i = 0; i < 4; ++i) {
            triggers.push_back(
                std::make_unique<PhysicsTrigger>(ShapeSpec{ShapeKind::Box, {3, 3, 6}, {}},
                                                 Vec3{i * 8.0f - 12, 1, 40}, Quat{}, &listener));
            world.addTrigger(*triggers.back());
        }
        for (auto& s : statics) {
            world.addBody(*s);
        }
        // The box sits 0.3 m above the body's origin. The height of 1 m here is not the one driven
        // from: the first step moves the chassis to 0.62 m before the world advances.
        chassis = std::make_unique<PhysicsBody>(
            BodySpec{{ShapeKind::Box, {1.9f, 1.1f, 5}, {0, 0.3f, 0}}, BodyMotion::Dynamic, 1600},
            Vec3{-900, 1, 50}, Quat::fromEulerDegrees({0, 90, 0}));
        world.addBody(*chassis);
        vehicle = std::make_unique<VehicleDynamics>(*chassis, VehicleSpec{});
        vehicle->join(world);
    }
    // Takes the full size and the centre of a box, so a box resting on the ground needs half its
    // height as y.
    void addStatic(Vec3 size, Vec3 at) {
        statics.push_back(std::make_unique<PhysicsBody>(
            BodySpec{{ShapeKind::Box, size, {}}, BodyMotion::Static}, at, Quat{}));
    }

    // Members go in reverse order of declaration: the vehicle before its chassis, the bodies and
    // triggers before the listener, and the world last. Keep the world first when adding members.
    PhysicsWorld world;
    NullListener listener;
    // Held through pointers so that a body's address stays the same while the vector grows.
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
        // 1500 steps of 0.02 s make the 30 s lap. Step 0 counts as a lap start too, so setting the
        // counter back to 0 also sends the car back.
        if (steps % 1500 == 0) {
            city.chassis->moveTo({-900, 0.62f, 50}, Quat::fromEulerDegrees({0, 90, 0}));
        }
        city.world.step(0.02);
        ++steps;
    };
    // Ten simulated seconds before counting, so that allocations made once, while the world
    // settles, stay out of the figure for a steady step.
    for (int i = 0; i < 500; ++i) {
        step();
    }
    long before = rs::bench::allocationCount();
    // The counter is both the place in the lap and the divisor below: from 0 the measured run
    // begins at the street's start and counts its own steps only.
    steps = 0;
    for (auto _ : state) {
        step();
    }
    state.counters["allocs/step"] =
        static_cast<double>(rs::bench::allocationCount() - before) / static_cast<double>(steps);
    // The speed after the last step, not an average over the run, so it depends on where in the
    // lap the run ended.
    state.counters["km/h"] = city.vehicle->speedKmh();
    state.counters["statics"] = static_cast<double>(city.statics.size());
}
BENCHMARK(FixedStepDrivingInCity);

// The same city as scene objects: collider objects for the ground, roads, kerbs and buildings,
// a vehicle with drawn wheels driven by the driving buttons, its camera, a route guide over a
// 20 x 20 road grid, and parking volumes.
class CityScene : public SceneSource {
public:
    // Repeats the sizes and places of the plain city above, number for number; a change to one has
    // to be made in the other, and in the bare Bullet world, to keep them comparable.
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
                // The junction where the block's two roads cross. Children are added with bz
                // running fastest, so the junction of block (bx, bz) is child bx * 20 + bz.
                roads.addChild("J").setLocalPosition(c + Vec3{50, 0, 50});
            }
        }
        RoadNetwork& network = roads.addComponent<RoadNetwork>();
        for (int i = 0; i < 20; ++i) {
            // Each pass makes one road along x and one along z, as lists of junction numbers. For
            // i = 0 the row is 0, 20, 40 up to 380 and the column is 0, 1, 2 up to 19; in all 40
            // roads of 20 junctions.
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
        // The benchmarks look this object up by the name "Car", and the panel and guide by theirs,
        // without checking the result, so the names here and there must agree.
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
            // The controller is given pointers to the children, so the wheel objects must stay
            // where they are while others are added.
            vehicle.Wheels.push_back(&car.addChild("Wheel"));
        }
        s.addObject("Camera").addComponent<PlayerCamera>();
        s.addObject("Panel").addComponent<DrivingButtons>();
        SceneObject& far = s.addObject("Destination");
        far.setLocalPosition({850, 0, 900});
        // The destination becomes point 0, the number the frame benchmark passes to guideTo. It
        // lies 1750 m along x and 850 m along z from the car's start.
        s.addObject("Guide").addComponent<RouteGuide>().Points.push_back(&far);
        return true;
    }

private:
    // Sets a local position from city coordinates, which is right only as long as the parent stays
    // at the origin.
    static void solid(SceneObject& parent, Vec3 size, Vec3 at) {
        SceneObject& o = parent.addChild("Solid");
        o.setLocalPosition(at);
        o.addComponent<Collider>().size = size;
    }
};

// The city scene loaded in an engine of its own.
struct SceneCity {
    // Stops the process when the scene fails to load, since the accessors below dereference the
    // active scene and its components unchecked.
    SceneCity() : engine(log, std::make_unique<MemoryPrefBackend>(), "en-US") {
        registerGameTypes(engine.registry);
        engine.runtime.addScene(1, "city", std::make_unique<CityScene>());
        std::string error;
        if (!engine.runtime.loadScene(1, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
    }
    Scene& scene() { return *engine.runtime.activeScene(); }
    RigidBody& car() { return *scene().find("Car")->getComponent<RigidBody>(); }
    VehicleController& vehicle() { return *scene().find("Car")->getComponent<VehicleController>(); }

    // Declared before the engine, which is constructed with it, so the log is there first and goes
    // last.
    Log log;
    Engine engine;
};

// Drives whole frames through the runtime, with input coming from the button component as a
// player's would, where the benchmark above steps only the physics world.
void DrivingFramesInCity(benchmark::State& state) {
    SceneCity city;
    Scene& scene = city.scene();
    auto& buttons = *scene.find("Panel")->getComponent<DrivingButtons>();
    scene.find("Guide")->getComponent<RouteGuide>()->guideTo(0);
    buttons.GasDown();
    long frames = 0;
    // Throttle held, the steering wheel turned a little from side to side every two seconds.
    VehicleController::setMobileControlMode(MobileControlMode::SteeringWheel);
    RigidBody& car = city.car();
    auto frame = [&] {
        // 1800 frames at 60 a second are the same 30 s lap as 1500 fixed steps.
        if (frames % 1800 == 0) {
            car.moveTo({-900, 0.62f, 50}, Quat::fromEulerDegrees({0, 90, 0}));
        }
        // Frame 0 turns the wheel to -0.04, frame 120 to 0.04, frame 240 back again. A lap is
        // seven and a half of these periods, so the next one, from frame 1800, begins with 0.04
        // and the drift to one side is mirrored.
        if (frames % 240 == 0) {
            buttons.Steer(-0.04f);
        } else if (frames % 240 == 120) {
            buttons.Steer(0.04f);
        }
        city.engine.runtime.step(1.0 / 60.0);
        ++frames;
    };
    for (int i = 0; i < 600; ++i) {
        frame();
    }
    long before = rs::bench::allocationCount();
    long measured = 0;
    // Puts the lap and the steering pattern back to their beginning, so the measured frames start
    // at the street's start whatever the warm-up length.
    frames = 0;
    for (auto _ : state) {
        frame();
        ++measured;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(rs::bench::allocationCount() - before) / static_cast<double>(measured);
    // Simulated seconds divided by the measured time: 1200 frames are 20 s of driving, and if they
    // take 0.1 s the counter shows 200.
    state.counters["x realtime"] =
        benchmark::Counter(static_cast<double>(measured) / 60.0, benchmark::Counter::kIsRate);
    state.counters["km/h"] = city.vehicle().speedKmh();
}
BENCHMARK(DrivingFramesInCity);

// The city scene's world built in bare Bullet as the physics world builds it: the ground plane,
// the static boxes as one compound per 256 m patch (as the scenery is), the parking volumes as
// sleeping objects without contact response that meet only moving bodies, and the pickup on
// Bullet's own raycast vehicle and ray caster with the tuning VehicleDynamics gives it, in a
// world with the same gravity and bounds settings, stepped one fixed step at a time.
struct BareCity {
    static constexpr float cellSize = 256;
    static constexpr int staticGroup = btBroadphaseProxy::StaticFilter;
    static constexpr int dynamicGroup = btBroadphaseProxy::DefaultFilter;
    static constexpr int triggerGroup = btBroadphaseProxy::SensorTrigger;
    static constexpr int allGroups = btBroadphaseProxy::AllFilter;

    BareCity()
        : configuration(PhysicsWorld::makeCollisionConfiguration()),
          dispatcher(configuration.get()),
          world(&dispatcher, &broadphase, &solver, configuration.get()),
          ground(btVector3(0, 1, 0), 0),
          groundBody(info(0, nullptr, &ground)) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bounds are then refreshed for active objects only, so the sleeping scenery costs nothing
        // here in a step, but whatever is moved or reshaped while asleep needs its bounds updated
        // by hand.
        world.setForceUpdateAllAabbs(false);
        groundBody.setFriction(0.8f);
        // With every bit set in allGroups, the exclusive or clears the two named ones: scenery
        // pairs with neither other scenery nor the parking volumes. Bullet asks both objects'
        // masks before it makes a pair.
        world.addRigidBody(&groundBody, staticGroup, allGroups ^ (staticGroup | triggerGroup));
        for (int bx = 0; bx < 20; ++bx) {
            for (int bz = 0; bz < 20; ++bz) {
                btVector3 c(bx * 100.0f - 1000, 0, bz * 100.0f - 1000);
                box({60, 20, 60}, c + btVector3(0, 10, 0));
                box({100, 0.05f, 12}, c + btVector3(0, 0.025f, 50));
                box({12, 0.05f, 100}, c + btVector3(50, 0.025f, 0));
                box({80, 0.15f, 0.3f}, c + btVector3(0, 0.075f, 43));
                box({80, 0.15f, 0.3f}, c + btVector3(0, 0.075f, 57));
                box({0.3f, 0.15f, 80}, c + btVector3(43, 0.075f, 0));
                box({0.3f, 0.15f, 80}, c + btVector3(57, 0.075f, 0));
            }
        }
        // The patches join the world only once all their boxes are in. Their bounds are taken on
        // joining and not refreshed in a step, so a box added later could lie outside them and be
        // missed.
        for (auto& [key, cell] : cells) {
            cell->body.setFriction(0.8f);
            world.addRigidBody(&cell->body, staticGroup, allGroups ^ (staticGroup | triggerGroup));
        }
        for (int i = 0; i < 4; ++i) {
            auto& slot = slots.emplace_back(std::make_unique<btCollisionObject>());
            slot->setCollisionShape(&slotShape);
            slot->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(i * 8.0f - 12, 1, 40)));
            slot->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    btCollisionObject::CF_STATIC_OBJECT);
            // Asleep from the start, so that their bounds are not recomputed in each step.
            slot->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(slot.get(), triggerGroup, dynamicGroup);
        }
        // The child box has to be in place before the inertia is worked out from the shape, and
        // the inertia before the body is made.
        chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)),
                                   &chassisBox);
        btVector3 inertia(0, 0, 0);
        chassisShape.calculateLocalInertia(car.mass, inertia);
        chassis = std::make_unique<btRigidBody>(info(car.mass, nullptr, &chassisShape, inertia));
        chassis->setFriction(0.8f);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get(), dynamicGroup, allGroups);
        // Comes after addRigidBody, because start() updates the chassis's bounds in the
        // broadphase, where it has an entry only once it is in the world.
        start();

        btRaycastVehicle::btVehicleTuning tuning;
        // Damping is given as a share of the square root of the stiffness. With a stiffness of 25
        // and a share of 0.4, the root is 5, the rebound damping 2 and the compression damping
        // 1.4.
        float critical = std::sqrt(car.suspensionStiffness);
        tuning.m_suspensionStiffness = car.suspensionStiffness;
        tuning.m_suspensionDamping = car.suspensionDamping * critical;
        tuning.m_suspensionCompression = 0.7f * car.suspensionDamping * critical;
        tuning.m_maxSuspensionTravelCm = 25;
        tuning.m_frictionSlip = car.grip;
        // Each wheel may carry one and a half times the whole car's weight; for 1600 kg that is
        // 23544 N.
        tuning.m_maxSuspensionForce = car.mass * 9.81f * 1.5f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), &raycaster);
        // Right is x, up is y and forward is z, which the wheel positions below rely on.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w) {
            // Wheels 0 and 1 are the front pair and 2 and 3 the rear, with the even ones at
            // negative x. step() counts on this order when it drives wheels 2 and 3.
            bool front = w < 2;
            float x = (w % 2 == 0 ? -0.5f : 0.5f) * car.track;
            float z = (front ? 0.5f : -0.5f) * car.wheelbase;
            btWheelInfo& wheel = vehicle->addWheel(
                btVector3(x, car.axleHeight, z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                car.suspensionDistance, car.wheelRadius, tuning, front);
            wheel.m_rollInfluence = car.rollInfluence;
        }
        // As an action the vehicle is updated inside each world step; without this the suspension
        // and engine forces would not reach the chassis.
        world.addAction(vehicle.get());
    }
    // The bodies are declared after the world and so are destroyed before it, while the world
    // keeps plain pointers to them; they are taken out here first. Going from the last index down
    // keeps the index valid as the array shrinks.
    ~BareCity() {
        world.removeAction(vehicle.get());
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
        }
    }

    // A mass of 0 makes a body static. Without a motion state the body starts at the origin and
    // keeps its own pose.
    static btRigidBody::btRigidBodyConstructionInfo info(float mass, btMotionState* motion,
                                                         btCollisionShape* shape,
                                                         btVector3 inertia = {0, 0, 0}) {
        return {mass, motion, shape, inertia};
    }
    void box(btVector3 size, btVector3 at) {
        // The half extents Bullet wants are made from the full size. The patch is found by
        // rounding down: x = -900 gives -3.5 and so patch -4. A plain cast would round towards
        // zero and merge the patches on both sides of 0.
        shapes.push_back(std::make_unique<btBoxShape>(size / 2));
        auto key = std::make_pair(static_cast<std::int64_t>(std::floor(at.x() / cellSize)),
                                  static_cast<std::int64_t>(std::floor(at.z() / cellSize)));
        // A new key yields an empty pointer, filled on the next lines. Box centres run from -1000
        // to 957, patches -4 to 3 each way, so the 2800 boxes end up in 64 compounds.
        std::unique_ptr<Cell>& cell = cells[key];
        if (!cell) {
            cell = std::make_unique<Cell>();
        }
        cell->shape.addChildShape(btTransform(btQuaternion::getIdentity(), at),
                                  shapes.back().get());
    }
    // Moves the pose but leaves the velocity alone, so after a lap the car continues from the
    // start at the speed it had.
    void start() {
        btTransform pose(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI),
                         btVector3(-900, 0.62f, 50));
        chassis->setWorldTransform(pose);
        chassis->setInterpolationWorldTransform(pose);
        world.updateSingleAabb(chassis.get());
    }
    // The rear wheels pulling with about what the pickup's engine gives at speed, up to the
    // speed the game's pickup settles at on this street.
    void step() {
        // Each rear wheel gets 1500 N, 3000 N together. A wheel keeps the last force it was given,
        // so the 0 has to be applied too. At 134 km/h, about 37 m/s, a lap covers some 1120 m,
        // well short of the street's end 1850 m ahead.
        float force = vehicle->getCurrentSpeedKmHour() < 134 ? 1500.0f : 0.0f;
        for (int w = 2; w < 4; ++w) {
            vehicle->applyEngineForce(force, w);
        }
        // With 0 substeps Bullet takes exactly one step of the given length and does no
        // interpolation or catching up.
        world.stepSimulation(0.02f, 0);
    }

    struct Cell {
        // The body is built with the address of the shape beside it, so the shape must stay
        // declared first and a cell must not be moved; the map holds it through a pointer.
        Cell() : body(info(0, nullptr, &shape)) {}
        btCompoundShape shape;
        btRigidBody body;
    };

    VehicleSpec car;
    // The order of the next members is the order of construction: the dispatcher needs the
    // configuration, and the world needs all four before it.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btStaticPlaneShape ground;
    btRigidBody groundBody;
    // A compound does not own its children, so the boxes are kept alive here; the cells, declared
    // later, go first.
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<Cell>> cells;
    btBoxShape slotShape{btVector3(1.5f, 1.5f, 3)};
    std::vector<std::unique_ptr<btCollisionObject>> slots;
    btBoxShape chassisBox{btVector3(0.95f, 0.55f, 2.5f)};
    // A single child needs no bounding tree, so it is switched off, with room reserved for one.
    btCompoundShape chassisShape{false, 1};
    std::unique_ptr<btRigidBody> chassis;
    btDefaultVehicleRaycaster raycaster{&world};
    std::unique_ptr<btRaycastVehicle> vehicle;
};

// One fixed step of the city scene as the game takes it (the physics world with its pose
// hand-over and volume reports, the vehicle's engine and gearbox, the fixed-step hooks) against
// one of bare Bullet in the same world, in alternating blocks of 250 steps, both along the same
// street and back to its start every 30 s.
void PhysicsStepAgainstBareBullet(benchmark::State& state) {
    // 250 steps are 5 s of driving; 40 blocks make 10,000 steps a side, the divisor of the times
    // below.
    constexpr long blockSteps = 250;
    constexpr int blocks = 40;
    SceneCity city;
    Scene& scene = city.scene();
    // A whole frame runs before the vehicle's dynamics are fetched and dereferenced.
    city.engine.runtime.step(1.0 / 60.0);
    city.vehicle().dynamics()->setInputs({.throttle = 0.6f});
    BareCity bare;
    // These carry on from block to block. A lap is six blocks, so both sides jump back to the
    // start in blocks of the same number and neither pays for it alone.
    long gameSteps = 0, bareSteps = 0;
    auto gameBlock = [&] {
        for (long i = 0; i < blockSteps; ++i, ++gameSteps) {
            if (gameSteps % 1500 == 0) {
                city.car().moveTo({-900, 0.62f, 50}, Quat::fromEulerDegrees({0, 90, 0}));
            }
            // Calls the scene's fixed step directly, leaving out the per-frame work of the
            // runtime, which bare Bullet has no counterpart for.
            scene.runFixedStep(Runtime::fixedDeltaTime);
        }
    };
    auto bareBlock = [&] {
        for (long i = 0; i < blockSteps; ++i, ++bareSteps) {
            if (bareSteps % 1500 == 0) {
                bare.start();
            }
            bare.step();
        }
    };
    // One untimed block for each side, so that the first contacts and the first growth of buffers
    // are not in the comparison.
    gameBlock();
    bareBlock();
    for (auto _ : state) {
        rs::bench::Interleaved timed = rs::bench::interleave(blocks, gameBlock, bareBlock);
        // Only the game's share counts as the benchmark's time; the comparison itself travels in
        // the ratio counter.
        state.SetIterationTime(timed.firstSeconds);
        state.counters["ratio"] = timed.ratio;
        state.counters["game_us"] = timed.firstSeconds * 1e6 / (blocks * blockSteps);
        state.counters["bare_us"] = timed.secondSeconds * 1e6 / (blocks * blockSteps);
    }
    state.counters["game_kmh"] = city.vehicle().speedKmh();
    state.counters["bare_kmh"] = bare.vehicle->getCurrentSpeedKmHour();
}
// One iteration already holds all the blocks, so it is run once; the seven repetitions each build
// both worlds anew and give the medians their values.
BENCHMARK(PhysicsStepAgainstBareBullet)->UseManualTime()->Iterations(1)->Repetitions(7);

// Prints one line for each benchmark that has results, with the limit beside the figure; one left
// out of the run is passed over without a line.
void judge(const rs::bench::Verdicts& runs, std::FILE* out) {
    if (auto ratio = runs.median("PhysicsStepAgainstBareBullet", "ratio")) {
        std::fprintf(out,
                     "physics step: %.3fx bare Bullet's in the same world (median of the runs' "
                     "medians of 40 alternating blocks; at most 1.1x), %.2f us against %.2f us\n",
                     *ratio, runs.median("PhysicsStepAgainstBareBullet", "game_us").value_or(0),
                     runs.median("PhysicsStepAgainstBareBullet", "bare_us").value_or(0));
    }
    if (auto allocs = runs.median("FixedStepDrivingInCity", "allocs/step")) {
        std::fprintf(out, "physics steps: %g heap allocations a step (none allowed)\n", *allocs);
    }
    if (auto allocs = runs.median("DrivingFramesInCity", "allocs/frame")) {
        std::fprintf(out,
                     "city scene frames: %gx real time, %g heap allocations a frame (none "
                     "allowed)\n",
                     runs.median("DrivingFramesInCity", "x realtime").value_or(0), *allocs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return rs::bench::runBenchmarks(argc, argv, judge);
}
