// Road graph: the city's road nodes and the roads between them, with the shortest route between
// two nodes by A*.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

namespace rs {

class RoadGraph {
public:
    // Builds the graph; a road that names a node it does not have is left out.
    int addNode(Vec3 position);
    // A two-way road; false (nothing added) for a node out of range or a road to itself.
    bool addRoad(int a, int b);
    void clear();

    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    Vec3 node(int n) const { return nodes_[static_cast<size_t>(n)].position; }
    // Calls visit(other) for every node one road away from node n.
    template <class Visit>
    void forEachNeighbour(int n, Visit visit) const {
        for (const Road& road : nodes_[static_cast<size_t>(n)].roads) {
            visit(road.to);
        }
    }
    // The node closest to `position`, or -1 when there are none.
    int nearestNode(Vec3 position) const;

    // The nodes from `from` to `to` along the shortest roads, both ends included, into `path`
    // (which keeps its capacity, so a search allocates nothing once the buffers have grown);
    // false with `path` empty when no roads lead there.
    bool shortestPath(int from, int to, std::vector<int>& path) const;

    // Length of a route through the given nodes, in metres.
    float length(const std::vector<int>& path) const;

private:
    struct Road {
        int to;
        float length;
    };
    struct Node {
        Vec3 position;
        std::vector<Road> roads;
    };
    struct Open {
        float estimate;
        float cost;
        int node;
    };

    std::vector<Node> nodes_;
    // Search scratch, sized with the graph.
    mutable std::vector<float> cost_;
    mutable std::vector<int> cameFrom_;
    mutable std::vector<std::uint32_t> visit_;
    mutable std::vector<Open> open_;
    mutable std::uint32_t search_ = 0;
};

}  // namespace rs
