// Road graph: A* over the road nodes with the straight-line distance as the estimate.
#include "platform/nav/RoadGraph.h"

#include <algorithm>

namespace rs {

namespace {

// Keeps each node with its own list of roads and searches them by cost so far plus the straight
// line to the goal. A road's length is the straight line between its ends, so that estimate does
// not overshoot and the first time the goal is taken from the heap its route is the shortest. The
// scratch vectors belong to the graph and are rewritten by each search, const or not, so two
// searches on one graph must not overlap.
float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}

}  // namespace

int RoadGraph::addNode(Vec3 position) {
    nodes_.push_back({position, {}});
    return nodeCount() - 1;
}

bool RoadGraph::addRoad(int a, int b) {
    if (a < 0 || b < 0 || a >= nodeCount() || b >= nodeCount() || a == b) {
        return false;
    }
    float len = distance(node(a), node(b));
    nodes_[static_cast<size_t>(a)].roads.push_back({b, len});
    nodes_[static_cast<size_t>(b)].roads.push_back({a, len});
    return true;
}

void RoadGraph::clear() {
    nodes_.clear();
}

// Ties keep the lower node number. The -1 of an empty graph can go straight into shortestPath(),
// which turns it down as out of range.
int RoadGraph::nearestNode(Vec3 position) const {
    int best = -1;
    float bestDistance = 0;
    for (int n = 0; n < nodeCount(); ++n) {
        float d = distance(node(n), position);
        if (best < 0 || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

bool RoadGraph::shortestPath(int from, int to, std::vector<int>& path) const {
    path.clear();
    if (from < 0 || to < 0 || from >= nodeCount() || to >= nodeCount()) {
        return false;
    }
    auto count = static_cast<size_t>(nodeCount());
    if (cost_.size() != count) {
        cost_.assign(count, 0);
        cameFrom_.assign(count, -1);
        visit_.assign(count, 0);
        search_ = 0;
        size_t roads = 0;
        for (const Node& n : nodes_) {
            roads += n.roads.size();
        }
        open_.reserve(roads + 1);
    }
    // A stamp per search instead of clearing the scratch: a search costs the nodes it visits.
    if (++search_ == 0) {
        // When the counter wraps to 0, stamps of long-past searches could match new ones, so they
        // are wiped and counting restarts at 1.
        std::fill(visit_.begin(), visit_.end(), 0);
        search_ = 1;
    }
    Vec3 goal = node(to);
    auto later = [](const Open& a, const Open& b) { return a.estimate > b.estimate; };
    auto at = [](auto& list, int n) -> auto& {
        return list[static_cast<size_t>(n)];
    };

    at(cost_, from) = 0;
    at(cameFrom_, from) = -1;
    at(visit_, from) = search_;
    open_.clear();
    open_.push_back({distance(node(from), goal), 0, from});
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        Open current = open_.back();
        open_.pop_back();
        // Checked on taking out, not on pushing: a cheaper way to the goal may still be waiting in
        // the heap.
        if (current.node == to) {
            break;
        }
        // A node pushed again with a cheaper cost leaves its older entry behind.
        if (current.cost > at(cost_, current.node)) {
            continue;
        }
        for (const Road& road : nodes_[static_cast<size_t>(current.node)].roads) {
            float cost = current.cost + road.length;
            // The stamp is tested first because an unstamped node's cost is left over from an
            // earlier search.
            if (at(visit_, road.to) == search_ && cost >= at(cost_, road.to)) {
                continue;
            }
            at(visit_, road.to) = search_;
            at(cost_, road.to) = cost;
            at(cameFrom_, road.to) = current.node;
            open_.push_back({cost + distance(node(road.to), goal), cost, road.to});
            std::push_heap(open_.begin(), open_.end(), later);
        }
    }
    if (at(visit_, to) != search_) {
        return false;
    }
    for (int n = to; n >= 0; n = at(cameFrom_, n)) {
        path.push_back(n);
    }
    std::reverse(path.begin(), path.end());
    return true;
}

float RoadGraph::length(const std::vector<int>& path) const {
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        total += distance(node(path[i - 1]), node(path[i]));
    }
    return total;
}

}  // namespace rs
