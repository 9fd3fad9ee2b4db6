// Route guide: leads the player to a destination along the city's roads. Destination points are
// indexed by mission number; guideTo(n) plans a route with A* over the RoadNetwork from the road
// node nearest the traveller to the node nearest point n, then on to the point itself. The
// traveller is `Traveller` if the scene names one, else the first shown top-level object tagged
// "Player" (the driven vehicle stands at the top level). As the traveller moves, the next waypoint
// advances once it is within arriveRadius metres, and a traveller more than rerouteDistance
// metres off the route gets a new one from where it is. The window draws route(); the autoplay
// bot steers for nextWaypoint().
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;
class RoadNetwork;
class SceneObject;

class RouteGuide : public Component {
public:
    static void describe(Describe<RouteGuide>& d);

    // Scene bindings. Points by mission number; the network and traveller are optional (the
    // scene's first RoadNetwork, the shown object tagged "Player").
    std::vector<SceneObject*> Points;
    RoadNetwork* Network = nullptr;
    SceneObject* Traveller = nullptr;
    float arriveRadius = 8;
    float rerouteDistance = 35;

    // Guides to destination point n; a number without a point is logged and guidance stops.
    void guideTo(int n);
    // Point n is at `position` from now on (a re-plan if it is being guided to).
    void setDestination(int n, Vec3 position);
    void stop();

    bool guiding() const { return target_ >= 0; }
    // The point being guided to, or -1.
    int destinationIndex() const { return target_; }
    // The route's waypoints: road nodes, then the destination. Empty when not guiding.
    const std::vector<Vec3>& route() const { return route_; }
    // Where to head now; nothing when not guiding.
    std::optional<Vec3> nextWaypoint() const;
    size_t nextWaypointIndex() const { return next_; }
    // Along the route from the traveller, in metres; 0 when not guiding.
    float remainingMetres() const { return remaining_; }
    // Who is guided, whether or not a destination is: nullptr when nobody is shown.
    SceneObject* traveller();

protected:
    void update() override;

private:
    RoadNetwork* network();
    Vec3 destination() const;
    void plan(Vec3 from);
    void follow(Vec3 at);

    int target_ = -1;
    std::vector<std::optional<Vec3>> moved_;
    std::vector<int> path_;
    std::vector<Vec3> route_;
    // Metres from each waypoint to the destination along the route.
    std::vector<float> after_;
    size_t next_ = 0;
    Vec3 segmentStart_;
    float remaining_ = 0;
    bool replan_ = false;
    double lastPlan_ = -1e9;
    RoadNetwork* network_ = nullptr;
};

}  // namespace rs
