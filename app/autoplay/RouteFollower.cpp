// Route follower: lane path from the route, speeds planned back from corners and the stop, pure
// pursuit.
#include "app/autoplay/RouteFollower.h"

#include <algorithm>
#include <cmath>

#include "app/autoplay/Flat.h"

namespace rs {

using namespace flat;

namespace {

// Points closer than this are one point.
constexpr float samePoint = 0.5f;
// Lane points this close to the destination are the step from the road into the slot; the
// lane path ends at the destination instead.
constexpr float destinationReach = 6.0f;
// Below this the vehicle counts as at the end of the path.
constexpr float arrived = 0.3f;
// A corner still limits the speed this far past its point, while the vehicle is still turning.
constexpr float cornerExit = 10.0f;
// Projection looks this far beyond the last position, so a route that crosses itself is driven
// in order.
constexpr float projectionWindow = 40.0f;
// Seconds of travel ahead at which the speed plan is read.
constexpr float anticipation = 0.5f;

}  // namespace

void RouteFollower::setRoute(const std::vector<Vec3>& polyline, Vec3 destination) {
    setPath(lanePath(polyline, destination));
}

std::vector<Vec3> RouteFollower::lanePath(const std::vector<Vec3>& polyline,
                                          Vec3 destination) const {
    std::vector<Vec3> centre;
    for (const Vec3& p : polyline) {
        if (centre.empty() || length(between(centre.back(), p)) >= samePoint) {
            centre.push_back(p);
        }
    }
    while (!centre.empty() && length(between(centre.back(), destination)) < samePoint) {
        centre.pop_back();
    }

    std::vector<Vec3> path;
    const float offset = settings_.laneOffset;
    for (std::size_t i = 0; i < centre.size(); ++i) {
        Flat in = i > 0 ? unit(between(centre[i - 1], centre[i])) : Flat{0, 0};
        Flat out = i + 1 < centre.size() ? unit(between(centre[i], centre[i + 1])) : in;
        if (i == 0) {
            in = out;
        }
        Flat rIn = rightOf(in), rOut = rightOf(out);
        float bend = 1 + dot(in, out);
        if (bend < 0.2f) {
            // Turning back on itself: the miter would reach far out, so go round the end.
            path.push_back(shifted(centre[i], {rIn.x * offset, rIn.z * offset}));
            path.push_back(shifted(centre[i], {rOut.x * offset, rOut.z * offset}));
        } else {
            float k = offset / bend;
            path.push_back(shifted(centre[i], {(rIn.x + rOut.x) * k, (rIn.z + rOut.z) * k}));
        }
    }
    while (!path.empty() && length(between(path.back(), destination)) < destinationReach) {
        path.pop_back();
    }
    path.push_back(destination);
    return path;
}

void RouteFollower::setPath(std::vector<Vec3> path) {
    path_.clear();
    for (const Vec3& p : path) {
        if (path_.empty() || length(between(path_.back(), p)) >= samePoint) {
            path_.push_back(p);
        }
    }

    along_.assign(path_.size(), 0);
    cornerSpeed_.assign(path_.size(), settings_.cruiseKmh / kmhPerMs);
    for (std::size_t i = 1; i < path_.size(); ++i) {
        along_[i] = along_[i - 1] + length(between(path_[i - 1], path_[i]));
    }
    for (std::size_t i = 1; i + 1 < path_.size(); ++i) {
        float turn = std::acos(std::clamp(
            dot(unit(between(path_[i - 1], path_[i])), unit(between(path_[i], path_[i + 1]))),
            -1.0f, 1.0f));
        float halfTan = std::tan(std::min(turn, 3.0f) / 2);
        float radius = halfTan > 1e-4f ? settings_.cornerRadius / halfTan : 1e6f;
        float speed = std::sqrt(settings_.cornerGrip * radius);
        cornerSpeed_[i] = std::clamp(speed, settings_.slowestCornerKmh / kmhPerMs,
                                     settings_.cruiseKmh / kmhPerMs);
    }
    segment_ = 0;
    progress_ = 0;
    plannedKmh_ = 0;
}

float RouteFollower::remaining() const {
    return path_.empty() ? 0 : std::max(0.0f, along_.back() - progress_);
}

RouteFollower::Projection RouteFollower::nearest(Vec3 position) const {
    Flat p = of(position);
    float bestDistance = 1e30f;
    Projection best{segment_, progress_};
    for (std::size_t i = segment_; i + 1 < path_.size(); ++i) {
        if (along_[i] > progress_ + projectionWindow) {
            break;
        }
        Flat a = of(path_[i]);
        Flat ab = between(path_[i], path_[i + 1]);
        float len = length(ab);
        float t =
            len > 0 ? std::clamp(dot({p.x - a.x, p.z - a.z}, ab) / (len * len), 0.0f, 1.0f) : 0.0f;
        Flat closest{a.x + ab.x * t, a.z + ab.z * t};
        float d = length({p.x - closest.x, p.z - closest.z});
        if (d < bestDistance) {
            bestDistance = d;
            best = {i, along_[i] + len * t};
        }
    }
    return best;
}

void RouteFollower::project(Vec3 position) {
    Projection at = nearest(position);
    segment_ = at.segment;
    progress_ = std::max(progress_, at.along);
}

Vec3 RouteFollower::leadPoint(Vec3 position, float ahead) const {
    if (!hasRoute()) {
        return position;
    }
    return pointAt(nearest(position).along + ahead);
}

// Beyond the end the last leg is carried straight on, so the vehicle stays aimed along the slot.
Vec3 RouteFollower::pointAt(float distance) const {
    std::size_t i = segment_;
    while (i + 2 < path_.size() && along_[i + 1] < distance) {
        ++i;
    }
    Flat d = unit(between(path_[i], path_[i + 1]));
    float beyond = distance - along_[i];
    return shifted(path_[i], {d.x * beyond, d.z * beyond});
}

float RouteFollower::speedLimitAt(float distance) const {
    const float a2 = 2 * settings_.plannedBraking;
    float limit = std::sqrt(a2 * std::max(0.0f, along_.back() - distance));
    limit = std::min(limit, settings_.cruiseKmh / kmhPerMs);
    for (std::size_t i = segment_; i + 1 < path_.size(); ++i) {
        float ahead = along_[i] - distance;
        if (ahead < -cornerExit) {
            continue;
        }
        limit = std::min(limit,
                         std::sqrt(cornerSpeed_[i] * cornerSpeed_[i] + a2 * std::max(0.0f, ahead)));
    }
    return limit;
}

DriveDemand RouteFollower::drive(Vec3 position, Vec3 forward, float speedKmh) {
    DriveDemand demand;
    if (!hasRoute()) {
        demand.brake = 1;
        return demand;
    }
    project(position);
    float speed = speedKmh / kmhPerMs;
    Vec3 target =
        pointAt(progress_ + settings_.lookAheadMetres + settings_.lookAheadSeconds * speed);

    Flat heading = unit(of(forward));
    Flat toTarget = between(position, target);
    float reach = std::max(length(toTarget), 1.0f);
    Flat aim = unit(toTarget);
    float alpha = std::atan2(heading.z * aim.x - heading.x * aim.z, dot(heading, aim));
    float curvature = 2 * std::sin(alpha) / reach;
    float wheel = std::atan(curvature * settings_.wheelbase);
    demand.steer = std::clamp(wheel / (settings_.maxSteerDegrees * degrees), -1.0f, 1.0f);

    // The plan is read a little ahead, so the pedals lead the braking curve instead of lagging it.
    float planned = speedLimitAt(progress_ + speed * anticipation);
    // Facing away from where the path goes: creep round at the slowest corner speed.
    if (std::abs(alpha) > 80 * degrees) {
        planned = std::min(planned, settings_.slowestCornerKmh / kmhPerMs);
    }
    plannedKmh_ = planned * kmhPerMs;
    if (remaining() < arrived) {
        demand.brake = 1;
        return demand;
    }
    float error = plannedKmh_ - speedKmh;
    demand.throttle = std::clamp(error / 6.0f, 0.0f, 1.0f);
    demand.brake = std::clamp((-error - 1.0f) / 4.0f, 0.0f, 1.0f);
    return demand;
}

}  // namespace rs
