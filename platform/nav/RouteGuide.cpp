// Route guide: plans along the road graph, follows the traveller and re-plans when it strays.
#include "platform/nav/RouteGuide.h"

#include <cmath>
#include <string>

#include "platform/core/Checked.h"
#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/nav/RoadNetwork.h"

namespace rs {

namespace {

// Seconds of game time a re-plan waits after the last one, so a traveller cutting across a
// park does not plan every frame.
constexpr double replanInterval = 1.0;

// Distance on the ground: height is left out, so a waypoint above or below the traveller can still
// be reached.
float flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// From p to the segment a-b, on the ground.
float toSegment(Vec3 p, Vec3 a, Vec3 b) {
    // t is how far along the segment the nearest point lies, held to 0..1. For a (0, 0), b (10, 0)
    // and p (4, 3), t is 0.4 and the distance 3; for p (-4, 3), t is held at 0 and the distance is
    // 5, measured to a.
    float dx = b.x - a.x, dz = b.z - a.z;
    float lengthSquared = dx * dx + dz * dz;
    float t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSquared : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

}  // namespace

void RouteGuide::describe(Describe<RouteGuide>& d) {
    d.bind("Points", &RouteGuide::Points)
        .bind("Network", &RouteGuide::Network)
        .optional()
        .bind("Traveller", &RouteGuide::Traveller)
        .optional()
        .bind("arriveRadius", &RouteGuide::arriveRadius)
        .optional()
        .range(0.1, 1000)
        .bind("rerouteDistance", &RouteGuide::rerouteDistance)
        .optional()
        .range(1, 10000);
}

void RouteGuide::guideTo(int n) {
    SceneObject* point = checkedRef(Points, n, log(), "RouteGuide.Points", "guideTo");
    if (point == nullptr) {
        stop();
        return;
    }
    target_ = n;
    replan_ = true;
    // With no traveller shown, replan_ stays set and update() plans once one appears.
    if (SceneObject* t = traveller()) {
        plan(t->worldPosition());
    }
}

void RouteGuide::setDestination(int n, Vec3 position) {
    if (checkedAt(Points, n, log(), "RouteGuide.Points", "setDestination") == nullptr) {
        return;
    }
    // Sized like Points, with empty slots for points that were not moved; destination() falls back
    // on the object's own position for those.
    moved_.resize(Points.size());
    moved_[static_cast<size_t>(n)] = position;
    if (target_ == n) {
        replan_ = true;
    }
}

void RouteGuide::stop() {
    target_ = -1;
    route_.clear();
    next_ = 0;
    remaining_ = 0;
    replan_ = false;
}

std::optional<Vec3> RouteGuide::nextWaypoint() const {
    if (route_.empty()) {
        return std::nullopt;
    }
    return route_[next_];
}

RoadNetwork* RouteGuide::network() {
    if (Network != nullptr) {
        return Network;
    }
    if (network_ == nullptr) {
        network_ = scene().findObjectOfType<RoadNetwork>();
    }
    return network_;
}

SceneObject* RouteGuide::traveller() {
    if (Traveller != nullptr) {
        // A named traveller that is hidden gives nobody; the search by tag is not tried instead.
        return Traveller->activeInHierarchy() ? Traveller : nullptr;
    }
    for (const auto& root : scene().roots()) {
        if (root->activeSelf() && root->tag() == "Player" && !root->removalPending()) {
            return root.get();
        }
    }
    return nullptr;
}

Vec3 RouteGuide::destination() const {
    auto n = static_cast<size_t>(target_);
    if (n < moved_.size() && moved_[n]) {
        return *moved_[n];
    }
    return Points[n]->worldPosition();
}

void RouteGuide::plan(Vec3 from) {
    replan_ = false;
    lastPlan_ = runtime().time();
    route_.clear();
    next_ = 0;
    segmentStart_ = from;
    Vec3 goal = destination();
    // Without a network, or when no roads connect the two nearest nodes, the route is the
    // destination alone, a straight line to it. Either way it has at least one waypoint, which
    // follow() relies on.
    if (RoadNetwork* roads = network()) {
        const RoadGraph& graph = roads->graph();
        route_.reserve(static_cast<size_t>(graph.nodeCount()) + 1);
        after_.reserve(route_.capacity());
        path_.reserve(static_cast<size_t>(graph.nodeCount()));
        if (graph.shortestPath(graph.nearestNode(from), graph.nearestNode(goal), path_)) {
            for (int node : path_) {
                route_.push_back(graph.node(node));
            }
        }
    }
    route_.push_back(goal);
    after_.resize(route_.size());
    // Summed from the back: legs of 30 and 40 metres give 70, 40, 0.
    after_.back() = 0;
    for (size_t i = route_.size() - 1; i > 0; --i) {
        after_[i - 1] = after_[i] + flat(route_[i - 1], route_[i]);
    }
    // Already past the first node towards the second: no turning back for it.
    if (route_.size() >= 3 && flat(from, route_[1]) < flat(route_[0], route_[1])) {
        // With the first two nodes 100 m apart and the traveller 20 m along, 80 is less than 100,
        // so the first is skipped.
        next_ = 1;
    }
    follow(from);
}

void RouteGuide::follow(Vec3 at) {
    // Several close waypoints can be passed in one call. The last one is never passed, so next_
    // stays a valid index and guidance goes on at the destination until stop() is called.
    while (next_ + 1 < route_.size() && flat(at, route_[next_]) <= arriveRadius) {
        segmentStart_ = route_[next_];
        ++next_;
    }
    remaining_ = flat(at, route_[next_]) + after_[next_];
}

void RouteGuide::update() {
    if (!guiding()) {
        return;
    }
    SceneObject* t = traveller();
    if (t == nullptr) {
        return;
    }
    Vec3 at = t->worldPosition();
    // A requested plan does not wait for replanInterval; only straying does.
    if (replan_ || route_.empty()) {
        plan(at);
        return;
    }
    follow(at);
    // Only the current leg is measured, not the whole route. A new plan starts its leg at the
    // traveller, which brings this distance back down.
    if (toSegment(at, segmentStart_, route_[next_]) > rerouteDistance &&
        runtime().time() - lastPlan_ >= replanInterval) {
        plan(at);
    }
}

}  // namespace rs
