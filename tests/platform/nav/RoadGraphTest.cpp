// Road graph: routes follow roads only and are the shortest ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/nav/RoadGraph.h"

namespace rs {
namespace {

// Checks RoadGraph against a plain Dijkstra search on random cities, then its answers to odd input
// on a tiny graph. City builds one set of nodes and roads and gives the same set to its graph, so
// node n of the graph must be entry n of the node list. For each pair tried, a route must exist
// exactly when the reference distance is finite, use listed roads only, in either direction, and
// be at most about one percent too long.
bool isRoad(const std::vector<std::pair<int, int>>& roads, int a, int b) {
    return std::any_of(roads.begin(), roads.end(), [&](const auto& r) {
        return (r.first == a && r.second == b) || (r.first == b && r.second == a);
    });
}

// Shortest distances from `from` by plain Dijkstra over the same roads, as the reference.
std::vector<float> reference(const std::vector<Vec3>& nodes,
                             const std::vector<std::pair<int, int>>& roads, int from) {
    // Infinity doubles as "cannot be reached", which the route test reads back with isinf.
    std::vector<float> d(nodes.size(), std::numeric_limits<float>::infinity());
    std::vector<bool> done(nodes.size(), false);
    d[static_cast<size_t>(from)] = 0;
    for (size_t round = 0; round < nodes.size(); ++round) {
        int best = -1;
        for (size_t i = 0; i < nodes.size(); ++i) {
            // The first unfinished node is taken whatever its distance, even infinity; after that
            // only a closer one replaces it.
            if (!done[i] && (best < 0 || d[i] < d[static_cast<size_t>(best)])) {
                best = static_cast<int>(i);
            }
        }
        // If even the closest unfinished node is at infinity, no road leads to the rest, and they
        // keep infinity in the result.
        if (best < 0 || std::isinf(d[static_cast<size_t>(best)])) {
            break;
        }
        done[static_cast<size_t>(best)] = true;
        for (const auto& [a, b] : roads) {
            if (a != best && b != best) {
                continue;
            }
            int other = a == best ? b : a;
            Vec3 v = nodes[static_cast<size_t>(a)] - nodes[static_cast<size_t>(b)];
            float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            // An already finished neighbour needs no check: its distance is no greater than this
            // node's, and a length is never negative, so min keeps it.
            d[static_cast<size_t>(other)] =
                std::min(d[static_cast<size_t>(other)], d[static_cast<size_t>(best)] + len);
        }
    }
    return d;
}

// A 10 x 10 grid of junctions 100 m apart, jittered, with a quarter of the streets closed and a
// few diagonal avenues, as a city's roads might be.
struct City {
    explicit City(unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> jitter(-15, 15);
        // One value in four: "!= 0" keeps three streets in four, and two zeros in a row let
        // through one diagonal in sixteen.
        std::uniform_int_distribution<int> coin(0, 3);
        for (int z = 0; z < 10; ++z) {
            for (int x = 0; x < 10; ++x) {
                nodes.push_back({x * 100.0f + jitter(random), 0, z * 100.0f + jitter(random)});
            }
        }
        // Must match the order in which the nodes were pushed, row by row: id(3, 2) is 23, the
        // 24th node.
        auto id = [](int x, int z) { return z * 10 + x; };
        for (int z = 0; z < 10; ++z) {
            for (int x = 0; x < 10; ++x) {
                if (x < 9 && coin(random) != 0) {
                    roads.emplace_back(id(x, z), id(x + 1, z));
                }
                if (z < 9 && coin(random) != 0) {
                    roads.emplace_back(id(x, z), id(x, z + 1));
                }
                if (x < 9 && z < 9 && coin(random) == 0 && coin(random) == 0) {
                    roads.emplace_back(id(x, z), id(x + 1, z + 1));
                }
            }
        }
        // Nodes go in before roads, since addRoad refuses numbers the graph does not have.
        for (Vec3 n : nodes) {
            graph.addNode(n);
        }
        for (auto [a, b] : roads) {
            graph.addRoad(a, b);
        }
    }
    std::vector<Vec3> nodes;
    std::vector<std::pair<int, int>> roads;
    RoadGraph graph;
};

TEST(RoadGraph, RoutesFollowRoadsOnlyAndAreWithinOnePercentOfTheShortest) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        City city(seed);
        std::vector<int> path;
        int checked = 0;
        // Strides of 7 and 3 try 15 starts and 34 ends, 510 pairs a city, with one reference run
        // for each start.
        for (int from = 0; from < 100; from += 7) {
            std::vector<float> best = reference(city.nodes, city.roads, from);
            for (int to = 0; to < 100; to += 3) {
                bool found = city.graph.shortestPath(from, to, path);
                ASSERT_EQ(found, !std::isinf(best[static_cast<size_t>(to)]))
                    << "seed " << seed << " " << from << " -> " << to;
                if (!found) {
                    // The vector is reused from pair to pair, so a route left over from the last
                    // one would show here.
                    EXPECT_TRUE(path.empty());
                    continue;
                }
                ASSERT_EQ(path.front(), from);
                ASSERT_EQ(path.back(), to);
                for (size_t i = 1; i < path.size(); ++i) {
                    ASSERT_TRUE(isRoad(city.roads, path[i - 1], path[i]))
                        << path[i - 1] << " - " << path[i] << " is no road";
                }
                // The added millimetre matters when from equals to: the best distance is 0 there,
                // and one percent of it gives no slack.
                EXPECT_LE(city.graph.length(path), best[static_cast<size_t>(to)] * 1.01f + 1e-3f);
                ++checked;
            }
        }
        // Keeps the test from passing on a city so broken up that hardly any route was compared.
        EXPECT_GT(checked, 100);
    }
}

TEST(RoadGraph, NearestNodeAndRefusedRoads) {
    RoadGraph graph;
    EXPECT_EQ(graph.nearestNode({0, 0, 0}), -1);
    int a = graph.addNode({0, 0, 0});
    int b = graph.addNode({100, 0, 0});
    int c = graph.addNode({100, 0, 100});
    EXPECT_FALSE(graph.addRoad(a, a));
    EXPECT_FALSE(graph.addRoad(a, 7));
    EXPECT_FALSE(graph.addRoad(-1, b));
    ASSERT_TRUE(graph.addRoad(a, b));
    // b is about 36 m away, c about 73 m and a about 85 m.
    EXPECT_EQ(graph.nearestNode({80, 0, 30}), b);
    // Starts with junk so that an empty path proves the failed search cleared it.
    std::vector<int> path{5, 6};
    EXPECT_FALSE(graph.shortestPath(a, c, path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(graph.shortestPath(a, 3, path));
    EXPECT_TRUE(graph.shortestPath(b, b, path));
    EXPECT_EQ(path, (std::vector<int>{b}));
}

}  // namespace
}  // namespace rs
