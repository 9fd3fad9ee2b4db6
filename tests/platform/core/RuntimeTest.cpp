// Frame loop tests: lifecycle order, run-time copies, find-by-type, end-of-frame removal, stages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Hook;
using test::Probe;
using Entries = std::vector<std::string>;

// Returns the probe so that a caller can attach a hook or switch it off while the scene is still
// being built.
Probe& addProbe(SceneObject& object, test::Journal& journal, std::string name) {
    return object.addComponent<Probe>(journal, std::move(name));
}

// Scene order goes depth first: the components of A, then its child B, then C. Each gets awake and
// onEnable together before the next one wakes.
TEST(Lifecycle, ActivationWakesInSceneOrderAndStartsEveryComponentBeforeItsFirstUpdate) {
    CoreHarness h;
    Probe* off = nullptr;
    h.start([&](Scene& s) {
        SceneObject& a = s.addObject("A");
        addProbe(a, h.journal, "a1");
        off = &addProbe(a, h.journal, "off");
        // A disabled component on a shown object is still woken, but gets no onEnable, start or
        // update until it is enabled.
        off->setEnabled(false);
        addProbe(a.addChild("B"), h.journal, "b");
        addProbe(s.addObject("C"), h.journal, "c");
    });

    EXPECT_EQ(h.journal.take(), (Entries{"a1.awake", "a1.onEnable", "off.awake", "b.awake",
                                         "b.onEnable", "c.awake", "c.onEnable"}));

    h.step();
    EXPECT_EQ(h.journal.take({"start", "update"}),
              (Entries{"a1.start", "b.start", "c.start", "a1.update", "b.update", "c.update"}));
    h.step();
    EXPECT_EQ(h.journal.take({"start", "update"}), (Entries{"a1.update", "b.update", "c.update"}));

    // onEnable comes at once, whereas start waits for the next frame. There it runs ahead of all
    // updates, and the update takes its place in scene order, between a1 and b.
    off->setEnabled(true);
    EXPECT_EQ(h.journal.take(), (Entries{"off.onEnable"}));
    h.step();
    EXPECT_EQ(h.journal.take({"start", "update"}),
              (Entries{"off.start", "a1.update", "off.update", "b.update", "c.update"}));
}

// The deliberate choice: a hidden object's components are woken when it is first shown, not when
// the scene activates.
TEST(Lifecycle, ComponentsOfAHiddenObjectWakeWhenItIsFirstShown) {
    CoreHarness h;
    h.start([&](Scene& s) {
        addProbe(s.addObject("Visible"), h.journal, "visible");
        SceneObject& panel = s.addObject("Panel");
        panel.setActive(false);
        addProbe(panel, h.journal, "panel");
        addProbe(panel.addChild("Row"), h.journal, "row");
    });
    EXPECT_EQ(h.journal.take(), (Entries{"visible.awake", "visible.onEnable"}));
    // Three frames pass to show that neither panel nor row is woken or started while hidden.
    h.steps(3);
    EXPECT_EQ(h.journal.take({"awake", "onEnable", "start"}), (Entries{"visible.start"}));

    SceneObject& panel = *h.scene().find("Panel");
    // Showing the panel wakes it and the row below it before setActive returns, the parent first.
    // Their start follows in the next frame.
    panel.setActive(true);
    EXPECT_EQ(h.journal.take(),
              (Entries{"panel.awake", "panel.onEnable", "row.awake", "row.onEnable"}));
    h.step();
    EXPECT_EQ(
        h.journal.take({"start", "update"}),
        (Entries{"panel.start", "row.start", "visible.update", "panel.update", "row.update"}));

    // From here on, hiding and showing brings only onDisable and onEnable. Awake and start have
    // been given and do not come again.
    panel.setActive(false);
    EXPECT_EQ(h.journal.take(), (Entries{"panel.onDisable", "row.onDisable"}));
    h.step();
    EXPECT_EQ(h.journal.take({"update"}), (Entries{"visible.update"}));
    panel.setActive(true);
    EXPECT_EQ(h.journal.take(), (Entries{"panel.onEnable", "row.onEnable"}));
    h.step();
    EXPECT_EQ(h.journal.take({"start", "update"}),
              (Entries{"visible.update", "panel.update", "row.update"}));
}

TEST(Lifecycle, ObjectsShownOrAddedByAnAwakeDuringActivationGetEachHookOnce) {
    CoreHarness h;
    h.start([&](Scene& s) {
        Probe& boss = addProbe(s.addObject("Boss"), h.journal, "boss");
        SceneObject& later = s.addObject("Later");
        later.setActive(false);
        addProbe(later, h.journal, "later");
        // Runs while the scene is still waking its objects. Showing Later wakes it on the spot,
        // and the walk must not wake it again when it gets there itself.
        boss.on(Hook::Awake, [&](Probe& self) {
            self.scene().find("Later")->setActive(true);
            addProbe(self.object(), h.journal, "added");
        });
    });

    EXPECT_EQ(h.journal.take(), (Entries{"boss.awake", "later.awake", "later.onEnable",
                                         "added.awake", "added.onEnable", "boss.onEnable"}));
    h.step();
    // Later starts before added although added sits on Boss, the earlier object: the starts follow
    // the order in which the components woke.
    EXPECT_EQ(h.journal.take({"start"}), (Entries{"boss.start", "later.start", "added.start"}));
}

TEST(Lifecycle, PanelThatBuildsItsRowsWhenFirstShownGivesEachRowItsHooksOnce) {
    CoreHarness h;
    h.start([&](Scene& s) {
        SceneObject& panel = s.addObject("Panel");
        panel.setActive(false);
        // The rows are added while the panel is still being shown, so its list of children grows
        // during the walk. Each row wakes as it is added, and the panel's own onEnable comes after
        // all five.
        addProbe(panel, h.journal, "panel").on(Hook::Awake, [&](Probe& self) {
            for (int i = 0; i < 5; ++i) {
                addProbe(self.object().addChild("Row" + std::to_string(i)), h.journal,
                         "row" + std::to_string(i));
            }
        });
    });

    h.scene().find("Panel")->setActive(true);
    EXPECT_EQ(h.journal.take(),
              (Entries{"panel.awake", "row0.awake", "row0.onEnable", "row1.awake", "row1.onEnable",
                       "row2.awake", "row2.onEnable", "row3.awake", "row3.onEnable", "row4.awake",
                       "row4.onEnable", "panel.onEnable"}));
}

TEST(Lifecycle, CopyMadeAtRunTimeWakesAtOnceAndStartsBeforeItsFirstFrame) {
    CoreHarness h;
    h.start([&](Scene& s) {
        SceneObject& templates = s.addObject("Templates");
        // Row is active itself and hidden only through its parent, so a copy placed under the
        // visible List is shown from the start.
        templates.setActive(false);
        SceneObject& row = templates.addChild("Row");
        addProbe(row, h.journal, "row");
        addProbe(row.addChild("Icon"), h.journal, "icon");
        s.addObject("List");
        addProbe(s.addObject("Spawner"), h.journal, "spawner").on(Hook::Update, [&](Probe& self) {
            // Limits the copying to one frame, the second, which is the one whose journal is
            // examined.
            if (self.runtime().frameCount() == 2) {
                Scene& scene = self.scene();
                scene.instantiate(*scene.find("Templates/Row"), *scene.find("List"));
                self.note("spawned");
            }
        });
    });
    h.step();
    h.journal.take();

    h.step();
    // The copy's awake and onEnable come before spawned, so they ran inside instantiate. It gets
    // no start, update or lateUpdate in this frame.
    EXPECT_EQ(h.journal.take({"awake", "onEnable", "start", "update", "spawned", "lateUpdate"}),
              (Entries{"spawner.update", "row.awake", "row.onEnable", "icon.awake", "icon.onEnable",
                       "spawner.spawned", "spawner.lateUpdate"}));
    h.step();
    // The entries carry the names of the originals, but these are still hidden under Templates, so
    // only the copies can have written them.
    EXPECT_EQ(h.journal.take({"start", "update", "lateUpdate"}),
              (Entries{"row.start", "icon.start", "spawner.update", "row.update", "icon.update",
                       "spawner.lateUpdate", "row.lateUpdate", "icon.lateUpdate"}));
    EXPECT_NE(h.scene().find("List/Row/Icon"), nullptr);
}

// A marker type, so only the objects of this test answer the lookup.
class Garage : public Component {};

TEST(FindObjectOfType, ReturnsTheFirstEnabledComponentOnAShownObject) {
    CoreHarness h;
    Garage* first = nullptr;
    Garage* second = nullptr;
    h.start([&](Scene& s) {
        // Three candidates come before First and must be passed over: one on a hidden object, one
        // under a hidden parent and one that is disabled.
        SceneObject& hidden = s.addObject("Hidden");
        hidden.setActive(false);
        hidden.addComponent<Garage>();
        hidden.addChild("UnderHidden").addComponent<Garage>();
        s.addObject("Disabled").addComponent<Garage>().setEnabled(false);
        first = &s.addObject("First").addComponent<Garage>();
        second = &s.addObject("Second").addComponent<Garage>();
    });

    EXPECT_EQ(h.scene().findObjectOfType<Garage>(), first);
    h.scene().find("First")->setActive(false);
    EXPECT_EQ(h.scene().findObjectOfType<Garage>(), second);
    second->setEnabled(false);
    EXPECT_EQ(h.scene().findObjectOfType<Garage>(), nullptr);
    // First is hidden and Second disabled by now, so the answer can only be the component on the
    // object just shown. The one below it is shown too, but comes later in scene order.
    h.scene().find("Hidden")->setActive(true);
    EXPECT_EQ(h.scene().findObjectOfType<Garage>(),
              h.scene().find("Hidden")->getComponent<Garage>());
}

TEST(Removal, RemovedObjectStaysUntilTheEndOfTheFrameAndTakesItsChildren) {
    CoreHarness h;
    h.start([&](Scene& s) {
        addProbe(s.addObject("Killer"), h.journal, "killer").on(Hook::Update, [&](Probe& self) {
            // Acts in frame 2 only. In a later frame Parent is gone and find gives null, which the
            // calls below would dereference.
            if (self.runtime().frameCount() != 2) {
                return;
            }
            SceneObject* parent = self.scene().find("Parent");
            // The child is asked for first and then goes again with its parent, yet each of its
            // removal hooks may come only once.
            self.scene().find("Parent/Child")->destroy();
            parent->destroy();
            // destroy only marks the object: until the frame ends, it can still be found and its
            // pointer stays valid.
            EXPECT_EQ(self.scene().find("Parent"), parent);
            EXPECT_TRUE(parent->removalPending());
            self.note("goesOn");
        });
        SceneObject& parent = s.addObject("Parent");
        addProbe(parent, h.journal, "parent");
        addProbe(parent.addChild("Child"), h.journal, "child");
        SceneObject& ghost = parent.addChild("Ghost");
        ghost.setActive(false);
        addProbe(ghost, h.journal, "ghost");
        addProbe(s.addObject("Other"), h.journal, "other");
    });
    h.step();
    h.journal.take();

    h.step();
    // Parent and Child still get update and lateUpdate, and then go parent first, onDisable before
    // onDestroy. Ghost has no entries at all: it was hidden from the start and so was not woken.
    EXPECT_EQ(
        h.journal.take({"update", "goesOn", "lateUpdate", "onDisable", "onDestroy"}),
        (Entries{"killer.update", "killer.goesOn", "parent.update", "child.update", "other.update",
                 "killer.lateUpdate", "parent.lateUpdate", "child.lateUpdate", "other.lateUpdate",
                 "parent.onDisable", "parent.onDestroy", "child.onDisable", "child.onDestroy"}));
    EXPECT_EQ(h.scene().find("Parent"), nullptr);
    // Killer and Other are left. Ghost and Child were no roots, and went with Parent.
    EXPECT_EQ(h.scene().roots().size(), 2u);

    h.step();
    EXPECT_EQ(h.journal.take({"update"}), (Entries{"killer.update", "other.update"}));
}

TEST(Removal, HiddenObjectGetsOnDestroyWithoutOnDisable) {
    CoreHarness h;
    h.start([&](Scene& s) { addProbe(s.addObject("Panel"), h.journal, "panel"); });
    SceneObject& panel = *h.scene().find("Panel");
    // The panel was awake, so hiding it brings its onDisable here, and the journal is cleared
    // after it. The removal then has only onDestroy left to give.
    panel.setActive(false);
    h.journal.take();

    panel.destroy();
    h.step();
    EXPECT_EQ(h.journal.take(), (Entries{"panel.onDestroy"}));
}

// Records the frame stages that are not components' hooks.
class StageRecorder : public FixedStepSystem, public FrameSystem {
public:
    explicit StageRecorder(test::Journal& journal) : journal_(journal) {}
    void fixedStep(double dt) override {
        EXPECT_DOUBLE_EQ(dt, Runtime::fixedDeltaTime);
        journal_.add("world.physics");
    }
    void runFrame(Scene&) override { journal_.add("screen.render"); }

private:
    test::Journal& journal_;
};

// The second wait begins in the frame in which the first one ends, and is over at the end of that
// same frame.
Routine waitThenEndOfFrame(test::Journal& journal, double seconds) {
    co_await waitSeconds(seconds);
    journal.add("routine.waited");
    co_await endOfFrame();
    journal.add("routine.endOfFrame");
}

// Each frame lasts exactly one fixed step, so the second runs every stage once and its journal
// shows the whole order, from queued tasks to the render.
TEST(Frame, RunsItsStagesInOrder) {
    CoreHarness h;
    StageRecorder recorder(h.journal);
    // The recorder is also added to the scene as a fixed-step system, so one object marks both the
    // physics stage and the render stage.
    h.runtime().addFrameSystem(FrameStage::Render, recorder);
    constexpr double dt = Runtime::fixedDeltaTime;
    h.start([&](Scene& s) {
        Probe& a = addProbe(s.addObject("A"), h.journal, "a");
        a.on(Hook::Start, [&](Probe& self) {
            // Asked for in frame 1 with a delay of one frame, so both the call and the routine's
            // wait fall due in frame 2, the frame that is examined.
            self.schedule(&Probe::ping, dt);
            self.startRoutine(waitThenEndOfFrame(h.journal, dt));
        });
        a.on(Hook::Update, [](Probe& self) {
            if (self.runtime().frameCount() == 2) {
                self.scene().find("Doomed")->destroy();
            }
        });
        addProbe(s.addObject("Doomed"), h.journal, "doomed");
        s.addFixedStepSystem(recorder);
    });
    h.step(dt);
    h.journal.take();

    // Posted between frames, so it runs first in the next one. Late wakes as it is added and is
    // started ahead of the updates, but the fixed step comes before that, so Late has no
    // fixedUpdate here.
    h.runtime().post(h.probe("A"), [&] {
        h.journal.add("queue.task");
        addProbe(h.scene().addObject("Late"), h.journal, "late");
    });
    h.step(dt);
    EXPECT_EQ(
        h.journal.take(),
        (Entries{"queue.task", "late.awake", "late.onEnable", "world.physics", "a.fixedUpdate",
                 "doomed.fixedUpdate", "late.start", "a.update", "doomed.update", "late.update",
                 "a.ping", "routine.waited", "a.lateUpdate", "doomed.lateUpdate", "late.lateUpdate",
                 "routine.endOfFrame", "doomed.onDisable", "doomed.onDestroy", "screen.render"}));
}

TEST(Frame, UpdatesRunAtTimeScaleZeroWithNoScaledTime) {
    CoreHarness h;
    h.start([&](Scene& s) { addProbe(s.addObject("A"), h.journal, "a"); });
    h.runtime().setTimeScale(0);
    h.steps(3, 0.2);

    // A stopped clock does not stop the frames: each of the three still runs its update, but none
    // has a fixed step.
    EXPECT_EQ(h.journal.take({"update", "fixedUpdate"}),
              (Entries{"a.update", "a.update", "a.update"}));
    EXPECT_EQ(h.runtime().time(), 0);
    EXPECT_EQ(h.runtime().deltaTime(), 0);
    // Compared with a tolerance, since adding 0.2 three times in floating point does not give
    // exactly 0.6.
    EXPECT_DOUBLE_EQ(h.runtime().unscaledTime(), 0.6);
    EXPECT_DOUBLE_EQ(h.runtime().unscaledDeltaTime(), 0.2);

    h.runtime().setTimeScale(0.5f);
    h.step(0.2);
    EXPECT_DOUBLE_EQ(h.runtime().deltaTime(), 0.1);
    // Scaled time picks up from zero with this one frame, 0.5 x 0.2 s = 0.1 s. The 0.6 s that
    // passed while it stood still are not made up.
    EXPECT_DOUBLE_EQ(h.runtime().time(), 0.1);
}

TEST(Quit, ShownComponentsGetTheQuitHook) {
    CoreHarness h;
    h.start([&](Scene& s) {
        addProbe(s.addObject("Shown"), h.journal, "shown");
        SceneObject& hidden = s.addObject("Hidden");
        hidden.setActive(false);
        addProbe(hidden, h.journal, "hidden");
    });
    h.step();
    h.journal.take();

    h.runtime().quit();
    // No step is made after quit, so the hook comes from the call itself. The hidden probe, which
    // was not woken, gets none.
    EXPECT_EQ(h.journal.take(), (Entries{"shown.quit"}));
}

}  // namespace
}  // namespace rs
