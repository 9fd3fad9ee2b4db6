// Event delivery tests: trigger and pointer hooks reach only components that would get a Start.
#include "platform/core/Events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Hook;
using test::Probe;
using Entries = std::vector<std::string>;

// A trigger volume as the physics system drives it: the car is inside for the steps in `inside`.
class FakeVolume : public FixedStepSystem {
public:
    // Keeps plain references, so both objects must still exist at each step that sends something.
    FakeVolume(SceneObject& volume, SceneObject& car) : volume_(volume), car_(car) {}

    void fixedStep(double) override {
        // The interval is half open. With 1 and 4, step 0 sends nothing, step 1 an enter, steps 2
        // and 3 a stay each, step 4 the exit, and step 5 nothing.
        bool now = step_ >= enterAt && step_ < exitAt;
        if (now && !inside_) {
            sendTriggerEnter(volume_, car_);
        } else if (now) {
            sendTriggerStay(volume_, car_);
        } else if (inside_) {
            sendTriggerExit(volume_, car_);
        }
        // Updated after the branches, which compare this step with the previous one to tell an
        // enter from a stay.
        inside_ = now;
        ++step_;
    }

    int enterAt = 1;
    int exitAt = 4;

private:
    SceneObject& volume_;
    SceneObject& car_;
    int step_ = 0;
    bool inside_ = false;
};

class TriggerTest : public testing::Test {
protected:
    // Puts two probes on the pump and none on the car, so contacts are journalled from the pump's
    // side only, in the order the probes were added.
    void start(const std::function<void(Scene&)>& more = {}) {
        h.start([&](Scene& s) {
            SceneObject& pump = s.addObject("Pump");
            pump.addComponent<Probe>(h.journal, "pump");
            pump.addComponent<Probe>(h.journal, "meter");
            SceneObject& car = s.addObject("Car");
            // Built inside the callback because it needs the two objects just created. The fixture
            // keeps ownership.
            volume = std::make_unique<FakeVolume>(pump, car);
            s.addFixedStepSystem(*volume);
            // The default is an empty function, and calling that would throw.
            if (more) {
                more(s);
            }
        });
    }
    std::vector<std::string> contacts() {
        // Picks out the contact entries, so other hooks the probes record don't disturb the
        // comparison.
        return h.journal.take({"triggerEnter:Car", "triggerStay:Car", "triggerExit:Car"});
    }

    CoreHarness h;
    std::unique_ptr<FakeVolume> volume;
};

TEST_F(TriggerTest, OneEnterAStayPerFixedStepAndOneExit) {
    start();
    h.steps(6, Runtime::fixedDeltaTime);

    EXPECT_EQ(contacts(),
              (Entries{"pump.triggerEnter:Car", "meter.triggerEnter:Car", "pump.triggerStay:Car",
                       "meter.triggerStay:Car", "pump.triggerStay:Car", "meter.triggerStay:Car",
                       "pump.triggerExit:Car", "meter.triggerExit:Car"}));
}

TEST_F(TriggerTest, ComponentDisabledEarlierInTheSameDeliveryGetsNothing) {
    start();
    Probe& pump = h.probe("Pump");
    // The meter was added second, hence index 1.
    Probe& meter = *static_cast<Probe*>(h.scene().find("Pump")->components()[1].get());
    // Runs in the middle of a delivery, before the meter's turn. The meter has had its enter but
    // misses this stay, the next one and the exit.
    pump.on(Hook::TriggerStay, [&](Probe&) { meter.setEnabled(false); });
    h.steps(6, Runtime::fixedDeltaTime);

    EXPECT_EQ(contacts(),
              (Entries{"pump.triggerEnter:Car", "meter.triggerEnter:Car", "pump.triggerStay:Car",
                       "pump.triggerStay:Car", "pump.triggerExit:Car"}));
}

TEST_F(TriggerTest, HiddenOrRemovedVolumeGetsNothing) {
    start();
    h.steps(2, Runtime::fixedDeltaTime);
    // The volume keeps stepping while the pump is hidden, so the stay of step 2 reaches nobody.
    // Once the pump is shown again, step 3 sends a stay and not a second enter.
    h.scene().find("Pump")->setActive(false);
    h.steps(1, Runtime::fixedDeltaTime);
    h.scene().find("Pump")->setActive(true);
    // The pump records its stay and then destroys the object, so the meter beside it gets nothing
    // from the same delivery.
    h.probe("Pump").on(Hook::TriggerStay, [](Probe& self) { self.object().destroy(); });
    h.steps(1, Runtime::fixedDeltaTime);

    EXPECT_EQ(contacts(),
              (Entries{"pump.triggerEnter:Car", "meter.triggerEnter:Car", "pump.triggerStay:Car"}));
}

TEST(Pointer, ReachesEveryComponentOfAShownObjectOnly) {
    CoreHarness h;
    h.start([&](Scene& s) {
        SceneObject& panel = s.addObject("Panel");
        panel.addChild("Image").addComponent<Probe>(h.journal, "image");
        s.addObject("Hidden").addComponent<Probe>(h.journal, "hidden");
        s.find("Hidden")->setActive(false);
    });
    PointerEvent e{10, 20, 0, 0, 0};
    sendPointer(*h.scene().find("Panel/Image"), PointerHook::Down, e);
    sendPointer(*h.scene().find("Panel/Image"), PointerHook::Drag, e);
    sendPointer(*h.scene().find("Hidden"), PointerHook::Click, e);
    // Only the parent is hidden here, yet the Up sent to Image must be withheld too.
    h.scene().find("Panel")->setActive(false);
    sendPointer(*h.scene().find("Panel/Image"), PointerHook::Up, e);

    // Asks for all four kinds, so a click or an up delivered by mistake would show in the result.
    EXPECT_EQ(h.journal.take({"pointerDown", "drag", "pointerClick", "pointerUp"}),
              (Entries{"image.pointerDown", "image.drag"}));
}

}  // namespace
}  // namespace rs
