// Timed sequence, scheduled call and fixed step tests on a hand-stepped clock.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Hook;
using test::Journal;
using test::Probe;
using Entries = std::vector<std::string>;

// The name is taken by value because the coroutine lives on after the caller's temporary string is
// gone. The journal is a reference and has to outlive the routine.
Routine twoSteps(Journal& journal, std::string name) {
    journal.add(name + ".first");
    co_await nextFrame();
    journal.add(name + ".second");
}

Routine afterSeconds(Journal& journal, double seconds) {
    co_await waitSeconds(seconds);
    journal.add("routine.woke");
}

// Waits before it writes, so starting it leaves no entry and each tick stands for one resumed
// frame. It has no end of its own and runs until it is stopped.
Routine everyFrame(Journal& journal, std::string name) {
    for (;;) {
        co_await nextFrame();
        journal.add(name + ".tick");
    }
}

Routine atEveryEndOfFrame(Journal& journal) {
    for (;;) {
        co_await endOfFrame();
        journal.add("routine.endOfFrame");
    }
}

// A scene with one probe at Car/Engine, started and run for one frame.
void startWithEngine(CoreHarness& h) {
    h.start([&](Scene& s) {
        s.addObject("Car").addChild("Engine").addComponent<Probe>(h.journal, "engine");
        s.addObject("Radio").addComponent<Probe>(h.journal, "radio");
    });
    // Gets awake and start out of the way, and the journal is then emptied. The first step a test
    // makes itself is therefore frame 2, the number the Update hooks below check for.
    h.step();
    h.journal.take();
}

TEST(Routine, RunsAtOnceUpToItsFirstWait) {
    CoreHarness h;
    startWithEngine(h);

    h.probe("Car/Engine").startRoutine(twoSteps(h.journal, "routine"));
    // Taken before a step is made, so the first entry can only have come from inside startRoutine.
    EXPECT_EQ(h.journal.take(), (Entries{"routine.first"}));
    h.step();
    EXPECT_EQ(h.journal.take({"second"}), (Entries{"routine.second"}));
}

// Hiding Car also hides Engine beneath it. The start is refused with one error that names the
// object's path.
TEST(Routine, IsRefusedOnAHiddenObject) {
    CoreHarness h;
    startWithEngine(h);
    h.scene().find("Car")->setActive(false);

    h.probe("Car/Engine").startRoutine(twoSteps(h.journal, "routine"));
    // Shown again to prove that the routine was refused and not merely put off: two more frames
    // bring neither of its entries.
    h.scene().find("Car")->setActive(true);
    h.steps(2);
    EXPECT_EQ(h.journal.take({"first", "second"}), Entries{});
    ASSERT_EQ(h.capture.errors().size(), 1u);
    EXPECT_NE(h.capture.errors()[0].text.find("Car/Engine"), std::string::npos);
}

// The routine starts in the middle of frame 2's updates, between those of engine and radio. Its
// wait is not over when that frame's updates are, but only after those of frame 3, ahead of the
// late updates.
TEST(Routine, NextFrameResumesAfterTheNextFramesUpdates) {
    CoreHarness h;
    startWithEngine(h);
    h.probe("Car/Engine").on(Hook::Update, [&](Probe& self) {
        if (self.runtime().frameCount() == 2) {
            self.startRoutine(twoSteps(h.journal, "routine"));
        }
    });

    h.step();
    EXPECT_EQ(h.journal.take({"update", "lateUpdate", "first", "second"}),
              (Entries{"engine.update", "routine.first", "radio.update", "engine.lateUpdate",
                       "radio.lateUpdate"}));
    h.step();
    EXPECT_EQ(h.journal.take({"update", "lateUpdate", "first", "second"}),
              (Entries{"engine.update", "radio.update", "routine.second", "engine.lateUpdate",
                       "radio.lateUpdate"}));
}

// Unlike nextFrame, a wait begun during Update is over in the same frame. The routine waits again
// as soon as it has written, and that wait has to last until the next frame's end.
TEST(Routine, EndOfFrameResumesAfterEveryLateUpdateOfTheSameFrameOncePerFrame) {
    CoreHarness h;
    startWithEngine(h);
    h.probe("Car/Engine").on(Hook::Update, [&](Probe& self) {
        if (self.runtime().frameCount() == 2) {
            self.startRoutine(atEveryEndOfFrame(h.journal));
        }
    });

    h.step();
    EXPECT_EQ(h.journal.take({"lateUpdate", "endOfFrame"}),
              (Entries{"engine.lateUpdate", "radio.lateUpdate", "routine.endOfFrame"}));
    h.step();
    EXPECT_EQ(h.journal.take({"lateUpdate", "endOfFrame"}),
              (Entries{"engine.lateUpdate", "radio.lateUpdate", "routine.endOfFrame"}));
}

struct ScaledWait {
    const char* name;
    float timeScale;
    // Frames of 0.1 s until a 0.3 s wait is over; none while the clock stands still.
    std::optional<int> frames;
};

class WaitSecondsTest : public testing::TestWithParam<ScaledWait> {};

TEST_P(WaitSecondsTest, ResumesWhenThatMuchScaledTimeHasPassed) {
    CoreHarness h;
    startWithEngine(h);
    h.runtime().setTimeScale(GetParam().timeScale);
    h.probe("Car/Engine").startRoutine(afterSeconds(h.journal, 0.3));

    std::optional<int> wokeOn;
    // The limit of 100 frames ends the loop for the stopped clock, where wokeOn stays empty and
    // matches the row's nullopt.
    for (int frame = 1; frame <= 100 && !wokeOn; ++frame) {
        h.step(0.1);
        if (!h.journal.take({"woke"}).empty()) {
            wokeOn = frame;
        }
    }
    EXPECT_EQ(wokeOn, GetParam().frames);
}

// A frame of 0.1 s adds 0.05 s at half speed, so 0.3 s takes six. At double speed it adds 0.2 s:
// one frame falls short and the second reaches 0.4 s.
INSTANTIATE_TEST_SUITE_P(TimeScales, WaitSecondsTest,
                         testing::Values(ScaledWait{"FullSpeed", 1, 3},
                                         ScaledWait{"HalfSpeed", 0.5f, 6},
                                         ScaledWait{"DoubleSpeed", 2, 2},
                                         ScaledWait{"ClockStopped", 0, std::nullopt}),
                         test::RowName{});

// The wait gathers 0.1 s, then nothing over 50 stopped frames, then 0.1 s twice. It has to end on
// the last of these, so the time gathered before the stop is kept and the stopped frames add none.
TEST(Routine, StoppedClockHoldsAWaitThatResumesOnceTimeRunsAgain) {
    CoreHarness h;
    startWithEngine(h);
    h.probe("Car/Engine").startRoutine(afterSeconds(h.journal, 0.3));
    h.step(0.1);
    h.runtime().setTimeScale(0);
    h.steps(50, 0.1);
    EXPECT_EQ(h.journal.take({"woke"}), Entries{});

    h.runtime().setTimeScale(1);
    h.step(0.1);
    EXPECT_EQ(h.journal.take({"woke"}), Entries{});
    h.step(0.1);
    EXPECT_EQ(h.journal.take({"woke"}), (Entries{"routine.woke"}));
}

struct Stopper {
    const char* name;
    // Called between two frames, once both routines have ticked.
    std::function<void(CoreHarness&)> stop;
    // The frame that asked for a removal still runs its routines.
    int ticksAfter;
};

class RoutineStopTest : public testing::TestWithParam<Stopper> {};

TEST_P(RoutineStopTest, RoutineEndsAndOtherObjectsRoutinesRunOn) {
    CoreHarness h;
    startWithEngine(h);
    h.probe("Car/Engine").startRoutine(everyFrame(h.journal, "engine"));
    h.probe("Radio").startRoutine(everyFrame(h.journal, "radio"));
    h.step();
    EXPECT_EQ(h.journal.take({"tick"}), (Entries{"engine.tick", "radio.tick"}));

    // Both routines are known to be running at this point, so an engine tick that fails to come is
    // the work of the stopper.
    GetParam().stop(h);
    h.steps(3);

    // This builds ticksAfter copies of the entry, which is an empty list for zero.
    Entries expected(static_cast<size_t>(GetParam().ticksAfter), "engine.tick");
    Entries ticks = h.journal.take({"tick"});
    // Only the engine's ticks are compared here. The step below then checks that the radio's
    // routine is still running and the engine's is not.
    std::erase(ticks, "radio.tick");
    EXPECT_EQ(ticks, expected);
    h.step();
    EXPECT_EQ(h.journal.take({"tick"}), (Entries{"radio.tick"}));
}

// Hiding and stopAllRoutines end the routine at once. A removal is carried out at the end of the
// frame, so the routine still ticks once in the frame that follows the request.
INSTANTIATE_TEST_SUITE_P(
    Stoppers, RoutineStopTest,
    testing::Values(
        Stopper{"ObjectHidden",
                [](CoreHarness& h) { h.scene().find("Car/Engine")->setActive(false); }, 0},
        Stopper{"ParentHidden", [](CoreHarness& h) { h.scene().find("Car")->setActive(false); }, 0},
        Stopper{"HiddenAndShownAgain",
                [](CoreHarness& h) {
                    // By the next frame the object is shown just as before, so it must be the
                    // hiding itself that ended the routine, and showing the object does not bring
                    // it back.
                    h.scene().find("Car")->setActive(false);
                    h.scene().find("Car")->setActive(true);
                },
                0},
        Stopper{"StopAllRoutines", [](CoreHarness& h) { h.probe("Car/Engine").stopAllRoutines(); },
                0},
        Stopper{"ObjectRemoved", [](CoreHarness& h) { h.scene().find("Car/Engine")->destroy(); },
                1},
        Stopper{"ParentRemoved", [](CoreHarness& h) { h.scene().find("Car")->destroy(); }, 1}),
    test::RowName{});

Routine stopsItsSiblings(Journal& journal, Component& owner) {
    journal.add("stopper.first");
    co_await nextFrame();
    // This stops the running routine as well. It still gets to its next co_await, so runsOn is
    // written and afterStop is not.
    owner.stopAllRoutines();
    journal.add("stopper.runsOn");
    co_await nextFrame();
    journal.add("stopper.afterStop");
}

// The stopper was started before its sibling and resumes first, so the sibling is stopped before
// its first tick. The radio belongs to another component and ticks in all three frames.
TEST(Routine, RoutineThatStopsItsOwnComponentsRoutinesRunsOnOnlyToItsNextWait) {
    CoreHarness h;
    startWithEngine(h);
    Probe& engine = h.probe("Car/Engine");
    engine.startRoutine(stopsItsSiblings(h.journal, engine));
    engine.startRoutine(everyFrame(h.journal, "sibling"));
    h.probe("Radio").startRoutine(everyFrame(h.journal, "radio"));
    EXPECT_EQ(h.journal.take(), (Entries{"stopper.first"}));

    h.steps(3);
    EXPECT_EQ(h.journal.take({"runsOn", "afterStop", "tick"}),
              (Entries{"stopper.runsOn", "radio.tick", "radio.tick", "radio.tick"}));
}

struct ScheduledDelay {
    const char* name;
    float timeScale;
    // Done to the scheduling object right after the call is scheduled.
    std::function<void(CoreHarness&)> meanwhile;
    // The frame of 1/60 s on which a 0.1 s call is made; none while the clock stands still.
    std::optional<int> frame;
};

class ScheduleTest : public testing::TestWithParam<ScheduledDelay> {};

TEST_P(ScheduleTest, CallFiresOnceWhenItsScaledDelayHasPassed) {
    CoreHarness h;
    startWithEngine(h);
    h.runtime().setTimeScale(GetParam().timeScale);
    // Scheduled before the row's own action runs, so the hidden and stopped rows act on a call
    // that is already pending.
    h.probe("Car/Engine").schedule(&Probe::ping, 0.1);
    if (GetParam().meanwhile) {
        GetParam().meanwhile(h);
    }

    std::vector<int> firedOn;
    // The loop goes on for the full 60 frames after a call has come, so a call made twice would
    // put a second frame in the list.
    for (int frame = 1; frame <= 60; ++frame) {
        h.step();
        if (!h.journal.take({"ping"}).empty()) {
            firedOn.push_back(frame);
        }
    }
    EXPECT_EQ(firedOn, GetParam().frame ? std::vector<int>{*GetParam().frame} : std::vector<int>{});
}

// 0.1 s is six frames of 1/60 s, twelve at half speed and three at double speed. Unlike a routine,
// a scheduled call outlasts both hiding its object and stopAllRoutines, so those rows expect frame
// 6 too.
INSTANTIATE_TEST_SUITE_P(
    Delays, ScheduleTest,
    testing::Values(
        ScheduledDelay{"FullSpeed", 1, nullptr, 6}, ScheduledDelay{"HalfSpeed", 0.5f, nullptr, 12},
        ScheduledDelay{"DoubleSpeed", 2, nullptr, 3},
        ScheduledDelay{"ClockStopped", 0, nullptr, std::nullopt},
        ScheduledDelay{"ObjectHidden", 1,
                       [](CoreHarness& h) { h.scene().find("Car")->setActive(false); }, 6},
        ScheduledDelay{"RoutinesStopped", 1,
                       [](CoreHarness& h) { h.probe("Car/Engine").stopAllRoutines(); }, 6}),
    test::RowName{});

// The removal is asked for before the first step, long before the call is due on the sixth frame.
// The radio's call has the same delay and shows that such calls do come.
TEST(Schedule, CallEndsWhenItsObjectIsRemoved) {
    CoreHarness h;
    startWithEngine(h);
    h.probe("Car/Engine").schedule(&Probe::ping, 0.1);
    h.probe("Radio").schedule(&Probe::ping, 0.1);
    h.scene().find("Car")->destroy();

    h.steps(20);
    EXPECT_EQ(h.journal.take({"ping"}), (Entries{"radio.ping"}));
}

// A cancel withdraws every pending call of that operation of that component only, also one
// due in the frame in which another due call cancels it.
TEST(Schedule, CancelWithdrawsTheComponentsPendingCallsOfThatOperation) {
    CoreHarness h;
    startWithEngine(h);
    Probe& engine = h.probe("Car/Engine");
    engine.schedule(&Probe::ping, 0.1);
    engine.schedule(&Probe::ping, 0.3);
    h.probe("Radio").schedule(&Probe::ping, 0.1);
    // Withdraws both of the engine's calls, due at 0.1 s and 0.3 s. The 30 frames that follow last
    // 0.5 s, so either would have shown up.
    engine.cancel(&Probe::ping);
    h.steps(30);
    EXPECT_EQ(h.journal.take({"ping"}), (Entries{"radio.ping"}));

    Probe& radio = h.probe("Radio");
    // Both calls fall due in the same frame, and the radio's was scheduled first, so it runs first
    // and withdraws the engine's just before its turn.
    radio.on(Hook::Ping, [&engine](Probe&) { engine.cancel(&Probe::ping); });
    radio.schedule(&Probe::ping, 0.1);
    engine.schedule(&Probe::ping, 0.1);
    h.steps(10);
    EXPECT_EQ(h.journal.take({"ping"}), (Entries{"radio.ping"}));

    // A cancel covers only calls pending at that moment: one scheduled afterwards is made as
    // usual.
    engine.schedule(&Probe::ping, 0.1);
    h.steps(10);
    EXPECT_EQ(h.journal.take({"ping"}), (Entries{"engine.ping"}));
}

TEST(Schedule, CallWithNoDelayFiresThisFrameAndOneItMakesWaitsForTheNext) {
    CoreHarness h;
    startWithEngine(h);
    Probe& engine = h.probe("Car/Engine");
    engine.on(Hook::Update, [](Probe& self) {
        if (self.runtime().frameCount() == 2) {
            self.schedule(&Probe::ping, 0);
        }
    });
    // Each ping schedules another without delay. If that one also ran in the same frame, the frame
    // would not end, so it has to wait and there is one ping per frame.
    engine.on(Hook::Ping, [](Probe& self) { self.schedule(&Probe::ping, 0); });

    h.step();
    EXPECT_EQ(h.journal.take({"update", "ping", "lateUpdate"}),
              (Entries{"engine.update", "radio.update", "engine.ping", "engine.lateUpdate",
                       "radio.lateUpdate"}));
    h.step();
    EXPECT_EQ(h.journal.take({"ping"}), (Entries{"engine.ping"}));
}

// Counts the fixed physics steps the frame loop runs.
class StepCounter : public FixedStepSystem {
public:
    void fixedStep(double) override { ++steps; }
    int steps = 0;
};

struct FixedSteps {
    const char* name;
    float timeScale;
    std::vector<double> frames;
    int steps;
};

class FixedStepTest : public testing::TestWithParam<FixedSteps> {};

// The counter is a system of the scene and not a component, so it needs no start and its steps
// count from the first frame.
TEST_P(FixedStepTest, RunsAStepForEveryFixedIntervalOfScaledTime) {
    CoreHarness h;
    StepCounter counter;
    h.start([&](Scene& s) {
        s.addObject("Car").addComponent<Probe>(h.journal, "car");
        s.addFixedStepSystem(counter);
    });
    h.runtime().setTimeScale(GetParam().timeScale);

    for (double dt : GetParam().frames) {
        h.step(dt);
    }
    EXPECT_EQ(counter.steps, GetParam().steps);
}

// A step is 0.02 s. A frame of 0.25 s would hold twelve but runs eight and drops what is left, so
// the 0.01 s after it makes no step. A frame of 0.16 s is exactly eight and drops nothing, so two
// frames of 0.01 s add up to a ninth.
INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    testing::Values(FixedSteps{"ClockStopped", 0, std::vector<double>(10, 0.2), 0},
                    FixedSteps{"SixtiethsOfASecond", 1, std::vector<double>(6, 1.0 / 60), 5},
                    FixedSteps{"OneLongFrameRunsAtMostEight", 1, {0.25}, 8},
                    FixedSteps{"LongFrameDropsItsRemainder", 1, {0.25, 0.01}, 8},
                    FixedSteps{"EightStepsDropNothing", 1, {0.16, 0.01, 0.01}, 9},
                    FixedSteps{"HalfSpeed", 0.5f, std::vector<double>(5, 0.04), 5},
                    FixedSteps{"ShortFrames", 1, std::vector<double>(3, 0.005), 0}),
    test::RowName{});

TEST(FixedStep, ComponentsGetAFixedUpdatePerStepOnceStarted) {
    CoreHarness h;
    h.start([&](Scene& s) { s.addObject("Car").addComponent<Probe>(h.journal, "car"); });
    // 0.1 s holds five steps, but they come before the component is started in this frame, so it
    // gets none of them. The next frame's 0.06 s gives it three.
    h.step(0.1);
    EXPECT_EQ(h.journal.take({"fixedUpdate", "start"}), (Entries{"car.start"}));
    h.step(0.06);
    EXPECT_EQ(h.journal.take({"fixedUpdate"}),
              (Entries{"car.fixedUpdate", "car.fixedUpdate", "car.fixedUpdate"}));
}

}  // namespace
}  // namespace rs
