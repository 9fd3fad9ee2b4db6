// Particle effects: points at the effect's rate that live their lifetime, emission switched off
// letting the last ones fly out, and a paused game freezing them.
#include "platform/render/ParticleEffect.h"

#include <gtest/gtest.h>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.start([this](Scene& s) {
            SceneObject& marker = s.addObject("Marker");
            marker.setLocalPosition({10, 0, -4});
            effect = &marker.addComponent<ParticleEffect>();
            effect->rate = 30;
            effect->lifetime = 1;
            effect->radius = 2;
        });
    }

    test::CoreHarness harness;
    ParticleEffect* effect = nullptr;
};

TEST_F(ParticleEffectTest, EmitsAtItsRateOnARingAndPointsLiveTheirLifetime) {
    harness.steps(120);
    const auto& points = effect->particles();
    EXPECT_NEAR(static_cast<double>(points.size()), 30.0, 2.0);
    for (const auto& p : points) {
        EXPECT_LT(p.age, 1.0f);
        EXPECT_GE(p.position.y, 0.0f);
        const float fromCentre = std::hypot(p.position.x - 10, p.position.z + 4);
        EXPECT_NEAR(fromCentre, 2.0f, 1e-3f);
    }
    // The oldest point has risen for most of its second.
    EXPECT_GT(points.front().position.y, 0.5f);
}

TEST_F(ParticleEffectTest, SwitchedOffItEmitsNoMoreAndTheLastPointsFlyOut) {
    harness.steps(60);
    effect->setEmitting(false);
    const size_t before = effect->particles().size();
    const float lowest = effect->particles().back().position.y;
    harness.steps(30);
    EXPECT_LT(effect->particles().size(), before);
    EXPECT_GT(effect->particles().back().position.y, lowest);
    harness.steps(31);
    EXPECT_TRUE(effect->particles().empty());
}

TEST_F(ParticleEffectTest, PausedGameFreezesThePoints) {
    harness.steps(30);
    const auto before = effect->particles();
    harness.runtime().setTimeScale(0);
    harness.steps(60);
    ASSERT_EQ(effect->particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(effect->particles()[i].position, before[i].position);
    }
}

}  // namespace
}  // namespace rs
