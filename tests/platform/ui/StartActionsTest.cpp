// Start actions: the wired calls run once, in the start stage, after the components before them.
#include "platform/ui/StartActions.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

// The calls run in the start stage, after the components before them, and only once.
TEST(StartActions, CallOnceWhenTheirObjectStartsAfterTheComponentsBeforeThem) {
    test::CoreHarness h;
    std::vector<bool> shownAtStart;
    h.start([&](Scene& s) {
        SceneObject& garage = s.addObject("Garage");
        test::Probe& probe = garage.addComponent<test::Probe>(h.journal, "first");
        probe.on(test::Hook::Start,
                 [&](test::Probe& p) { shownAtStart.push_back(p.object().activeSelf()); });
        ActionCall hideGarage;
        hideGarage.object = &garage;
        hideGarage.arg = false;
        garage.addComponent<StartActions>().onStart.add(hideGarage);
    });
    EXPECT_TRUE(h.scene().find("Garage")->activeSelf());

    h.step();
    EXPECT_EQ(shownAtStart, std::vector<bool>{true});
    EXPECT_FALSE(h.scene().find("Garage")->activeSelf());

    h.scene().find("Garage")->setActive(true);
    h.steps(3);
    EXPECT_TRUE(h.scene().find("Garage")->activeSelf());
}

}  // namespace
}  // namespace rs
