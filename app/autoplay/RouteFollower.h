// Route follower: turns a route polyline into pedal and steering demands, as a careful driver
// would.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Types.h"

namespace rs {

// What the follower asks of the vehicle this frame. Steering is -1 (full left) to 1 (full
// right), a positive value turning a vehicle that faces +z towards +x.
// The pedals act in the gear's direction: with `reverse` the throttle drives backwards.
struct DriveDemand {
    float throttle = 0;
    float brake = 0;
    float steer = 0;
    bool reverse = false;
};

class RouteFollower {
public:
    struct Settings {
        // Distance from the road's centre line to the middle of the lane the follower keeps to.
        float laneOffset = 2.5f;
        float cruiseKmh = 50;
        // Slowest planned speed through a corner, for the sharpest turns.
        float slowestCornerKmh = 12;
        // Sideways grip the corner speeds are planned for, in m/s².
        float cornerGrip = 3.0f;
        // Radius a right-angle corner is driven at; gentler bends get a wider one.
        float cornerRadius = 7.0f;
        // Braking planned for ahead of corners and the stop, in m/s²; the vehicle can do more.
        float plannedBraking = 2.5f;
        // Pure-pursuit look-ahead: this many metres plus this many seconds of travel.
        float lookAheadMetres = 5.0f;
        float lookAheadSeconds = 0.6f;
        // Steering lock the demand is scaled against, and the distance between the axles.
        float maxSteerDegrees = 35;
        float wheelbase = 3.0f;
    };

    RouteFollower() = default;
    explicit RouteFollower(Settings settings) : settings_(settings) {}

    // A new route: the guide's polyline along the road centre lines, ending at `destination`,
    // which lies in the lane the follower arrives in. The path keeps to the lane on the right.
    void setRoute(const std::vector<Vec3>& polyline, Vec3 destination);
    // The lane path setRoute follows for a route.
    std::vector<Vec3> lanePath(const std::vector<Vec3>& polyline, Vec3 destination) const;
    // A path laid out already, in whatever lane it keeps; it ends where the vehicle stops.
    void setPath(std::vector<Vec3> path);
    bool hasRoute() const { return path_.size() >= 2; }
    // The cruising speed of the paths set from now on.
    void setCruise(float kmh) { settings_.cruiseKmh = kmh; }

    // The demand for a vehicle at `position` facing `forward` (any length) at `speedKmh`.
    // Progress along the path only moves forwards, so a loop in the route is driven in order.
    DriveDemand drive(Vec3 position, Vec3 forward, float speedKmh);

    // Where the path leads from `position`: its point `ahead` metres beyond the point nearest
    // to `position`, searched from where the vehicle last was on it.
    Vec3 leadPoint(Vec3 position, float ahead) const;

    // Path length still ahead of the vehicle's last projected position, in metres.
    float remaining() const;
    // The speed planned at the vehicle's last projected position, in km/h.
    float plannedKmh() const { return plannedKmh_; }
    // The lane path being followed (for tests and drawing).
    const std::vector<Vec3>& path() const { return path_; }

private:
    struct Projection {
        std::size_t segment;
        float along;
    };
    Projection nearest(Vec3 position) const;
    void project(Vec3 position);
    Vec3 pointAt(float distance) const;
    float speedLimitAt(float distance) const;

    Settings settings_;
    std::vector<Vec3> path_;
    // Distance along the path at each point, and the speed a corner at that point allows (m/s).
    std::vector<float> along_;
    std::vector<float> cornerSpeed_;
    // Segment the vehicle was last projected on, and how far along the path that was.
    std::size_t segment_ = 0;
    float progress_ = 0;
    float plannedKmh_ = 0;
};

}  // namespace rs
