// Frame system tests: fixed-step systems, the step cap, scene services, stages and hook lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Mark;
using test::Probe;
using Entries = std::vector<std::string>;

// The third step comes after the trailer system is removed, so the expected list holds one full
// round of both systems and the component, then a round without the trailer.
TEST(FixedStepSystems, RunInTheOrderAddedBeforeTheComponentsFixedUpdate) {
    CoreHarness h;
    Mark physics(h.journal, "physics");
    Mark trailer(h.journal, "trailer");
    h.start([&](Scene& s) {
        s.addObject("Car").addComponent<Probe>(h.journal, "car");
        s.addFixedStepSystem(physics);
        s.addFixedStepSystem(trailer);
    });
    h.step(Runtime::fixedDeltaTime);
    // Drops the first frame, in which the systems already step but the probe has not started and
    // so gets no fixedUpdate.
    h.journal.take();
    h.step(Runtime::fixedDeltaTime);
    h.scene().removeFixedStepSystem(trailer);
    h.step(Runtime::fixedDeltaTime);

    EXPECT_EQ(h.journal.take({"fixedStep", "fixedUpdate"}),
              (Entries{"physics.fixedStep", "trailer.fixedStep", "car.fixedUpdate",
                       "physics.fixedStep", "car.fixedUpdate"}));
}

// A frame of 1 s holds 50 fixed steps of 0.02 s but runs only eight, so three such frames give 24
// steps. They count as one stall and leave one log entry.
TEST(FixedStepSystems, AStallRunsEightStepsAndIsLoggedOnceUntilFramesKeepUpAgain) {
    CoreHarness h;
    int steps = 0;
    class Counter : public FixedStepSystem {
    public:
        explicit Counter(int& n) : n_(n) {}
        void fixedStep(double) override { ++n_; }

    private:
        // A reference, so the count lands in the test's own variable and can be read without
        // asking the system.
        int& n_;
    } counter(steps);
    h.start([&](Scene& s) { s.addFixedStepSystem(counter); });
    auto stallEntries = [&] {
        int n = 0;
        for (const LogEntry& e : h.capture.entries()) {
            n += e.text.find("a long frame") != std::string::npos ? 1 : 0;
        }
        return n;
    };

    h.steps(3, 1.0);
    EXPECT_EQ(steps, 24);
    EXPECT_EQ(stallEntries(), 1);
    // One frame of exactly one step keeps up and ends the stall, making 25 steps. The next long
    // frame adds eight, making 33, and is logged as a new stall.
    h.step(Runtime::fixedDeltaTime);
    h.step(1.0);
    EXPECT_EQ(steps, 33);
    EXPECT_EQ(stallEntries(), 2);
}

// What went, in order, as the scene ended.
std::vector<std::string>& farewells() {
    // Static, so the destructors that run while the harness is being taken down still have a list
    // to write to. It outlasts a test, which is why the test clears it first.
    static std::vector<std::string> list;
    return list;
}

// A per-scene service, counting how many were made.
struct Ledger {
    explicit Ledger(Scene&) { ++made; }
    ~Ledger() { farewells().push_back("ledger"); }
    static inline int made = 0;
};

// Its destructor marks the moment the scene's objects are freed, to be set against the ledger's.
class Pump : public Component {
public:
    ~Pump() override { farewells().push_back("pump"); }
};

TEST(SceneService, MadeOncePerSceneAndDestroyedAfterItsObjects) {
    Ledger::made = 0;
    farewells().clear();
    {
        // The harness lives in an inner block so that the scene and everything in it is gone
        // before the farewells are compared.
        CoreHarness h;
        h.start([&](Scene& s) { s.addObject("Pump").addComponent<Pump>(); });
        // The first request makes the ledger. The second has to give the same address and leave
        // the count at one.
        Ledger& first = h.scene().service<Ledger>();
        EXPECT_EQ(&h.scene().service<Ledger>(), &first);
        EXPECT_EQ(Ledger::made, 1);
    }
    EXPECT_EQ(farewells(), (Entries{"pump", "ledger"}));
}

// The runtime's systems are added in the reverse of their stage order, so the expected list can
// only come from the stages. Within PointerEvents the runtime's pointers run before the scene's
// window.
TEST(FrameStages, SystemsRunAtTheirStageTheRuntimesBeforeTheScenes) {
    CoreHarness h;
    Mark input(h.journal, "input");
    Mark pointers(h.journal, "pointers");
    Mark animators(h.journal, "animators");
    Mark window(h.journal, "window");
    h.runtime().addFrameSystem(FrameStage::Render, window);
    h.runtime().addFrameSystem(FrameStage::PointerEvents, pointers);
    h.runtime().addFrameSystem(FrameStage::Input, input);
    h.start([&](Scene& s) {
        s.addObject("A").addComponent<Probe>(h.journal, "a");
        s.addFrameSystem(FrameStage::Animators, animators);
        // The same mark is also registered for Render, hence two window.frame entries in a row:
        // this one from PointerEvents, then the one from Render.
        s.addFrameSystem(FrameStage::PointerEvents, window);
    });
    h.step();
    h.journal.take();
    h.step();

    EXPECT_EQ(h.journal.take({"frame", "update", "lateUpdate"}),
              (Entries{"input.frame", "a.update", "animators.frame", "a.lateUpdate",
                       "pointers.frame", "window.frame", "window.frame"}));
}

// Frame-hook components that write "name.hook" each time they get one; a copy (only TickingLate
// is registered, so only it is copied) writes to its original's journal.
class Noting : public Component {
public:
    void note(const char* hook) const { journal->add(name + "." + hook); }

    std::string name;
    test::Journal* journal = nullptr;
};
class Ticking : public Noting {
protected:
    void update() override { note("update"); }
};
class TickingLate : public Ticking {
public:
    // Binding both fields is what carries the name and journal over to a copy, whose entries then
    // read the same as those of its original.
    static void describe(Describe<TickingLate>& d) {
        d.bind("name", &TickingLate::name).bind("journal", &TickingLate::journal).optional();
    }

protected:
    void lateUpdate() override { note("lateUpdate"); }
};
class Stepping : public Noting {
    void fixedUpdate() override { note("fixedUpdate"); }
};

// The name and journal are set only after the component is added. That is early enough because
// these types override nothing but frame hooks, which first run when the test steps.
template <class T>
T& noting(Scene& s, test::Journal& journal, const char* name) {
    T& made = s.addObject(name).addComponent<T>();
    made.name = name;
    made.journal = &journal;
    return made;
}

int count(const Entries& entries, const std::string& entry) {
    return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
}

// Half a second of frames: 30 frames and 25 fixed steps. Each type gets every hook it overrides,
// whether from a base or privately, each frame or step, and none of the others; a copy made at
// run time as well.
TEST(FrameHooks, EachTypeGetsTheFrameHooksItOverridesAndNoOthers) {
    CoreHarness h;
    // Registered before the scene is built, as the test later copies an object that carries this
    // type.
    h.engine.registry.add<TickingLate>("TickingLate");
    h.start([&](Scene& s) {
        noting<Ticking>(s, h.journal, "ticking");
        noting<TickingLate>(s, h.journal, "late");
        noting<Stepping>(s, h.journal, "stepping");
    });
    h.steps(30);
    Entries seen = h.journal.take();
    EXPECT_EQ(count(seen, "ticking.update"), 30);
    EXPECT_EQ(count(seen, "late.update"), 30);
    EXPECT_EQ(count(seen, "late.lateUpdate"), 30);
    EXPECT_EQ(count(seen, "stepping.fixedUpdate"), 25);
    // 30 + 30 + 30 + 25 = 115, so an entry from a hook that a type does not override would break
    // the total.
    EXPECT_EQ(seen.size(), 115u);

    h.scene().instantiate(*h.scene().find("late"), h.scene().root());
    h.steps(3);
    seen = h.journal.take();
    // Original and copy both write as "late", so three frames give 2 x 3 = 6 entries of each hook.
    EXPECT_EQ(count(seen, "late.update"), 6);
    EXPECT_EQ(count(seen, "late.lateUpdate"), 6);
}

}  // namespace
}  // namespace rs
