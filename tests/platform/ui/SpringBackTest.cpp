// Spring back: a slider let go returns to the middle of its range, and what it steers follows.
#include "platform/ui/SpringBack.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Controls.h"
#include "platform/ui/Controls.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

class Steering : public Component {
public:
    static void describe(Describe<Steering>& d) { d.op("Steer", &Steering::Steer); }
    void Steer(float v) { seen.push_back(v); }
    std::vector<float> seen;
};

TEST(SpringBack, WheelLetGoComesBackToTheMiddleAndSteersOnTheWay) {
    test::CoreHarness h;
    h.engine.registry.add<Steering>("Steering");
    Steering* steering = nullptr;
    Slider* wheel = nullptr;
    h.start([&](Scene& s) {
        steering = &s.addObject("Car").addComponent<Steering>();
        SceneObject& o = s.addObject("Wheel");
        wheel = &o.addComponent<Slider>();
        wheel->rect = {30, 600, 280, 60};
        wheel->minValue = -1;
        wheel->maxValue = 1;
        wheel->onValueChanged.add(
            {steering, h.engine.registry.find("Steering")->op("Steer"), nullptr, {}});
        o.addComponent<SpringBack>();
    });
    ASSERT_TRUE(h.engine.controls.hold("Wheel").answered());
    ASSERT_TRUE(h.engine.controls.drag("Wheel", 140, 0).answered());
    h.steps(30);
    EXPECT_FLOAT_EQ(wheel->value(), 1);
    steering->seen.clear();
    h.engine.controls.release("Wheel");
    h.steps(6);
    // On its way: part of the way back after a tenth of a second, every step a little nearer.
    EXPECT_GT(wheel->value(), 0.1f);
    EXPECT_LT(wheel->value(), 0.6f);
    h.steps(30);
    EXPECT_EQ(wheel->value(), 0);
    ASSERT_GE(steering->seen.size(), 6u);
    for (size_t i = 1; i < steering->seen.size(); ++i) {
        EXPECT_LT(steering->seen[i], steering->seen[i - 1]);
    }
    EXPECT_EQ(steering->seen.back(), 0);
}

}  // namespace
}  // namespace rs
