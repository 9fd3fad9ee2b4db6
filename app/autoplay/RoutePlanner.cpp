// Route planner: shortest routes over the street pieces as driven, one way or the other, with no
// turning back at a junction, so a route leaves ahead and arrives the right way.
#include "app/autoplay/RoutePlanner.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

#include "app/autoplay/Flat.h"
#include "platform/nav/RoadGraph.h"
#include "platform/nav/RoadNetwork.h"

namespace rs {

using namespace flat;

namespace {

// Index n of the result holds graph node n, and that order must stay: the planner uses the node
// numbers in the street lists as indexes into this vector.
std::vector<Vec3> positionsOf(RoadNetwork& network) {
    const RoadGraph& graph = network.graph();
    std::vector<Vec3> nodes;
    for (int n = 0; n < graph.nodeCount(); ++n) {
        nodes.push_back(graph.node(n));
    }
    return nodes;
}

}  // namespace

// Writing the loop test as `i + 1 < size` keeps an empty street from wrapping the unsigned size
// round to a huge count.
RoutePlanner::RoutePlanner(std::vector<Vec3> nodes, const std::vector<std::vector<int>>& streets)
    : nodes_(std::move(nodes)) {
    auto count = static_cast<int>(nodes_.size());
    for (const std::vector<int>& street : streets) {
        for (std::size_t i = 0; i + 1 < street.size(); ++i) {
            int a = street[i], b = street[i + 1];
            // The other methods index `nodes_` by a piece's ends without checking, so a bad pair
            // has to be dropped here. With three nodes, the street {0, 1, 1, 9} leaves only the
            // piece {0, 1}.
            if (a >= 0 && b >= 0 && a < count && b < count && a != b) {
                pieces_.push_back({a, b});
            }
        }
    }
}

RoutePlanner::RoutePlanner(RoadNetwork& network)
    : RoutePlanner(positionsOf(network), network.Roads) {}

std::optional<RoutePlanner::Piece> RoutePlanner::nearestPiece(Vec3 position) const {
    std::optional<Piece> best;
    float bestDistance = 0;
    for (const Piece& piece : pieces_) {
        // Distance is taken to the piece itself, not to the endless line through it, because
        // `onCentreLine` stops at the ends. On a tie the earlier piece stays.
        float d = length(between(onCentreLine(piece, position), position));
        if (!best || d < bestDistance) {
            best = piece;
            bestDistance = d;
        }
    }
    return best;
}

Vec3 RoutePlanner::onCentreLine(Piece piece, Vec3 position) const {
    Vec3 a = nodes_[static_cast<std::size_t>(piece.a)];
    Flat ab = between(a, nodes_[static_cast<std::size_t>(piece.b)]);
    float span = dot(ab, ab);
    // The share of the way from a to b, held to 0..1 so the point never leaves the piece. For ab =
    // (10, 0) and a position (4, 3) from a, it is 40 / 100 = 0.4. Two nodes on the same spot give
    // span 0, and the point is then a.
    float t = span > 0 ? std::clamp(dot(between(a, position), ab) / span, 0.0f, 1.0f) : 0.0f;
    return shifted(a, scaled(ab, t));
}

Vec3 RoutePlanner::onCentreLine(Vec3 position) const {
    std::optional<Piece> piece = nearestPiece(position);
    return piece ? onCentreLine(*piece, position) : position;
}

std::vector<Vec3> RoutePlanner::ahead(Vec3 from, Vec3 forward, Vec3 goal, Vec3 arriveAlong) const {
    std::optional<Piece> start = nearestPiece(from);
    std::optional<Piece> end = nearestPiece(goal);
    if (!start || !end) {
        return {};
    }
    // Each piece's ends ordered the way it is driven: away from the vehicle, into the goal.
    auto ordered = [this](Piece p, Vec3 way) {
        Flat ab =
            between(nodes_[static_cast<std::size_t>(p.a)], nodes_[static_cast<std::size_t>(p.b)]);
        return dot(ab, of(way)) >= 0 ? p : Piece{p.b, p.a};
    };
    Piece leaving = ordered(*start, forward);
    Piece arriving = ordered(*end, arriveAlong);
    Vec3 first = onCentreLine(*start, from);
    // With the goal ahead on the same piece, driven the same way, no junction is involved. A goal
    // behind the vehicle goes on to the search, which has to find a way round the block.
    if (leaving.a == arriving.a && leaving.b == arriving.b &&
        dot(between(from, goal), of(forward)) > 0) {
        return {first, goal};
    }

    // Dijkstra over the pieces as driven, one way or the other, never straight back the way
    // it came: the route ends on a piece into the goal's, from anywhere but beyond the goal.
    std::vector<Piece> driven;
    for (const Piece& piece : pieces_) {
        driven.push_back(piece);
        driven.push_back({piece.b, piece.a});
    }
    auto lengthOf = [this](Piece p) {
        return length(
            between(nodes_[static_cast<std::size_t>(p.a)], nodes_[static_cast<std::size_t>(p.b)]));
    };
    // Coming from `arriving.b` would mean driving over the goal's piece the wrong way and turning
    // back at its start.
    auto arrives = [&arriving](Piece p) { return p.b == arriving.a && p.a != arriving.b; };
    // -1 marks a piece not reached yet; real costs are sums of lengths and so never negative.
    std::vector<float> cost(driven.size(), -1);
    std::vector<int> cameFrom(driven.size(), -1);
    using Open = std::pair<float, int>;
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
    for (std::size_t i = 0; i < driven.size(); ++i) {
        if (driven[i].a == leaving.a && driven[i].b == leaving.b) {
            // The rest of the vehicle's own piece is common to every route, so leaving it out of
            // the cost does not change which one is shortest.
            cost[i] = 0;
            open.push({0.0f, static_cast<int>(i)});
        }
    }
    int reached = -1;
    while (!open.empty()) {
        auto [spent, i] = open.top();
        open.pop();
        Piece at = driven[static_cast<std::size_t>(i)];
        // The queue cannot lower an entry, so a cheaper way pushes a second one. If a piece was
        // queued at 30 and then at 20, the entry of 30 is skipped here.
        if (spent > cost[static_cast<std::size_t>(i)]) {
            continue;
        }
        if (arrives(at)) {
            reached = i;
            break;
        }
        for (std::size_t j = 0; j < driven.size(); ++j) {
            Piece next = driven[j];
            // The next piece must start where this one ends and must not lead back to the node
            // just left. A dead end therefore has no continuation.
            if (next.a != at.b || next.b == at.a) {
                continue;
            }
            float through = spent + lengthOf(next);
            if (cost[j] < 0 || through < cost[j]) {
                cost[j] = through;
                cameFrom[j] = i;
                open.push({through, static_cast<int>(j)});
            }
        }
    }
    if (reached < 0) {
        return {};
    }
    std::vector<int> path;
    // Walks back from the last piece to the first, whose `cameFrom` is -1, taking each piece's end
    // node. Pieces {1, 2} and {2, 5} give 5, 2, which reversed makes the route first, 2, 5, goal.
    for (int i = reached; i >= 0; i = cameFrom[static_cast<std::size_t>(i)]) {
        path.push_back(driven[static_cast<std::size_t>(i)].b);
    }
    std::reverse(path.begin(), path.end());
    std::vector<Vec3> route{first};
    for (int node : path) {
        route.push_back(nodes_[static_cast<std::size_t>(node)]);
    }
    route.push_back(goal);
    return route;
}

}  // namespace rs
