// Route guide in a scene built in code: routes over the road network's nodes, waypoints that
// advance as the traveller drives, re-planning, replaced destinations and refused numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/nav/NavTypes.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"
#include "tests/support/CoreProbe.h"

namespace rs::test {
namespace {

float flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Junctions of a 4 x 4 grid, 100 m apart, node = 4 z + x; every street runs the full grid except
// the second row, which stops at its third junction.
class Routes : public ::testing::Test {
protected:
    Routes() { registerNavTypes(h.engine.registry); }

    void startScene(Vec3 travellerAt) {
        h.start([&](Scene& s) {
            SceneObject& roads = s.addObject("Roads");
            for (int n = 0; n < 16; ++n) {
                SceneObject& j = roads.addChild("J" + std::to_string(n));
                j.setLocalPosition({100.0f * (n % 4), 0, 100.0f * (n / 4)});
            }
            RoadNetwork& net = roads.addComponent<RoadNetwork>();
            net.Roads = {{0, 1, 2, 3},  {4, 5, 6},     {8, 9, 10, 11}, {12, 13, 14, 15},
                         {0, 4, 8, 12}, {1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}};
            SceneObject& car = s.addObject("Car");
            car.setTag("Player");
            car.setLocalPosition(travellerAt);
            SceneObject& points = s.addObject("Points");
            RouteGuide& guide = s.addObject("Guide").addComponent<RouteGuide>();
            for (Vec3 at : {Vec3{310, 0, 208}, Vec3{10, 0, 305}}) {
                SceneObject& p = points.addChild("P" + std::to_string(guide.Points.size()));
                p.setLocalPosition(at);
                guide.Points.push_back(&p);
            }
        });
    }
    RouteGuide& guide() { return *h.scene().find("Guide")->getComponent<RouteGuide>(); }
    SceneObject& car() { return *h.scene().find("Car"); }
    Vec3 node(int n) { return {100.0f * (n % 4), 0, 100.0f * (n / 4)}; }

    CoreHarness h;
};

TEST_F(Routes, TheRouteRunsOverRoadNodesToThePointWithinOnePercentOfTheShortest) {
    startScene({-20, 0.6f, 3});
    guide().guideTo(0);
    const std::vector<Vec3>& route = guide().route();
    // From junction 0 to junction 11 (nearest the point), then the point itself. The second row
    // stops short of 7, so the way is 0-1-2-3-7-11 or any other route of 500 m.
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route.front(), node(0));
    EXPECT_EQ(route[route.size() - 2], node(11));
    EXPECT_EQ(route.back(), (Vec3{310, 0, 208}));
    float length = 0;
    for (size_t i = 1; i + 1 < route.size(); ++i) {
        Vec3 a = route[i - 1], b = route[i];
        // Neighbouring junctions of the grid only: every leg is one street block.
        EXPECT_FLOAT_EQ(flat(a, b), 100) << i;
        length += flat(a, b);
    }
    EXPECT_LE(length, 500 * 1.01f);
    EXPECT_NEAR(guide().remainingMetres(),
                flat(car().worldPosition(), node(0)) + 500 + flat(node(11), route.back()), 0.01f);
}

TEST_F(Routes, WaypointsAdvanceAsTheTravellerDrivesAndTheRemainingDistanceFalls) {
    startScene({-20, 0.6f, 3});
    guide().guideTo(0);
    float before = guide().remainingMetres();
    EXPECT_EQ(*guide().nextWaypoint(), node(0));
    // Drive along the first leg: past junction 0 the next waypoint is the one after.
    for (float x = -20; x <= 60; x += 5) {
        car().setLocalPosition({x, 0.6f, 1});
        h.step();
    }
    EXPECT_EQ(guide().nextWaypointIndex(), 1u);
    EXPECT_LT(guide().remainingMetres(), before - 55);
    EXPECT_NEAR(guide().remainingMetres(),
                flat({60, 0, 1}, *guide().nextWaypoint()) + 400 + flat(node(11), {310, 0, 208}),
                0.01f);
}

TEST_F(Routes, ATravellerFarOffTheRouteGetsANewOneFromWhereItIs) {
    startScene({0, 0.6f, 0});
    guide().guideTo(1);
    ASSERT_EQ(guide().route()[guide().route().size() - 2], node(12));
    h.steps(90);
    car().setLocalPosition({300, 0.6f, 300});
    h.steps(2);
    // From junction 15 now: 15-14-13-12, then the point.
    EXPECT_EQ(guide().route().front(), node(15));
    EXPECT_EQ(guide().route().size(), 5u);
}

TEST_F(Routes, AReplacedDestinationIsPlannedAgainAndStopEndsGuidance) {
    startScene({0, 0.6f, 0});
    guide().guideTo(0);
    guide().setDestination(0, {-20, 0, 100});
    h.step();
    EXPECT_EQ(guide().route().back(), (Vec3{-20, 0, 100}));
    EXPECT_EQ(guide().route().size(), 3u);
    guide().stop();
    EXPECT_FALSE(guide().guiding());
    EXPECT_TRUE(guide().route().empty());
    EXPECT_FALSE(guide().nextWaypoint().has_value());
    EXPECT_EQ(guide().remainingMetres(), 0);
}

TEST_F(Routes, ANumberWithoutAPointIsLoggedAndStopsGuidance) {
    startScene({0, 0.6f, 0});
    guide().guideTo(0);
    guide().guideTo(25);
    EXPECT_FALSE(guide().guiding());
    EXPECT_TRUE(h.capture.contains("RouteGuide.Points has no entry 25"));
    guide().setDestination(-1, {});
    EXPECT_TRUE(h.capture.contains("RouteGuide.Points has no entry -1"));
}

TEST_F(Routes, AStreetNamingAMissingNodeIsLoggedAndLeftOut) {
    h.start([&](Scene& s) {
        SceneObject& roads = s.addObject("Roads");
        roads.addChild("A");
        roads.addChild("B").setLocalPosition({50, 0, 0});
        roads.addComponent<RoadNetwork>().Roads = {{0, 1, 7}};
    });
    const RoadGraph& graph = h.scene().find("Roads")->getComponent<RoadNetwork>()->graph();
    EXPECT_EQ(graph.nodeCount(), 2);
    std::vector<int> path;
    EXPECT_TRUE(graph.shortestPath(0, 1, path));
    EXPECT_TRUE(h.capture.contains("street 0 joins nodes 1 and 7 of 2"));
}

}  // namespace
}  // namespace rs::test
