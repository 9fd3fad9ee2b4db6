// The bot's own routes on a small grid of streets: they leave the way the vehicle faces, never
// turn back at a junction, and meet the goal the way it is to be met.
#include "app/autoplay/RoutePlanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rs {
namespace {

// Three streets each way, 100 m apart: node 3 × row + column stands at (100 × column, 0,
// 100 × row).
RoutePlanner grid() {
    std::vector<Vec3> nodes;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            nodes.push_back({100.0f * column, 0, 100.0f * row});
        }
    }
    return RoutePlanner(nodes, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}});
}

void expectAt(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

float headingOf(Vec3 from, Vec3 to) {
    return std::atan2(to.x - from.x, to.z - from.z);
}

// No leg of the route goes back the way the one before came.
void expectNoTurningBack(const std::vector<Vec3>& route) {
    for (std::size_t i = 2; i < route.size(); ++i) {
        float turn = std::remainder(
            headingOf(route[i - 1], route[i]) - headingOf(route[i - 2], route[i - 1]),
            2 * 3.14159265f);
        EXPECT_LT(std::abs(turn), 3.0f) << "turns back at point " << i - 1;
    }
}

TEST(RoutePlannerTest, AGoalBehindIsReachedRoundTheBlockNotBackAlongTheStreet) {
    // On the middle street between nodes 3 and 4, facing +x; the goal is on the same street
    // behind, to be met driving +x as well.
    std::vector<Vec3> route = grid().ahead({60, 0, 100}, {1, 0, 0}, {20, 0, 100}, {1, 0, 0});
    ASSERT_GE(route.size(), 4u);
    expectAt(route.front(), {60, 0, 100});
    expectAt(route[1], {100, 0, 100});
    expectAt(route.back(), {20, 0, 100});
    expectAt(route[route.size() - 2], {0, 0, 100});
    expectNoTurningBack(route);
}

TEST(RoutePlannerTest, TheGoalIsMetTheWayItAsksEvenWhenTheOtherWayIsShorter) {
    // Facing +z on the west street; the goal on the north street is to be met driving -x, so
    // the route comes in from the east end.
    std::vector<Vec3> route = grid().ahead({0, 0, 150}, {0, 0, 1}, {50, 0, 200}, {-1, 0, 0});
    ASSERT_GE(route.size(), 3u);
    expectAt(route[route.size() - 2], {100, 0, 200});
    expectNoTurningBack(route);
}

TEST(RoutePlannerTest, AGoalAheadOnTheSameStreetIsDrivenStraightTo) {
    std::vector<Vec3> route = grid().ahead({0, 0, 30}, {0, 0, 1}, {0, 0, 80}, {0, 0, 1});
    ASSERT_EQ(route.size(), 2u);
    expectAt(route[0], {0, 0, 30});
    expectAt(route[1], {0, 0, 80});
}

TEST(RoutePlannerTest, StreetsThatJoinNoWayThereGiveNoRoute) {
    // One dead-end street: the goal behind cannot be reached without turning back.
    RoutePlanner line({{0, 0, 0}, {0, 0, 100}}, {{0, 1}});
    EXPECT_TRUE(line.ahead({0, 0, 60}, {0, 0, 1}, {0, 0, 20}, {0, 0, 1}).empty());
}

}  // namespace
}  // namespace rs
