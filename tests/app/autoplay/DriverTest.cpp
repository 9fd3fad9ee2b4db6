// The driver in the city, on the real vehicle: it turns round where the route starts behind it,
// keeping to the street, and drives on into the slot.
#include "app/autoplay/Driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Keys.h"
#include "tests/app/CityScene.h"

namespace rs {
namespace {

struct Leg {
    int mission;
    // Where the vehicle stands, facing +z, and the street's centre line x it stands on.
    Vec3 start;
    float streetX;
};

class DriverInTheCity : public ::testing::TestWithParam<Leg> {};

// As after the mission before, the vehicle stands in that mission's slot facing the way it
// parked, and this mission's route leaves the other way.
TEST_P(DriverInTheCity, TurnsRoundOnTheStreetAndParksInTheSlot) {
    const Leg& leg = GetParam();
    test::CityScene city({{std::string(keys::SeciliGorev), leg.mission}});
    ASSERT_NE(city.manager, nullptr);
    VehicleController& car = *city.manager->aracBileseni();
    car.object().getComponent<RigidBody>()->moveTo(leg.start, Quat{});
    RouteGuide& guide = *city.manager->routeGuide;
    guide.guideTo(leg.mission);

    std::vector<std::string> said;
    Scene& scene = *city.game.runtime().activeScene();
    RoutePlanner streets(*scene.findObjectOfType<RoadNetwork>());
    Driver driver(city.game.controls(), city.game.runtime().registry(), *city.manager->SurusPanel,
                  car, &streets, 48, [&](const std::string& line) { said.push_back(line); });
    std::vector<Vec3> route;
    float widest = 0;
    bool arrived = false;
    for (int frame = 0; frame < 60 * 150 && !arrived; ++frame) {
        city.game.runtime().step(test::CityScene::frame);
        if (guide.route() != route) {
            route = guide.route();
            driver.setRoute(route, route.back());
        }
        if (driver.turningRound()) {
            widest = std::max(widest, std::abs(car.object().worldPosition().x - leg.streetX));
        }
        arrived = driver.drive(static_cast<float>(test::CityScene::frame));
    }
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "turns round: a three-point turn");
    EXPECT_TRUE(arrived) << said.back();
    Vec3 slot = guide.Points[static_cast<size_t>(leg.mission)]->worldPosition();
    Vec3 at = car.object().worldPosition();
    EXPECT_LT(std::hypot(at.x - slot.x, at.z - slot.z), 1.5f);
    // The centre keeps within the street's 5 m half width, less half the vehicle's width.
    EXPECT_LT(widest, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(ChainedMissions, DriverInTheCity,
                         ::testing::Values(Leg{2, {3, 1, 367.5f}, 0}, Leg{6, {-3, 1, 209}, 0}),
                         [](const ::testing::TestParamInfo<Leg>& p) {
                             return "ToMission" + std::to_string(p.param.mission);
                         });

}  // namespace
}  // namespace rs
