// The vehicle package in scenes built in code: the current vehicle, its wheels, the engine on the
// game clock, the driving buttons with the game's throttle override, trailers and the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/input/Controls.h"
#include "platform/input/KeyShortcut.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/VectorWidget.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/DrivingButtons.h"
#include "platform/vehicle/ImpactFeedback.h"
#include "platform/vehicle/PlayerCamera.h"
#include "platform/vehicle/Speedometer.h"
#include "platform/vehicle/ThrottleOverride.h"
#include "platform/vehicle/TrailerCoupling.h"
#include "platform/vehicle/TrailerHost.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTypes.h"
#include "tests/platform/vehicle/VehicleTrack.h"
#include "tests/support/CoreProbe.h"

namespace rs::test {
namespace {

// What a game adds to the package: a speed fix and the trailer button.
class Game : public Component, public ThrottleOverride, public TrailerHost {
public:
    static void describe(Describe<Game>&) {}
    // An empty value leaves the pedals in charge, while zero is a real override that holds the
    // throttle shut.
    std::optional<float> throttleOverride() override { return fixedThrottle; }
    void brakePressed() override { ++brakes; }
    SceneObject* releaseButton() override { return button; }
    bool finishPanelShown() override { return finishShown; }

    std::optional<float> fixedThrottle;
    int brakes = 0;
    SceneObject* button = nullptr;
    bool finishShown = false;
};

// Supplies the pieces for a driving scene. Each test or derived fixture starts its own scene, and
// the types are registered before that.
class VehicleScene : public ::testing::Test {
protected:
    VehicleScene() {
        registerPhysicsTypes(h.engine.registry);
        registerVehicleTypes(h.engine.registry);
    }
    ~VehicleScene() override {
        // The control mode is static and would outlast the scene, so it is put back to touch
        // buttons for whichever test comes next.
        VehicleController::setMobileControlMode(MobileControlMode::TouchButtons);
    }

    static SceneObject& ground(Scene& s) {
        SceneObject& g = s.addObject("Ground");
        g.addComponent<Collider>().shape = "plane";
        return g;
    }
    // Builds a complete car at `at`. Passing `shown` as false gives one that is ready but hidden,
    // so a test can choose when it becomes the current vehicle.
    static SceneObject& car(Scene& s, std::string name, Vec3 at, bool shown = true) {
        SceneObject& o = s.addObject(std::move(name));
        o.setTag("Player");
        o.setLocalPosition(at);
        Collider& c = o.addComponent<Collider>();
        c.size = {1.9f, 1.1f, 5.0f};
        c.center = {0, 0.3f, 0};
        o.addComponent<RigidBody>();
        VehicleController& v = o.addComponent<VehicleController>();
        v.tuning = testTuning();
        for (const char* wheel : {"FL", "FR", "RL", "RR"}) {
            // The order matters: entry w of this list is the wheel with index w in
            // VehicleDynamics, which the holder test below relies on.
            v.Wheels.push_back(&o.addChild(wheel));
        }
        // The active state is set last, when the body, tuning and wheels are all in place.
        o.setActive(shown);
        return o;
    }
    // Both the object and its component must exist, as the result is dereferenced without a check.
    VehicleController& vehicle(std::string_view path) {
        return *h.scene().find(path)->getComponent<VehicleController>();
    }
    // Sixty steps make a second. Rounding keeps a product that falls just under a whole number
    // from losing a step.
    void seconds(double s) { h.steps(static_cast<int>(std::lround(s * 60))); }

    CoreHarness h;
};

TEST_F(VehicleScene, TheVehicleShownLastIsCurrentUntilItIsHidden) {
    h.start([&](Scene& s) {
        ground(s);
        car(s, "Car0", {0, 1, 0});
        car(s, "Car1", {10, 1, 0}, false);
    });
    // A car hidden from the start does not count, although it was added later.
    EXPECT_EQ(VehicleController::current(), &vehicle("Car0"));
    h.scene().find("Car1")->setActive(true);
    EXPECT_EQ(VehicleController::current(), &vehicle("Car1"));
    h.scene().find("Car1")->setActive(false);
    // Hiding the current vehicle leaves none at all; it does not fall back to Car0, which is still
    // shown.
    EXPECT_EQ(VehicleController::current(), nullptr);
    h.scene().find("Car0")->setActive(false);
    // Being shown again is what makes Car0 current once more.
    h.scene().find("Car0")->setActive(true);
    EXPECT_EQ(VehicleController::current(), &vehicle("Car0"));
}

TEST_F(VehicleScene, AVehicleDrivesInTheSceneAndItsWheelsStandOnTheGround) {
    h.start([&](Scene& s) {
        ground(s);
        car(s, "Car", {0, 1, 0});
    });
    // The car starts above its resting height, so it is given time to drop and settle before it
    // drives.
    seconds(1.5);
    VehicleController& v = vehicle("Car");
    v.setInputs(1, 0, 0, 0, 0);
    seconds(3);
    EXPECT_GT(v.speedKmh(), 20);
    SceneObject& car = *h.scene().find("Car");
    EXPECT_GT(car.worldPosition().z, 5);
    for (const char* wheel : {"Car/FL", "Car/FR", "Car/RL", "Car/RR"}) {
        // A wheel on flat ground has its centre one radius, 0.38, above it.
        EXPECT_NEAR(h.scene().find(wheel)->worldPosition().y, 0.38f, 0.05f) << wheel;
    }
    EXPECT_LT(h.scene().find("Car/FL")->worldPosition().x, car.worldPosition().x);
}

// Wheels hung under the body, under a holder moved, turned and scaled inside it, or one object
// deeper: each stands where the dynamics put it, in the body's frame, after every frame.
TEST_F(VehicleScene, WheelsStandWhereTheDynamicsPutThemUnderAnyHolder) {
    h.start([&](Scene& s) {
        ground(s);
        SceneObject& body = car(s, "Car", {0, 1, 0});
        VehicleController& v = *body.getComponent<VehicleController>();
        SceneObject& holder = body.addChild("Holder");
        holder.setLocalPosition({0.2f, -0.3f, 0.5f});
        holder.setLocalRotation(Quat::fromEulerDegrees({0, 30, 5}));
        // Unequal scales on a turned holder are the hard case: a wheel's local placement has to
        // undo them for it to land in the right place in the world.
        holder.setLocalScale({2, 1, 0.5f});
        v.Wheels[1]->setParent(holder);
        // Wheels 1 and 2 are moved, one directly under the holder and one a level deeper, while 0
        // and 3 stay under the body for comparison.
        v.Wheels[2]->setParent(holder.addChild("Deeper"));
        holder.find("Deeper")->setLocalPosition({1, 0, 0});
    });
    VehicleController& v = vehicle("Car");
    SceneObject& body = *h.scene().find("Car");
    v.setInputs(1, 0, 0.6f, 0, 0);
    // The checks start with the first frame, so they also cover the drop onto the suspension and
    // not just steady driving.
    for (int frame = 0; frame < 90; ++frame) {
        h.step();
        for (int w = 0; w < VehicleDynamics::wheelCount; ++w) {
            WheelPose pose = v.dynamics()->wheelPose(w);
            // The dynamics give the pose in the body's frame, so the body's world rotation and
            // position carry it into the world. This is worked out afresh each frame as the car
            // moves.
            Vec3 expected = body.worldPosition() + body.worldRotation().rotate(pose.position);
            Vec3 facing = (body.worldRotation() * pose.rotation).rotate({1, 0, 0});
            EXPECT_LT((v.Wheels[w]->worldPosition() - expected).length(), 1e-4f) << w;
            // The rotation is compared through the direction of the wheel's axle, which is what an
            // uncorrected holder would bend.
            EXPECT_LT((v.Wheels[w]->worldRotation().rotate({1, 0, 0}) - facing).length(), 1e-4f)
                << w;
        }
    }
}

TEST_F(VehicleScene, AVehicleInAParkingVolumeKeepsItsWheelsOnTheGroundAndIsReported) {
    h.start([&](Scene& s) {
        ground(s);
        car(s, "Car", {0, 1, 0});
        SceneObject& slot = s.addObject("Slot");
        // The volume is three high about the origin, from -1.5 to 1.5, so the car at height 1 is
        // inside from the beginning.
        slot.addComponent<TriggerVolume>().size = {4, 3, 8};
        Probe& p = slot.addComponent<Probe>();
        p.name = "slot";
        p.journal = &h.journal;
    });
    seconds(2);
    // The wheels' rays go through the volume to the ground: the body rides at its usual height.
    EXPECT_NEAR(h.scene().find("Car")->worldPosition().y, 0.61f, 0.03f);
    // Just the car's enter and stay reports are taken from the journal.
    std::vector<std::string> seen = h.journal.take({"triggerEnter:Car", "triggerStay:Car"});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "slot.triggerEnter:Car");
    // Two seconds are 120 harness steps, yet 99 stays follow the enter: the reports do not match
    // those steps one for one.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "slot.triggerStay:Car"), 99);
    EXPECT_LT(vehicle("Car").speedKmh(), 0.5f);
}

// Sets the camber and suspension before the vehicle wakes, as a scene controller's creation step
// does when it comes first in the scene.
class Fitter : public Component {
public:
    static void describe(Describe<Fitter>&) {}
    SceneObject* target = nullptr;

protected:
    void awake() override {
        // The vehicle has not woken at this point, so the setters have to keep their values until
        // its dynamics exist.
        VehicleController* v = target->getComponent<VehicleController>();
        v->setAxleCamber(VehicleController::Axle::Rear, 6);
        v->setAxleSuspensionDistance(VehicleController::Axle::Front, 0.3f);
        v->setAxleSuspensionDistance(VehicleController::Axle::Rear, 0.3f);
    }
};

TEST_F(VehicleScene, CamberAndSuspensionSetBeforeTheVehicleWakesAreOnItsWheels) {
    h.engine.registry.add<Fitter>("Fitter");
    h.start([&](Scene& s) {
        // This object is added first so that it wakes before the car does.
        SceneObject& fitter = s.addObject("Fitter");
        ground(s);
        SceneObject& c = car(s, "Car", {0, 1, 0});
        // The target is filled in after the component was added. That works because awake() runs
        // once the whole scene has been built.
        fitter.addComponent<Fitter>().target = &c;
    });
    seconds(2);
    auto lean = [&](const char* wheel) {
        Vec3 axle = h.scene().find(wheel)->worldRotation().rotate({1, 0, 0});
        return std::asin(axle.y) * 57.2958f;
    };
    // One axle camber of 6 leans both tops outwards, so the axle directions mirror: 6 on the left
    // and -6 on the right. The front axle was given none.
    EXPECT_NEAR(lean("Car/RL"), 6, 0.3f);
    EXPECT_NEAR(lean("Car/RR"), -6, 0.3f);
    EXPECT_NEAR(lean("Car/FL"), 0, 0.3f);
    // A 0.1 m longer suspension than the tuning's lifts the body by as much.
    EXPECT_NEAR(h.scene().find("Car")->worldPosition().y, 0.71f, 0.03f);
}

TEST_F(VehicleScene, TheEngineCranksOnTheGameClockAndNotWhilePaused) {
    h.start([&](Scene& s) {
        ground(s);
        car(s, "Car", {0, 1, 0});
    });
    VehicleController& v = vehicle("Car");
    v.killEngine();
    EXPECT_FALSE(v.engineRunning());
    v.startEngine();
    // Steps still run with the time scale at zero, but no game time passes, so five seconds of
    // them add nothing to the cranking.
    h.runtime().setTimeScale(0);
    seconds(5);
    EXPECT_FALSE(v.engineRunning());
    h.runtime().setTimeScale(1);
    // After the pause 0.55 seconds fall short of the 0.6 the engine needs, and the next 0.1 take
    // it past. Had paused time counted, it would be running already.
    seconds(0.55);
    EXPECT_FALSE(v.engineRunning());
    seconds(0.1);
    EXPECT_TRUE(v.engineRunning());
}

TEST_F(VehicleScene, TheCameraSitsBehindTheCurrentVehicleLooksAtItAndMovesToTheNextOne) {
    h.start([&](Scene& s) {
        ground(s);
        car(s, "Car0", {0, 1, 0});
        // The second car stands 50 to the side, far enough for the camera's x to tell which car it
        // follows.
        car(s, "Car1", {50, 1, 0}, false);
        s.addObject("Camera").addComponent<PlayerCamera>();
    });
    seconds(1);
    SceneObject& camera = *h.scene().find("Camera");
    PlayerCamera& follow = *camera.getComponent<PlayerCamera>();
    Vec3 car0 = h.scene().find("Car0")->worldPosition();
    // The car faces +z, so behind it means a smaller z.
    EXPECT_NEAR(camera.worldPosition().z, car0.z - follow.distance, 0.1f);
    EXPECT_NEAR(camera.worldPosition().y, car0.y + follow.height, 0.1f);
    // Looking along +z and a little down, at the car.
    Vec3 view = camera.worldRotation().rotate({0, 0, 1});
    EXPECT_GT(view.z, 0.9f);
    EXPECT_LT(view.y, 0);
    h.scene().find("Car1")->setActive(true);
    // A single step is enough: with auto-focus on, the camera jumps to the newly shown car.
    h.step();
    EXPECT_NEAR(camera.worldPosition().x, 50, 0.1f);
    // Without auto-focus the camera eases after a new vehicle instead of jumping.
    follow.autoFocus = false;
    h.scene().find("Car0")->setActive(false);
    // Hiding and showing Car0 makes it current again, which gives the camera a new vehicle to ease
    // towards.
    h.scene().find("Car0")->setActive(true);
    h.step();
    // After one step the camera has covered less than 10 of the 50 to Car0; three seconds later it
    // has arrived.
    EXPECT_GT(camera.worldPosition().x, 40);
    seconds(3);
    EXPECT_NEAR(camera.worldPosition().x, 0, 0.5f);
}

// The driving controls over a settled car. A test can work them by calling the button operations
// directly or by pressing keys, which go through the pedals' triggers.
class Buttons : public VehicleScene {
protected:
    void startScene() {
        h.engine.registry.add<Game>("Game");
        h.start([&](Scene& s) {
            ground(s);
            car(s, "Car", {0, 1, 0});
            // Nothing hands this object to the buttons; they have to find the override in the
            // scene by themselves.
            s.addObject("Game").addComponent<Game>();
            SceneObject& panel = s.addObject("Panel");
            DrivingButtons& b = panel.addComponent<DrivingButtons>();
            for (const char* mode : {"Touch", "Wheel", "Tilt", "Stick"}) {
                // The panels are listed in the order of the control modes: the first is shown for
                // touch buttons and the second for the steering wheel.
                b.ModePanels.push_back(&panel.addChild(mode));
            }
            // The pedals, each worked by its keys as by a finger.
            pedal(panel, b, "Gas", {0, 0}, "GasDown", "GasUp", {"Up", "W"});
            pedal(panel, b, "Brake", {200, 0}, "BrakeDown", "BrakeUp", {"Down", "S"});
            pedal(panel, b, "Handbrake", {400, 0}, "HandbrakeDown", "HandbrakeUp", {"Space"});
        });
        seconds(1.5);
    }
    void pedal(SceneObject& panel, DrivingButtons& b, const char* name, Point2 at,
               const char* press, const char* release, std::vector<std::string> keys) {
        SceneObject& o = panel.addChild(name);
        // Each pedal gets an area of 100 by 100. They are set 200 apart, so a press lands on just
        // one.
        o.addComponent<Image>().rect = {at.x, at.y, 100, 100};
        EventTrigger& trigger = o.addComponent<EventTrigger>();
        const TypeInfo* type = h.engine.registry.find("DrivingButtons");
        // The press and release operations come from the registered type by name, so a wrong name
        // here would leave the pedal without its call.
        trigger.onPress.add({&b, type->op(press), nullptr, {}});
        trigger.onRelease.add({&b, type->op(release), nullptr, {}});
        // The shortcut presses this object as a finger would, so a key runs the same wired calls
        // as a touch.
        o.addComponent<KeyShortcut>().keys = std::move(keys);
    }
    DrivingButtons& buttons() { return *h.scene().find("Panel")->getComponent<DrivingButtons>(); }
    Game& game() { return *h.scene().find("Game")->getComponent<Game>(); }
};

TEST_F(Buttons, TheThrottlePedalDrivesAndTheOverrideReplacesIt) {
    startScene();
    VehicleController& v = vehicle("Car");
    buttons().GasDown();
    // The pedal is down, but an override of zero wins and the car stays put.
    game().fixedThrottle = 0.0f;
    seconds(2);
    EXPECT_LT(v.speedKmh(), 1);
    // Without the override the pedal that is still held takes over again, with no new press.
    game().fixedThrottle.reset();
    seconds(2);
    EXPECT_GT(v.speedKmh(), 10);
    buttons().GasUp();
    // The opposite case: no pedal is held and the override alone speeds the car up.
    game().fixedThrottle = 1.0f;
    float before = v.speedKmh();
    seconds(2);
    EXPECT_GT(v.speedKmh(), before + 5);
}

TEST_F(Buttons, BoostAloneOpensTheThrottle) {
    startScene();
    // No throttle pedal is pressed, so any speed gained comes from the boost.
    buttons().BoostDown();
    seconds(2);
    EXPECT_GT(vehicle("Car").speedKmh(), 10);
}

TEST_F(Buttons, PressingTheBrakeOrHandbrakeTellsTheOverrideOncePerPress) {
    startScene();
    buttons().BrakeDown();
    seconds(0.5);
    buttons().BrakeUp();
    buttons().HandbrakeDown();
    buttons().HandbrakeUp();
    // Holding the key for half a second is thirty steps but one press, because the report is made
    // on the press itself.
    h.engine.controls.key("Down", true);
    seconds(0.5);
    h.engine.controls.key("Down", false);
    seconds(0.1);
    h.engine.controls.key("Space", true);
    seconds(0.1);
    // Two presses through the operations and two through the keys: brake, handbrake, the Down key
    // and the Space key.
    EXPECT_EQ(game().brakes, 4);
}

TEST_F(Buttons, TheKeyboardDrivesInEveryModeAndOnlyTheModesControlsAreShown) {
    startScene();
    EXPECT_TRUE(h.scene().find("Panel/Touch")->activeSelf());
    EXPECT_FALSE(h.scene().find("Panel/Wheel")->activeSelf());
    VehicleController::setMobileControlMode(MobileControlMode::SteeringWheel);
    // The right button stays down throughout, so the car would drift in x if this mode listened to
    // it.
    buttons().RightDown();
    // The key drives although the mode has changed, as the pedals do not belong to any mode's
    // panel.
    h.engine.controls.key("Up", true);
    seconds(2);
    EXPECT_TRUE(h.scene().find("Panel/Wheel")->activeSelf());
    EXPECT_FALSE(h.scene().find("Panel/Touch")->activeSelf());
    // In the steering-wheel mode the touch buttons do not steer; the wheel does.
    EXPECT_NEAR(h.scene().find("Car")->worldPosition().x, 0, 0.2f);
    EXPECT_GT(vehicle("Car").speedKmh(), 10);
    // This is the call the steering wheel makes. With the keys still driving, it now moves the car
    // to the side.
    buttons().Steer(1);
    seconds(2);
    EXPECT_GT(h.scene().find("Car")->worldPosition().x, 1);
}

// The scene starts with the two hitch points already together, so a coupling follows within the
// first steps.
class TowingScene : public VehicleScene {
protected:
    // `connected`: the scene file already names the car as the trailer's "Connected".
    void startScene(bool connected = false) {
        h.engine.registry.add<Game>("Game");
        h.start([&](Scene& s) {
            ground(s);
            SceneObject& c = car(s, "Car", {0, 1, 0});
            Game& g = s.addObject("Game").addComponent<Game>();
            SceneObject& button = s.addObject("DorseBtn");
            button.addComponent<Button>();
            // The release button starts hidden, so seeing it active later proves that the coupling
            // showed it.
            button.setActive(false);
            // The coupling reaches the button through the game object, which hands it out as the
            // trailer host.
            g.button = &button;
            trailer(s, "Trailer", c);
            if (connected) {
                // The link is set before anything in the scene wakes, as if it had been loaded
                // with it.
                s.find("Trailer")->getComponent<TrailerCoupling>()->Connected = &c;
            }
            SceneObject& camera = s.addObject("Camera");
            camera.addComponent<PlayerCamera>();
        });
    }
    // A trailer on its own raycast wheels, with its hitch at the car's.
    static void trailer(Scene& s, std::string name, SceneObject& c) {
        VehicleController& v = *c.getComponent<VehicleController>();
        // The offset is added without rotation because the car is built unturned.
        Vec3 hitch = c.transform().localPosition + v.hitchPoint;
        SceneObject& t = s.addObject(std::move(name));
        // The trailer's hitch is at 0, -0.2, 3 in its own frame. Taking off the 3 and adding the
        // 0.2 puts that point exactly on the car's, so this line and the hitch point set at the
        // end must be changed together.
        t.setLocalPosition(hitch - Vec3{0, 0, 3.0f} + Vec3{0, 0.2f, 0});
        Collider& col = t.addComponent<Collider>();
        col.size = {2, 0.8f, 5};
        t.addComponent<RigidBody>();
        VehicleController& wheels = t.addComponent<VehicleController>();
        // The trailer uses the same controller for its wheels. Not being drivable keeps it from
        // replacing the car as the current vehicle, though it is added later.
        wheels.drivable = false;
        wheels.tuning.mass = 700;
        // With no engine power, the trailer can be moved along by the car alone.
        wheels.tuning.enginePower = 0;
        wheels.tuning.wheelbase = 1.2f;
        wheels.tuning.axleShift = -0.8f;
        t.addComponent<TrailerCoupling>().hitchPoint = {0, -0.2f, 3.0f};
    }
    TrailerCoupling& coupling(std::string_view path = "Trailer") {
        return *h.scene().find(path)->getComponent<TrailerCoupling>();
    }
    SceneObject& button() { return *h.scene().find("DorseBtn"); }
};

TEST_F(TowingScene, TouchingHitchPointsCoupleAndShowTheReleaseButton) {
    startScene();
    h.steps(2);
    ASSERT_TRUE(coupling().hitched());
    EXPECT_EQ(coupling().vehicle(), &vehicle("Car"));
    EXPECT_TRUE(button().activeSelf());
    // The trailer carries a controller of its own, so this shows that it was passed over.
    EXPECT_EQ(VehicleController::current(), &vehicle("Car"));
    vehicle("Car").setInputs(0.7f, 0, 0, 0, 0);
    seconds(4);
    // The trailer's hitch is worked out from its position and rotation instead of asking the
    // coupling, so the joint is checked from outside.
    Vec3 gap = vehicle("Car").hitchPosition() -
               (h.scene().find("Trailer")->worldPosition() +
                h.scene().find("Trailer")->worldRotation().rotate({0, -0.2f, 3.0f}));
    EXPECT_LT(gap.length(), 0.05f);
    // A small gap would also hold if neither had moved, so the distance travelled is checked too.
    EXPECT_GT(h.scene().find("Trailer")->worldPosition().z, 5);
}

TEST_F(TowingScene, TheReleaseButtonLetsGoStaysShownAndARetouchWithinTwoSecondsIsRefused) {
    startScene();
    h.steps(2);
    ASSERT_TRUE(coupling().hitched());
    ASSERT_TRUE(button().getComponent<Button>()->click());
    EXPECT_FALSE(coupling().hitched());
    // Releasing does not hide the button; the host's button stays as it was.
    EXPECT_TRUE(button().activeSelf());
    // Away from the hitch and straight back onto it, within the block.
    RigidBody& car = *h.scene().find("Car")->getComponent<RigidBody>();
    // Four ahead pulls the hitch points apart, so that coming back counts as a new touch. The
    // height of 0.62 is about where the car rests.
    car.moveTo({0, 0.62f, 4}, {});
    seconds(1);
    // Hidden by hand so that the next touch has something to show: the button returns even though
    // the coupling is refused.
    button().setActive(false);
    car.moveTo({0, 0.62f, 0}, {});
    h.steps(2);
    EXPECT_FALSE(coupling().hitched());
    EXPECT_TRUE(button().activeSelf());
    // After the block, a new touch couples again.
    car.moveTo({0, 0.62f, 6}, {});
    // With the second before it, this makes three seconds since the release, which is past the
    // block.
    seconds(2);
    car.moveTo({0, 0.62f, 0}, {});
    h.steps(2);
    EXPECT_TRUE(coupling().hitched());
}

TEST_F(TowingScene, ATrailerConnectedInTheSceneIsHitchedAtItsStart) {
    // The car is named as already connected, so one step is enough and no touch has to be waited
    // for.
    startScene(true);
    h.step();
    EXPECT_TRUE(coupling().hitched());
    EXPECT_TRUE(button().activeSelf());
}

TEST_F(TowingScene, TheButtonReleasesTheCouplingEnabledLast) {
    startScene();
    h.steps(2);
    ASSERT_TRUE(coupling().hitched());
    SceneObject& other = h.scene().addObject("Spare");
    // Kept hidden while it is put together, so that switching it on below makes it the coupling
    // enabled last.
    other.setActive(false);
    // Far from the car, so it has nothing to couple with.
    other.setLocalPosition({40, 1, 0});
    other.addComponent<Collider>();
    other.addComponent<RigidBody>();
    other.addComponent<TrailerCoupling>();
    other.setActive(true);
    // The click goes to the spare coupling, which holds nothing, so the real trailer stays hitched
    // and has to be released directly.
    button().getComponent<Button>()->click();
    EXPECT_TRUE(coupling().hitched());
    coupling().release();
    EXPECT_FALSE(coupling().hitched());
}

TEST_F(TowingScene, AReleaseRefocusesTheCameraUnlessTheFinishPanelIsShown) {
    startScene();
    h.steps(2);
    SceneObject& camera = *h.scene().find("Camera");
    // The camera's normal place behind the car, kept to compare with after the refocus.
    Vec3 behind = camera.worldPosition();
    ASSERT_LT(behind.z, -5);
    camera.setWorldPosition({100, 100, 100});
    h.scene().find("Game")->getComponent<Game>()->finishShown = true;
    coupling().release();
    // No step has run since the camera was moved, so an exact match shows that the release itself
    // left it alone.
    EXPECT_EQ(camera.worldPosition(), (Vec3{100, 100, 100}));
    h.scene().find("Game")->getComponent<Game>()->finishShown = false;
    // Moving the car away and waiting three seconds ends both the touch and the block, so that
    // returning couples again and there is a second release to test.
    h.scene().find("Car")->getComponent<RigidBody>()->moveTo({0, 0.62f, 8}, {});
    seconds(3);
    h.scene().find("Car")->getComponent<RigidBody>()->moveTo({0, 0.62f, 0}, {});
    h.steps(2);
    ASSERT_TRUE(coupling().hitched());
    camera.setWorldPosition({100, 100, 100});
    // The refocus happens inside this call: the camera is back behind the car without a step in
    // between.
    coupling().release();
    EXPECT_NEAR(camera.worldPosition().z, behind.z, 0.5f);
    EXPECT_NEAR(camera.worldPosition().y, behind.y, 0.5f);
}

}  // namespace
}  // namespace rs::test

namespace rs::test {
namespace {

// The driving screen's readings and feedback: the speedometer, the camera's views and the jolt
// and thump of a knock.
class Feedback : public VehicleScene {
protected:
    // `wall` puts a box 60 ahead of the car. Its near face is at z 59.5, which leaves room to
    // speed up and brake before reaching it.
    void startScene(bool wall) {
        h.start([&](Scene& s) {
            ground(s);
            car(s, "Car", {0, 1, 0});
            if (wall) {
                SceneObject& w = s.addObject("Wall");
                w.setLocalPosition({0, 1.5f, 60});
                w.addComponent<Collider>().size = {20, 3, 1};
            }
            s.addObject("Camera").addComponent<PlayerCamera>();
            SceneObject& hud = s.addObject("Hud");
            Speedometer& speedo = hud.addComponent<Speedometer>();
            speedo.Digits = &hud.addChild("Digits").addComponent<Text>();
            speedo.Gear = &hud.addChild("Gear").addComponent<Text>();
            speedo.Dial = &hud.addChild("Dial").addComponent<Image>();
            ImpactFeedback& feedback = hud.addComponent<ImpactFeedback>();
            // The sound source sits on the Hud object itself, where thump() looks for it.
            feedback.Source = &hud.addComponent<AudioSource>();
            // The fixture owns the clip, because the feedback is given a plain pointer to it.
            knock = std::make_unique<AudioClip>(AudioClip::tone("Impact", 80, 0.35, "noise"));
            feedback.Clip = knock.get();
        });
        seconds(1.5);
    }
    std::string shown(const char* path) { return h.scene().find(path)->getComponent<Text>()->text; }
    PlayerCamera& camera() { return *h.scene().find("Camera")->getComponent<PlayerCamera>(); }
    AudioSource& thump() { return *h.scene().find("Hud")->getComponent<AudioSource>(); }

    std::unique_ptr<AudioClip> knock;
};

TEST_F(Feedback, SpeedometerShowsWholeKilometresAndTheGearAsTheBoxHasIt) {
    startScene(false);
    VehicleController& v = vehicle("Car");
    EXPECT_EQ(shown("Hud/Digits"), "0");
    // Standing still, the automatic shows N; once it drives forwards it shows D whatever gear it
    // is in.
    EXPECT_EQ(shown("Hud/Gear"), "N");
    v.setInputs(1, 0, 0, 0, 0);
    seconds(3);
    EXPECT_EQ(shown("Hud/Gear"), "D");
    EXPECT_EQ(shown("Hud/Digits"), std::to_string(std::lround(v.speedKmh())));
    // The dial is full at 180 km/h, so 90 would fill half of it.
    EXPECT_NEAR(h.scene().find("Hud/Dial")->getComponent<Image>()->fillAmount(), v.speedKmh() / 180,
                0.01f);
    v.setSemiAutomatic(true);
    // The texts are refreshed by a step, so each change of state is followed by one before it is
    // read.
    h.step();
    EXPECT_EQ(shown("Hud/Gear"), std::to_string(v.gear()));
    v.setInputs(0, 1, 0, 0, 0);
    // Reverse is refused at speed, so the car is braked for long enough to stand first.
    seconds(6);
    v.selectReverse();
    h.step();
    EXPECT_EQ(shown("Hud/Gear"), "R");
    v.killEngine();
    h.step();
    // Reverse is still selected, but an engine that is off takes precedence and shows P.
    EXPECT_EQ(shown("Hud/Gear"), "P");
}

// Gear down from first engages reverse at walking pace; the reverse key does only that.
TEST_F(Feedback, ReverseComesOnlyFromFirstGear) {
    startScene(false);
    VehicleController& v = vehicle("Car");
    v.setSemiAutomatic(true);
    // Two shifts up from first reach third, where the reverse key must change nothing.
    v.shiftUp();
    v.shiftUp();
    v.selectReverse();
    EXPECT_EQ(v.gear(), 3);
    // Two shifts down lead back to first. The car has not moved, so the same key now finds
    // reverse.
    v.shiftDown();
    v.shiftDown();
    v.selectReverse();
    EXPECT_EQ(v.gear(), -1);
}

TEST_F(Feedback, AKnockAgainstAWallJoltsTheCameraAndThumpsButBrakingDoesNot) {
    startScene(true);
    VehicleController& v = vehicle("Car");
    v.setInputs(1, 0, 0, 0, 0);
    seconds(2.5);
    v.setInputs(0, 1, 0, 0, 0);
    float calm = 0;
    // The loop ends once the car is almost still, or after four seconds. Stopping there also keeps
    // the brake from being held on at a standstill, which would engage reverse.
    for (int i = 0; i < 240 && v.speedKmh() > 0.5f; ++i) {
        h.step();
        calm = std::max(calm, camera().shakeOffset());
    }
    // The largest shake seen must be exactly zero, so even a brief jolt from hard braking would
    // fail.
    EXPECT_EQ(calm, 0);
    EXPECT_FALSE(thump().isPlaying());

    v.setInputs(1, 0, 0, 0, 0);
    float jolt = 0;
    // Up to six seconds to reach the wall. The loop stops at the first step that shows a shake,
    // before it can fade.
    for (int i = 0; i < 360 && jolt == 0; ++i) {
        h.step();
        jolt = camera().shakeOffset();
    }
    EXPECT_GT(jolt, 0.05f);
    EXPECT_TRUE(thump().isPlaying());
    // The shake has to die out completely within a second and not leave the camera slightly off
    // its place.
    seconds(1);
    EXPECT_EQ(camera().shakeOffset(), 0);
}

TEST_F(Feedback, HighChaseStandsFurtherBackAndHigherAndTopDownLooksDownNoseUp) {
    startScene(false);
    SceneObject& cam = *h.scene().find("Camera");
    // The car is not driven in this test, so one reading of its position serves all three views.
    const Vec3 car = h.scene().find("Car")->worldPosition();
    const float chaseHeight = cam.worldPosition().y - car.y;
    const float chaseBack = car.z - cam.worldPosition().z;
    camera().setView(PlayerCamera::View::HighChase);
    // Refocusing moves the camera to the new view at once, so no steps are needed before
    // measuring.
    camera().refocus();
    EXPECT_GT(cam.worldPosition().y - car.y, chaseHeight * 2);
    EXPECT_GT(car.z - cam.worldPosition().z, chaseBack * 1.3f);
    camera().setView(PlayerCamera::View::TopDown);
    camera().refocus();
    EXPECT_NEAR(cam.worldPosition().x, car.x, 0.1f);
    EXPECT_GT(cam.worldPosition().y - car.y, 20);
    // The camera's forward axis points almost straight down.
    EXPECT_LT(cam.worldRotation().rotate({0, 0, 1}).y, -0.99f);
    // The top of the picture is where the vehicle faces (+z).
    EXPECT_GT(cam.worldRotation().rotate({0, 1, 0}).z, 0.99f);
}

}  // namespace
}  // namespace rs::test
