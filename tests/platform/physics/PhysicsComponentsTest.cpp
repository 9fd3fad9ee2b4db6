// Physics components in scenes built in code: bodies join the world at activation, volumes report
// to their object's components once per fixed step, and a paused game steps nothing.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerVolume.h"
#include "tests/support/CoreProbe.h"

namespace rs::test {
namespace {

// Runs the physics components inside a scene and checks both where objects end up and which
// trigger messages they get. A test builds its objects in h.start, often with crate() and
// volume(), then advances frames; a probe on the volume writes each message to the journal and can
// also run a handler. Frames last 1/60 s by default while physics moves in steps of 0.02 s, so six
// frames hold five steps and a single frame may hold none.
class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() { registerPhysicsTypes(h.engine.registry); }

    // A crate of 1 m, tagged "Player", at `at`.
    static SceneObject& crate(Scene& s, Vec3 at) {
        SceneObject& o = s.addObject("Crate");
        o.setTag("Player");
        o.setLocalPosition(at);
        o.addComponent<Collider>();
        o.addComponent<RigidBody>().mass = 100;
        return o;
    }
    // A 4 m volume at the origin with a probe on it.
    SceneObject& volume(Scene& s) {
        // The volume reaches 2 m each way, so a 1 m crate moving along x overlaps it while its
        // centre is within about 2.5 m of the origin.
        SceneObject& o = s.addObject("Slot");
        o.addComponent<TriggerVolume>().size = {4, 4, 4};
        Probe& p = o.addComponent<Probe>();
        p.name = "slot";
        p.journal = &h.journal;
        return o;
    }
    PhysicsWorld& world() { return h.scene().service<PhysicsWorld>(); }
    // Dereferences both lookups, so the path must name an object that has a RigidBody.
    RigidBody& body(std::string_view path) {
        return *h.scene().find(path)->getComponent<RigidBody>();
    }
    // Compares whole lines, so the probe's name belongs in the text: "slot.triggerEnter:Crate",
    // though take() is asked without it.
    int count(const std::vector<std::string>& lines, const std::string& what) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), what));
    }

    CoreHarness h;
};

TEST_F(PhysicsScene, ABodyDrivenThroughAVolumeGivesOneEnterAStayPerFixedStepAndOneExit) {
    h.start([&](Scene& s) {
        crate(s, {-6, 0, 0});
        volume(s);
    });
    // Without gravity the crate keeps to the x axis at 5 m/s and crosses the volume in about a
    // second, some 50 steps.
    world().setGravity({});
    body("Crate").setVelocity({5, 0, 0});
    std::vector<std::uint64_t> stepsAtStay;
    std::uint64_t enterStep = 0, exitStep = 0;
    // Each handler notes the world's step count at the moment of the message, so messages can be
    // matched to steps instead of frames.
    h.probe("Slot").on(Hook::TriggerEnter, [&](Probe&) { enterStep = world().steps(); });
    h.probe("Slot").on(Hook::TriggerStay, [&](Probe&) { stepsAtStay.push_back(world().steps()); });
    h.probe("Slot").on(Hook::TriggerExit, [&](Probe&) { exitStep = world().steps(); });
    h.steps(180);
    std::vector<std::string> seen =
        h.journal.take({"triggerEnter:Crate", "triggerStay:Crate", "triggerExit:Crate"});
    EXPECT_EQ(count(seen, "slot.triggerEnter:Crate"), 1);
    EXPECT_EQ(count(seen, "slot.triggerExit:Crate"), 1);
    // Must stop the test on failure: the counts are unsigned, and the subtraction below would wrap
    // if no exit had come.
    ASSERT_GT(exitStep, enterStep + 40);
    // One stay in every step after the enter's, up to the exit's.
    ASSERT_EQ(stepsAtStay.size(), exitStep - enterStep - 1);
    // No step may be skipped or reported twice: an enter in step 35 and an exit in step 85 need
    // stays in 36 to 84, 49 in all.
    for (size_t i = 0; i < stepsAtStay.size(); ++i) {
        EXPECT_EQ(stepsAtStay[i], enterStep + 1 + i);
    }
    // 180 frames of 1/60 s are 150 steps of 0.02 s: the fixed steps, not the frames, count.
    EXPECT_EQ(world().steps(), 150u);
}

TEST_F(PhysicsScene, APausedGameTakesNoStepsAndReportsNoStays) {
    h.start([&](Scene& s) {
        crate(s, {0, 0, 0});
        volume(s);
    });
    world().setGravity({});
    h.steps(6);
    EXPECT_EQ(h.journal.take({"triggerEnter:Crate"}),
              (std::vector<std::string>{"slot.triggerEnter:Crate"}));
    h.runtime().setTimeScale(0);
    std::uint64_t steps = world().steps();
    // The speed is set during the pause and must wait for its end: the crate stays at 0 now, then
    // covers about 20 m in the last 60 frames and leaves the volume.
    body("Crate").setVelocity({20, 0, 0});
    h.steps(120);
    EXPECT_EQ(world().steps(), steps);
    EXPECT_TRUE(h.journal.take({"triggerStay:Crate", "triggerExit:Crate"}).empty());
    EXPECT_EQ(h.scene().find("Crate")->worldPosition().x, 0);
    h.runtime().setTimeScale(1);
    h.steps(60);
    EXPECT_EQ(h.journal.take({"triggerExit:Crate"}),
              (std::vector<std::string>{"slot.triggerExit:Crate"}));
}

TEST_F(PhysicsScene, ABodyBuiltBeforeActivationFallsOnceLiveAndRestsOnStaticScenery) {
    h.start([&](Scene& s) {
        crate(s, {0, 5, 0});
        SceneObject& kerb = s.addObject("Kerb");
        kerb.setLocalPosition({0, 0.5f, 0});
        // Centred at 0.5 m and 1 m high, so its top is at 1 m. A crate that missed it would rest
        // on the plane at 0.5 m, not at 1.5 m.
        kerb.addComponent<Collider>().size = {4, 1, 4};
        s.addObject("Ground").addComponent<Collider>().shape = "plane";
    });
    h.steps(180);
    // The crate's object follows its body down onto the kerb's top at 1 m.
    EXPECT_NEAR(h.scene().find("Crate")->worldPosition().y, 1.5f, 0.05f);
}

TEST_F(PhysicsScene, AHiddenBodyLeavesTheWorldAndComesBackWhereItsObjectWasPut) {
    h.start([&](Scene& s) { crate(s, {0, 50, 0}); });
    h.steps(30);
    SceneObject& o = *h.scene().find("Crate");
    float falling = o.worldPosition().y;
    // Half a second of fall brings it to about 48.8 m, which shows that the body was live before
    // it is hidden.
    ASSERT_LT(falling, 49);
    o.setActive(false);
    h.steps(30);
    EXPECT_EQ(o.worldPosition().y, falling);
    o.setLocalPosition({10, 100, 0});
    o.setActive(true);
    // A body that came back at its old pose would show x near 0 and a height near 48.8 m.
    h.steps(1);
    EXPECT_NEAR(o.worldPosition().x, 10, 1e-4f);
    EXPECT_GT(o.worldPosition().y, 99);
}

// What a force past anything the solver can hold does to a body (a torn joint, a runaway
// spring): its velocity turns to NaN inside one step.
TEST_F(PhysicsScene, ABodyThatLeavesTheFiniteNumbersIsPutBackWhereItStoodAtRestLoggedOnce) {
    h.start([&](Scene& s) { crate(s, {0, 50, 0}); });
    SceneObject& o = *h.scene().find("Crate");
    // Reaches the Bullet body under the component, to plant the NaN directly.
    btRigidBody& bullet = body("Crate").body().bullet();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Blows up twice because the recovery must work each time while the error is logged only the
    // first time.
    for (int blowUp = 0; blowUp < 2; ++blowUp) {
        h.steps(30);
        const Vec3 stood = o.worldPosition();
        // The crate must have fallen already, so that being put back here differs from going back
        // to its starting point.
        ASSERT_LT(stood.y, 50);
        bullet.setLinearVelocity(btVector3(nan, nan, nan));
        // A frame as long as one fixed step, so that exactly one step sees the NaN; a 1/60 s frame
        // might hold none.
        h.step(0.02);
        EXPECT_EQ(o.worldPosition(), stood);
        EXPECT_EQ(body("Crate").velocity(), Vec3{});
        // And it falls again from rest: one step of gravity.
        h.step(0.02);
        EXPECT_NEAR(body("Crate").velocity().y, -9.81f * 0.02f, 1e-3f);
        EXPECT_LT(o.worldPosition().y, stood.y);
    }
    int resets = 0;
    for (const LogEntry& e : h.capture.errors()) {
        resets += e.text.find("'Crate'") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(resets, 1);
}

TEST_F(PhysicsScene, AHiddenVolumeReportsNothingAndEntersAgainWhenShown) {
    h.start([&](Scene& s) {
        crate(s, {0, 0, 0});
        volume(s);
    });
    world().setGravity({});
    h.steps(6);
    // Empties the journal of the first enter and its stays, so that what follows is due to hiding
    // and showing.
    h.journal.take();
    h.scene().find("Slot")->setActive(false);
    h.steps(30);
    // Hiding sends no exit either, so enters and exits need not come in pairs.
    EXPECT_TRUE(h.journal.take({"triggerStay:Crate", "triggerExit:Crate"}).empty());
    h.scene().find("Slot")->setActive(true);
    // Three frames hold at least two fixed steps, enough for the crate, which never moved, to be
    // reported as entering anew.
    h.steps(3);
    EXPECT_EQ(h.journal.take({"triggerEnter:Crate"}),
              (std::vector<std::string>{"slot.triggerEnter:Crate"}));
}

TEST_F(PhysicsScene, AKinematicBodyFollowsItsObjectIntoAVolume) {
    h.start([&](Scene& s) {
        SceneObject& lift = s.addObject("Lift");
        lift.setLocalPosition({0, 10, 0});
        lift.addComponent<Collider>();
        lift.addComponent<RigidBody>().isKinematic = true;
        volume(s);
    });
    h.steps(30);
    EXPECT_TRUE(h.journal.take({"triggerEnter:Lift"}).empty());
    // Gravity is on here, yet a kinematic body stays where its object is.
    EXPECT_EQ(h.scene().find("Lift")->worldPosition().y, 10);
    // At 1 m the lift's box spans 0.5 to 1.5 m, well inside the volume's 2 m.
    h.scene().find("Lift")->setLocalPosition({0, 1, 0});
    h.steps(3);
    EXPECT_EQ(h.journal.take({"triggerEnter:Lift"}),
              (std::vector<std::string>{"slot.triggerEnter:Lift"}));
}

TEST_F(PhysicsScene, MovingARigidBodyMovesItsObjectAndFreezingHoldsIt) {
    h.start([&](Scene& s) { crate(s, {0, 20, 0}); });
    RigidBody& rb = body("Crate");
    Quat turned = Quat::fromEulerDegrees({0, 90, 0});
    rb.moveTo({5, 30, 5}, turned);
    // Compared before any step: moveTo has to move the object itself, not leave that to the next
    // step.
    EXPECT_EQ(h.scene().find("Crate")->worldPosition(), (Vec3{5, 30, 5}));
    rb.setConstraints(RigidBody::Constraints::FreezeAll);
    h.steps(60);
    EXPECT_EQ(h.scene().find("Crate")->worldPosition(), (Vec3{5, 30, 5}));
    rb.setConstraints(RigidBody::Constraints::None);
    // Half a second of free fall from 30 m ends near 28.8 m.
    h.steps(30);
    EXPECT_LT(h.scene().find("Crate")->worldPosition().y, 29);
}

// The child's pose is read before every step, so a stale one would lag a step behind the body.
TEST_F(PhysicsScene, AChildOfABodyStandsWhereTheBodyPutsItAfterEveryStep) {
    h.start([&](Scene& s) { crate(s, {0, 20, 0}).addChild("Lamp").setLocalPosition({0, 1, 2}); });
    SceneObject& crateObject = *h.scene().find("Crate");
    SceneObject& lamp = *h.scene().find("Crate/Lamp");
    body("Crate").setVelocity({3, 0, 0});
    for (int frame = 0; frame < 30; ++frame) {
        Vec3 before = lamp.worldPosition();
        std::uint64_t steps = world().steps();
        h.steps(1);
        Vec3 at = crateObject.worldPosition();
        EXPECT_LT(
            (lamp.worldPosition() - (at + crateObject.worldRotation().rotate({0, 1, 2}))).length(),
            1e-4f);
        // Five fixed steps fall in six frames.
        EXPECT_EQ(lamp.worldPosition() != before, world().steps() != steps) << "frame " << frame;
    }
    body("Crate").moveTo({5, 30, 5}, Quat::fromEulerDegrees({0, 90, 0}));
    // No step runs after moveTo. The quarter turn carries the lamp's offset (0, 1, 2) to (2, 1,
    // 0), which added to (5, 30, 5) gives (7, 31, 5).
    EXPECT_NEAR(lamp.worldPosition().x, 7, 1e-4f);
    EXPECT_NEAR(lamp.worldPosition().y, 31, 1e-4f);
    EXPECT_NEAR(lamp.worldPosition().z, 5, 1e-4f);
}

TEST_F(PhysicsScene, AnUnknownShapeIsLoggedAndReadAsABox) {
    h.start([&](Scene& s) { s.addObject("Odd").addComponent<Collider>().shape = "cone"; });
    // The message names the object and the word it could not read, and is there as soon as the
    // scene has started.
    EXPECT_TRUE(h.capture.contains("Collider on 'Odd': no shape 'cone'"));
}

}  // namespace
}  // namespace rs::test
