// The garage scene file holds what its controller indexes with fixed numbers.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "GarageHarness.h"

namespace rs::test {
namespace {

void forEachObject(SceneObject& object, const std::function<void(SceneObject&)>& fn) {
    fn(object);
    for (const auto& child : object.children()) {
        forEachObject(*child, fn);
    }
}

// "HamgiKalite" indexes KaliteText with whatever a quality button wrote, and the mission buttons
// ask for missions 0 to 24: every number the scene's controls pass must be one the lists hold.
TEST(GarageContentTest, EveryControlArgumentFitsTheListItIndexes) {
    GarageHarness garage;
    garage.start();
    const TypeInfo* type = garage.engine.registry.find("GarageManager");
    ASSERT_NE(type, nullptr);
    std::set<int> missions;
    int qualityButtons = 0;
    forEachObject(garage.engine.runtime.activeScene()->root(), [&](SceneObject& o) {
        auto* button = o.getComponent<Button>();
        if (button == nullptr) {
            return;
        }
        for (const ActionCall& call : button->onClick.calls()) {
            if (call.op == type->op("HangiSetButton")) {
                ++qualityButtons;
                EXPECT_LT(std::get<int>(call.arg),
                          static_cast<int>(garage.manager->KaliteText.size()))
                    << o.path();
            } else if (call.op == type->op("Levelci")) {
                missions.insert(std::get<int>(call.arg));
            } else if (call.op == type->op("SesCal")) {
                EXPECT_LT(std::get<int>(call.arg),
                          static_cast<int>(garage.manager->GarageSesler.size()))
                    << o.path();
            }
        }
    });
    EXPECT_EQ(qualityButtons, static_cast<int>(garage.manager->KaliteText.size()));
    EXPECT_EQ(missions.size(), 25u);
    EXPECT_EQ(*missions.begin(), 0);
    EXPECT_EQ(*missions.rbegin(), 24);
}

}  // namespace
}  // namespace rs::test
