// Trigger volumes of the physics world: what they report, when, and about which bodies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsTrigger.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {
namespace {

// Step length in seconds. A body at 5 m/s moves 0.1 m per step, which is what the expected counts
// below rest on.
constexpr double dt = 0.02;

// Writes one line per report: "enter", "stay" or "exit" and the step it came in.
class Recorder : public TriggerListener {
public:
    // Keeps only a reference to the world and reads its step count at the moment of each report.
    explicit Recorder(PhysicsWorld& world) : world_(world) {}
    void triggerEnter(PhysicsTrigger&, PhysicsBody& b) override { note("enter", b); }
    void triggerStay(PhysicsTrigger&, PhysicsBody& b) override { note("stay", b); }
    void triggerExit(PhysicsTrigger&, PhysicsBody& b) override { note("exit", b); }

    std::vector<std::string> lines;
    // Runs inside the report, as a game handler would.
    std::function<void(PhysicsBody&)> onEnter;

private:
    // The line is stored before the handler runs, so an enter is on record even when the handler
    // takes the body out of the world. The step number already includes the running step: a report
    // from the first step reads "enter@1".
    void note(const char* what, PhysicsBody& body) {
        lines.push_back(std::string(what) + "@" + std::to_string(world_.steps()));
        if (onEnter && std::string(what) == "enter") {
            onEnter(body);
        }
    }
    PhysicsWorld& world_;
};

BodySpec movingBox(float size) {
    return {{ShapeKind::Box, {size, size, size}, {}}, BodyMotion::Dynamic, 100};
}

class TriggerReports : public ::testing::Test {
protected:
    // Without gravity a body stays where it was put or keeps the velocity it was given, so
    // overlaps depend on nothing else.
    TriggerReports() { world.setGravity({}); }
    PhysicsWorld world;
    // Declared after world because it takes a reference to it; members are destroyed in reverse
    // order, so world outlives it.
    Recorder recorder{world};
};

// Adding "@" makes the whole word match, and rfind from position 0 looks only at the start of the
// line: "stay@7" counts for "stay".
int count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) {
        n += l.rfind(prefix + "@", 0) == 0 ? 1 : 0;
    }
    return n;
}

TEST_F(TriggerReports, BodyDrivenThroughGivesOneEnterAStayPerStepAndOneExit) {
    // A 1 m box at 5 m/s crosses a 4 m volume: in contact over 5 m of travel, 50 steps.
    PhysicsTrigger volume({ShapeKind::Box, {4, 4, 4}, {}}, {0, 0, 0}, {}, &recorder);
    // The box touches the volume while its middle is within 2 + 0.5 m of the volume's. From x = -6
    // it gets to -2.5 after 3.5 m, about 35 steps, and clears 2.5 after about 85.
    PhysicsBody body(movingBox(1), {-6, 0, 0}, {});
    world.addTrigger(volume);
    world.addBody(body);
    body.setVelocity({5, 0, 0});
    // 150 steps carry the box 15 m, to x = 9, well beyond the volume, so the exit has certainly
    // come.
    for (int i = 0; i < 150; ++i) {
        world.step(dt);
    }
    ASSERT_EQ(count(recorder.lines, "enter"), 1);
    ASSERT_EQ(count(recorder.lines, "exit"), 1);
    EXPECT_EQ(recorder.lines.front().rfind("enter@", 0), 0u);
    EXPECT_EQ(recorder.lines.back().rfind("exit@", 0), 0u);
    int stays = count(recorder.lines, "stay");
    // Of the 50 steps in contact the first is the enter, which leaves 49 stays. The tolerance
    // takes up a step of difference at either edge.
    EXPECT_NEAR(stays, 49, 2);
    // Every step between the enter and the exit brought exactly one stay.
    int enterStep = std::stoi(recorder.lines.front().substr(6));
    // Five characters skip "exit@", as six skip "enter@", and leave the step number.
    int exitStep = std::stoi(recorder.lines.back().substr(5));
    EXPECT_EQ(stays, exitStep - enterStep - 1);
    EXPECT_EQ(volume.bodyCount(), 0u);
}

TEST_F(TriggerReports, NothingHappensWithoutSteps) {
    PhysicsTrigger volume({ShapeKind::Box, {4, 4, 4}, {}}, {0, 0, 0}, {}, &recorder);
    PhysicsBody body(movingBox(1), {0, 0, 0}, {});
    world.addTrigger(volume);
    world.addBody(body);
    world.step(dt);
    // A step of zero length brings no report and is not counted, so the body that entered in step
    // 1 gets no stay.
    world.step(0);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"enter@1"}));
    EXPECT_EQ(world.steps(), 1u);
}

TEST_F(TriggerReports, StaticBodiesAndOtherVolumesAreNeverReported) {
    PhysicsTrigger volume({ShapeKind::Box, {4, 4, 4}, {}}, {0, 0, 0}, {}, &recorder);
    PhysicsTrigger other({ShapeKind::Box, {2, 2, 2}, {}}, {0, 0, 0}, {}, nullptr);
    // The plane at y = -1 and the kerb from x = 0.5 to 1.5 both lie within the volume, which
    // reaches 2 m each way. Only their being static keeps them out of the reports.
    PhysicsBody ground({{ShapeKind::Plane, {}, {}}, BodyMotion::Static}, {0, -1, 0}, {});
    PhysicsBody kerb({{ShapeKind::Box, {1, 1, 1}, {}}, BodyMotion::Static}, {1, 0, 0}, {});
    world.addTrigger(volume);
    world.addTrigger(other);
    world.addBody(ground);
    world.addBody(kerb);
    for (int i = 0; i < 10; ++i) {
        world.step(dt);
    }
    EXPECT_TRUE(recorder.lines.empty());
}

TEST_F(TriggerReports, LeavingTheWorldEndsTheOverlapWithoutAnExitAndRejoiningEntersAgain) {
    PhysicsTrigger volume({ShapeKind::Box, {4, 4, 4}, {}}, {0, 0, 0}, {}, &recorder);
    PhysicsBody body(movingBox(1), {0, 0, 0}, {});
    world.addTrigger(volume);
    world.addBody(body);
    world.step(dt);
    world.step(dt);
    // Step 3 runs without the body and writes no line. Back in the world, the body counts as new
    // in step 4 and gets an enter, not a stay.
    world.removeBody(body);
    world.step(dt);
    world.addBody(body);
    world.step(dt);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"enter@1", "stay@2", "enter@4"}));
}

TEST_F(TriggerReports, ABodyRemovedByAHandlerGetsNoFurtherReportsThatStep) {
    Recorder second(world);
    PhysicsTrigger first({ShapeKind::Box, {4, 4, 4}, {}}, {0, 0, 0}, {}, &recorder);
    PhysicsTrigger later({ShapeKind::Box, {4, 4, 4}, {}}, {0, 0, 0}, {}, &second);
    PhysicsBody body(movingBox(1), {0, 0, 0}, {});
    world.addTrigger(first);
    world.addTrigger(later);
    world.addBody(body);
    // Both handlers remove the body, so the test holds whichever volume is served first.
    recorder.onEnter = [&](PhysicsBody& b) { world.removeBody(b); };
    second.onEnter = [&](PhysicsBody& b) { world.removeBody(b); };
    world.step(dt);
    // Whichever volume reported first took the body out of the world before the other's turn.
    EXPECT_EQ(recorder.lines.size() + second.lines.size(), 1u);
    // With the body gone from the world, the next step brings neither a stay nor an exit.
    world.step(dt);
    EXPECT_EQ(recorder.lines.size() + second.lines.size(), 1u);
}

TEST_F(TriggerReports, TwoBodiesAreReportedApart) {
    PhysicsTrigger volume({ShapeKind::Box, {4, 4, 4}, {}}, {0, 0, 0}, {}, &recorder);
    PhysicsBody a(movingBox(1), {0, 0, 0}, {});
    // 1.5 m apart, the two 1 m boxes leave a gap of half a metre and do not push each other, and
    // both still lie inside the volume.
    PhysicsBody b(movingBox(1), {0, 0, 1.5f}, {});
    world.addTrigger(volume);
    world.addBody(a);
    world.addBody(b);
    world.step(dt);
    world.step(dt);
    EXPECT_EQ(count(recorder.lines, "enter"), 2);
    EXPECT_EQ(count(recorder.lines, "stay"), 2);
    EXPECT_TRUE(volume.contains(a));
    EXPECT_TRUE(volume.contains(b));
}

}  // namespace
}  // namespace rs
