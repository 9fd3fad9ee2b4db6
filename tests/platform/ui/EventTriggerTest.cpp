// Event trigger tests: a held control makes its press calls once and its release calls on letting
// go.
#include "platform/ui/EventTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Controls.h"
#include "platform/ui/Widgets.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

// Both operations take no argument, so the list shows purely which calls were made and in what
// order.
class Pedal : public Component {
public:
    static void describe(Describe<Pedal>& d) { d.op("Down", &Pedal::Down).op("Up", &Pedal::Up); }
    void Down() { seen.push_back("down"); }
    void Up() { seen.push_back("up"); }
    std::vector<std::string> seen;
};

class EventTriggerTest : public testing::Test {
public:
    // The pedal type is registered and `pedal` is set before the trigger is wired, since call()
    // uses both.
    EventTriggerTest() {
        h.engine.registry.add<Pedal>("Pedal");
        h.start([&](Scene& s) {
            pedal = &s.addObject("Car").addComponent<Pedal>();
            SceneObject& gas = s.addObject("Canvas").addChild("Gas");
            // The rectangle gives the object an area on the screen that can be held.
            gas.addComponent<Image>().rect = {1100, 500, 140, 180};
            EventTrigger& trigger = gas.addComponent<EventTrigger>();
            trigger.onPress.add(call("Down"));
            trigger.onRelease.add(call("Up"));
        });
    }

    ActionCall call(const char* op) {
        // Only the component and the operation are set; there is no value to pass on.
        ActionCall c;
        c.component = pedal;
        c.op = h.engine.registry.find("Pedal")->op(op);
        return c;
    }

    test::CoreHarness h;
    Pedal* pedal = nullptr;
};

TEST_F(EventTriggerTest, HoldingPressesOnceAndLettingGoReleases) {
    Controls& controls = h.runtime().controls();
    ASSERT_TRUE(controls.hold("Canvas/Gas").answered());
    // Thirty steps with the control still held: a press repeated on each step would leave thirty
    // entries instead of one.
    h.steps(30);
    EXPECT_EQ(pedal->seen, (std::vector<std::string>{"down"}));
    ASSERT_TRUE(controls.release("Canvas/Gas").answered());
    // The release is given a step to run before the list is checked.
    h.step();
    EXPECT_EQ(pedal->seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(EventTriggerTest, AHiddenControlIsRefusedAndCallsNothing) {
    // Hiding the object makes hold() report that nothing answered, and the step after it shows
    // that no press was left waiting.
    h.scene().find("Canvas/Gas")->setActive(false);
    EXPECT_FALSE(h.runtime().controls().hold("Canvas/Gas").answered());
    h.step();
    EXPECT_TRUE(pedal->seen.empty());
}

}  // namespace
}  // namespace rs
