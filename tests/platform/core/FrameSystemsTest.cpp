// Frame system tests: fixed-step systems, the step cap, scene services, stages and hook lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Mark;
using test::Probe;
using Entries = std::vector<std::string>;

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
    h.journal.take();
    h.step(Runtime::fixedDeltaTime);
    h.scene().removeFixedStepSystem(trailer);
    h.step(Runtime::fixedDeltaTime);

    EXPECT_EQ(h.journal.take({"fixedStep", "fixedUpdate"}),
              (Entries{"physics.fixedStep", "trailer.fixedStep", "car.fixedUpdate",
                       "physics.fixedStep", "car.fixedUpdate"}));
}

TEST(FixedStepSystems, AStallRunsEightStepsAndIsLoggedOnceUntilFramesKeepUpAgain) {
    CoreHarness h;
    int steps = 0;
    class Counter : public FixedStepSystem {
    public:
        explicit Counter(int& n) : n_(n) {}
        void fixedStep(double) override { ++n_; }

    private:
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
    h.step(Runtime::fixedDeltaTime);
    h.step(1.0);
    EXPECT_EQ(steps, 33);
    EXPECT_EQ(stallEntries(), 2);
}

// What went, in order, as the scene ended.
std::vector<std::string>& farewells() {
    static std::vector<std::string> list;
    return list;
}

// A per-scene service, counting how many were made.
struct Ledger {
    explicit Ledger(Scene&) { ++made; }
    ~Ledger() { farewells().push_back("ledger"); }
    static inline int made = 0;
};

class Pump : public Component {
public:
    ~Pump() override { farewells().push_back("pump"); }
};

TEST(SceneService, MadeOncePerSceneAndDestroyedAfterItsObjects) {
    Ledger::made = 0;
    farewells().clear();
    {
        CoreHarness h;
        h.start([&](Scene& s) { s.addObject("Pump").addComponent<Pump>(); });
        Ledger& first = h.scene().service<Ledger>();
        EXPECT_EQ(&h.scene().service<Ledger>(), &first);
        EXPECT_EQ(Ledger::made, 1);
    }
    EXPECT_EQ(farewells(), (Entries{"pump", "ledger"}));
}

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
        s.addFrameSystem(FrameStage::PointerEvents, window);
    });
    h.step();
    h.journal.take();
    h.step();

    EXPECT_EQ(h.journal.take({"frame", "update", "lateUpdate"}),
              (Entries{"input.frame", "a.update", "animators.frame", "a.lateUpdate",
                       "pointers.frame", "window.frame", "window.frame"}));
}

class Still : public Component {
public:
    static void describe(Describe<Still>&) {}
};
class Ticking : public Component {
protected:
    void update() override {}
};
class TickingLate : public Ticking {
protected:
    void lateUpdate() override {}
};
class Hidden : public Component {
    void fixedUpdate() override {}
};

TEST(FrameHooks, ATypeJoinsTheListsOfTheHooksItOverridesOnly) {
    CoreHarness h;
    h.start([&](Scene& s) {
        SceneObject& o = s.addObject("O");
        EXPECT_EQ(o.addComponent<Still>().frameHooks(), 0u);
        EXPECT_EQ(o.addComponent<Ticking>().frameHooks(), unsigned{UpdateHook});
        EXPECT_EQ(o.addComponent<TickingLate>().frameHooks(),
                  unsigned{UpdateHook | LateUpdateHook});
        EXPECT_EQ(o.addComponent<Hidden>().frameHooks(), unsigned{FixedUpdateHook});
    });
    h.engine.registry.add<Still>("Still");
    EXPECT_EQ(h.engine.registry.find("Still")->create()->frameHooks(), 0u);
}

}  // namespace
}  // namespace rs
