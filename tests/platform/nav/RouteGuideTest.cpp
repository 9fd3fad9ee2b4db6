// Route guide in a scene built in code: routes over the road network's nodes, waypoints that
// advance as the traveller drives, re-planning, replaced destinations and refused numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/nav/Minimap.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"
#include "platform/nav/RouteIndicator.h"
#include "platform/nav/StreetDressing.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Widgets.h"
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
            SceneObject& icon = s.addObject("Icon");
            RouteIndicator& indicator = icon.addComponent<RouteIndicator>();
            indicator.Distance = &icon.addChild("Distance").addComponent<Text>();
            indicator.Arrow = &icon.addChild("Arrow").addComponent<Icon>();
            s.addObject("Map").addComponent<Minimap>().rect = {960, 20, 200, 200};
            for (Vec3 at : {Vec3{310, 0, 208}, Vec3{10, 0, 305}}) {
                SceneObject& p = points.addChild("P" + std::to_string(guide.Points.size()));
                p.setLocalPosition(at);
                guide.Points.push_back(&p);
            }
        });
    }
    RouteGuide& guide() { return *h.scene().find("Guide")->getComponent<RouteGuide>(); }
    const std::string& distance() {
        return h.scene().find("Icon/Distance")->getComponent<Text>()->text;
    }
    Icon& arrow() { return *h.scene().find("Icon/Arrow")->getComponent<Icon>(); }
    Minimap& map() { return *h.scene().find("Map")->getComponent<Minimap>(); }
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

// The destination icon: the guide's metres left, and an arrow turned from the traveller's heading
// to the next waypoint (junction 0 here, 20 m to the right and 3 m behind a car facing +z).
TEST_F(Routes, TheIndicatorShowsTheGuidesDistanceAndPointsAtTheNextWaypoint) {
    startScene({-20, 0.6f, 3});
    h.step();
    EXPECT_EQ(distance(), "");
    EXPECT_FALSE(arrow().enabled());
    guide().guideTo(0);
    h.step();
    // 20.2 m to junction 0, 500 m of streets, 12.8 m from junction 11 to the point.
    EXPECT_EQ(distance(), "530 m");
    EXPECT_TRUE(arrow().enabled());
    EXPECT_NEAR(arrow().rotation, 98.5f, 0.1f);
    car().setLocalRotation(Quat::fromEulerDegrees({0, 90, 0}));
    h.step();
    EXPECT_NEAR(arrow().rotation, 8.5f, 0.1f);
    guide().stop();
    h.step();
    EXPECT_EQ(distance(), "");
    EXPECT_FALSE(arrow().enabled());
}

TEST(RouteIndicator, DistancesReadInMetresThenKilometres) {
    const std::pair<float, const char*> cases[] = {
        {0, "0 m"},      {57.4f, "57 m"},  {99.6f, "100 m"},   {423, "420 m"}, {994, "990 m"},
        {996, "1.0 km"}, {1234, "1.2 km"}, {12950, "13.0 km"}, {-5, "0 m"},    {NAN, "0 m"}};
    for (const auto& [metres, text] : cases) {
        EXPECT_EQ(RouteIndicator::distanceText(metres), text) << metres;
    }
}

// The map turns with the traveller: facing +x, the route runs up the map from its centre to the
// destination, and a street to the traveller's left (+z) lies left of the centre.
TEST_F(Routes, TheMinimapDrawsTheGuidesRouteTurnedWithTheTraveller) {
    startScene({-20, 0.6f, 3});
    car().setLocalRotation(Quat::fromEulerDegrees({0, 90, 0}));
    guide().guideTo(0);
    h.step();
    ShapeList shapes;
    map().draw(shapes);
    const Vec3 at = car().worldPosition(), ahead{1, 0, 0};
    const Point2 centre{1060, 120};
    const Point2 fiftyAhead = map().toMap(at + Vec3{50, 0, 0}, at, ahead);
    EXPECT_NEAR(fiftyAhead.x, centre.x, 1e-3f);
    EXPECT_NEAR(fiftyAhead.y, centre.y - 50 * 100 / map().radius, 1e-3f);
    EXPECT_LT(map().toMap(at + Vec3{0, 0, 40}, at, ahead).x, centre.x);

    const ShapeList::Shape* route = nullptr;
    const ShapeList::Shape* destination = nullptr;
    int roads = 0;
    for (const ShapeList::Shape& shape : shapes.shapes()) {
        if (shape.kind == ShapeList::Kind::Line && shape.color == map().routeColor) {
            route = &shape;
        } else if (shape.kind == ShapeList::Kind::Line) {
            ++roads;
        } else if (shape.kind == ShapeList::Kind::Disc) {
            destination = &shape;
        }
    }
    // The roads within reach of a 220 m map of the 300 m grid: all 23 of its streets' blocks.
    EXPECT_EQ(roads, 23);
    ASSERT_NE(route, nullptr);
    ASSERT_NE(destination, nullptr);
    std::span<const Point2> path = shapes.pointsOf(*route);
    const std::vector<Vec3>& waypoints = guide().route();
    ASSERT_EQ(path.size(), waypoints.size() - guide().nextWaypointIndex() + 1);
    EXPECT_NEAR(path.front().x, centre.x, 1e-3f);
    EXPECT_NEAR(path.front().y, centre.y, 1e-3f);
    const Point2 end = map().toMap(waypoints.back(), at, ahead);
    EXPECT_NEAR(path.back().x, end.x, 1e-3f);
    EXPECT_NEAR(path.back().y, end.y, 1e-3f);
    EXPECT_NEAR(shapes.pointsOf(*destination)[0].x, end.x, 1e-3f);
}

// The 4 x 4 grid's 23 blocks: two edge lines along each block, 3 m dashes 9 m apart down its
// middle (9 on a block between junctions, 10 on the two by node 7, where the last column's
// street carries straight on and needs no zebra), and a zebra of 8 stripes at each of the 44
// block ends at a junction; lamps and trees along both pavements, 9 a block, one more on each
// block by node 7, and none near the place kept clear in the middle of the first block (three of
// its props).
TEST_F(Routes, TheStreetsArePaintedAndLinedAndThePropsKeepClear) {
    h.start([&](Scene& s) {
        SceneObject& roads = s.addObject("Roads");
        for (int n = 0; n < 16; ++n) {
            roads.addChild("J" + std::to_string(n))
                .setLocalPosition({100.0f * (n % 4), 0, 100.0f * (n / 4)});
        }
        roads.addComponent<RoadNetwork>().Roads = {{0, 1, 2, 3},     {4, 5, 6},     {8, 9, 10, 11},
                                                   {12, 13, 14, 15}, {0, 4, 8, 12}, {1, 5, 9, 13},
                                                   {2, 6, 10, 14},   {3, 7, 11, 15}};
        SceneObject& prototypes = s.addObject("Prototypes");
        prototypes.setActive(false);
        SceneObject& slot = s.addObject("Slot");
        slot.setLocalPosition({50, 0, 0});
        slot.addChild("Car").setLocalPosition({0, 0, 5});
        StreetDressing& dressing = s.addObject("Street").addComponent<StreetDressing>();
        dressing.Lamp = &prototypes.addChild("Lamp");
        dressing.Tree = &prototypes.addChild("Tree");
        dressing.KeepClear = {&slot};
    });
    StreetDressing& dressing = *h.scene().find("Street")->getComponent<StreetDressing>();
    EXPECT_EQ(dressing.markings(), 23 * 2 + (21 * 9 + 2 * 10) + 44 * 8);
    EXPECT_EQ(dressing.props(), 23 * 9 + 2 - 3);
    SceneObject& props = *h.scene().find("Street/Props");
    for (const auto& prop : props.children()) {
        const Vec3 p = prop->worldPosition();
        EXPECT_GE(std::hypot(p.x - 50, p.z), 16) << prop->name();
        EXPECT_TRUE(prop->activeInHierarchy());
    }
    // The zebra where the first block leaves junction 0: 8 stripes 3 m long, 7.5 m out.
    int stripes = 0;
    for (const auto& marking : h.scene().find("Street/Markings")->children()) {
        const Vec3 p = marking->worldPosition();
        stripes += std::abs(p.x - 7.5f) < 1e-3f && std::abs(p.z) < 5 &&
                           marking->getComponent<MeshRenderer>()->size == Vec3{3, 0.008f, 0.5f}
                       ? 1
                       : 0;
    }
    EXPECT_EQ(stripes, 8);
}

}  // namespace
}  // namespace rs::test
