// The shipped city as the missions and the bot rely on it: vehicles, roads, start points and slots.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Game.h"
#include "driving/GameManager.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Keys.h"
#include "tests/app/CityScene.h"

namespace rs {
namespace {

constexpr int missionCount = 25;

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

using City = test::CityScene;

TEST(DrivingSceneTest, VehiclesInTheGaragesOrderCarryTheCheckedTunings) {
    std::ifstream in(std::string(ROADSIDE_CONTENT_DIR) + "/vehicle-tuning.json");
    nlohmann::json checked = nlohmann::json::parse(in)["vehicles"];
    City city;
    ASSERT_NE(city.manager, nullptr);
    ASSERT_EQ(city.manager->Araclar.size(), checked.size());
    for (size_t v = 0; v < checked.size(); ++v) {
        SCOPED_TRACE(checked[v]["name"].get<std::string>());
        SceneObject& arac = *city.manager->Araclar[v];
        EXPECT_EQ(arac.tag(), "Player");
        const VehicleSpec& tuning = arac.getComponent<VehicleController>()->tuning;
        const nlohmann::json& t = checked[v]["tuning"];
        EXPECT_EQ(tuning.mass, t["mass"].get<float>());
        EXPECT_EQ(tuning.enginePower, t["enginePower"].get<float>());
        EXPECT_EQ(tuning.maxSpeed, t["maxSpeed"].get<float>());
        EXPECT_EQ(tuning.brakeForce, t["brakeForce"].get<float>());
        EXPECT_EQ(tuning.maxSteerAngle, t["maxSteerAngle"].get<float>());
        EXPECT_EQ(tuning.grip, t["grip"].get<float>());
        EXPECT_EQ(tuning.axleHeight, t["axleHeight"].get<float>());
        const Collider& body = *arac.getComponent<Collider>();
        const nlohmann::json& c = checked[v]["collider"];
        EXPECT_EQ(body.size, (Vec3{c["size"][0], c["size"][1], c["size"][2]}));
        EXPECT_EQ(body.center, (Vec3{c["center"][0], c["center"][1], c["center"][2]}));
    }
}

TEST(DrivingSceneTest, TheStreetsMakeOverTwoKilometresOfRoadWithJunctions) {
    City city;
    auto* network = city.game.runtime().activeScene()->findObjectOfType<RoadNetwork>();
    ASSERT_NE(network, nullptr);
    const RoadGraph& graph = network->graph();
    float metres = 0;
    std::vector<int> streetsThrough(static_cast<size_t>(graph.nodeCount()), 0);
    for (const std::vector<int>& street : network->Roads) {
        for (size_t i = 0; i < street.size(); ++i) {
            ++streetsThrough[static_cast<size_t>(street[i])];
            if (i > 0) {
                metres += flatDistance(graph.node(street[i - 1]), graph.node(street[i]));
            }
        }
    }
    int junctions = 0;
    for (int count : streetsThrough) {
        junctions += count >= 2 ? 1 : 0;
    }
    EXPECT_GE(metres, 2000);
    EXPECT_GE(junctions, 4);
}

// Mission n's vehicle stands on its start point facing the way the route leaves, and the route
// ends in the slot beside a road node: a bot (or a player) never has to turn round or leave the
// roads to get there.
TEST(DrivingSceneTest, EveryMissionStartsFacingItsRouteWhichEndsInTheSlotBesideTheRoad) {
    for (int n = 0; n < missionCount; ++n) {
        SCOPED_TRACE("mission " + std::to_string(n));
        City city({{std::string(keys::SeciliGorev), n}});
        ASSERT_NE(city.manager, nullptr);
        RouteGuide& guide = *city.manager->routeGuide;
        SceneObject& arac = *city.manager->Araclar[0];
        const std::vector<Vec3>& route = guide.route();
        ASSERT_GE(route.size(), 3u);
        Vec3 start = arac.worldPosition();
        EXPECT_LT(
            flatDistance(start, city.manager->GorevKonum[static_cast<size_t>(n)]->worldPosition()),
            0.1f);

        Vec3 facing = arac.worldRotation().rotate({0, 0, 1});
        Vec3 firstLeg = route[1] - route[0];
        float cosine = (facing.x * firstLeg.x + facing.z * firstLeg.z) /
                       (std::hypot(facing.x, facing.z) * std::hypot(firstLeg.x, firstLeg.z));
        EXPECT_GT(cosine, std::cos(30 * 3.14159265f / 180))
            << "the route leaves behind the vehicle";

        Vec3 slot = guide.Points[static_cast<size_t>(n)]->worldPosition();
        EXPECT_EQ(route.back(), slot);
        EXPECT_LT(flatDistance(route[route.size() - 2], slot), 3.5f);
        EXPECT_GT(guide.remainingMetres(), 200);
    }
}

}  // namespace
}  // namespace rs
