// Driver: drives the vehicle through the driving panel's controls as a player would: follows a
// route in the lane on the right, turns round where the route starts behind it, stops and holds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/HeldControl.h"
#include "app/autoplay/RouteFollower.h"
#include "app/autoplay/RoutePlanner.h"
#include "app/autoplay/TurnRound.h"
#include "platform/core/Types.h"

namespace rs {

class ComponentRegistry;
class Controls;
class SceneObject;
class VehicleController;

class Driver {
public:
    // The city's streets, kerb to kerb.
    static constexpr float streetHalfWidth = 5;

    // `panel`: the driving panel, whose pedals, wheel buttons, gear buttons and engine button are
    // found by what they do; `streets` the city's (none: the vehicle turns round on a street as
    // wide as the city's, laid the way the route leads); `say` hears one line for each manoeuvre.
    Driver(Controls& controls, const ComponentRegistry& registry, const SceneObject& panel,
           VehicleController& car, const RoutePlanner* streets, float cruiseKmh,
           std::function<void(const std::string&)> say);

    // A route to follow: the guide's waypoints along the road centre lines, ending at
    // `destination`, which lies in the lane the vehicle arrives in.
    void setRoute(const std::vector<Vec3>& route, Vec3 destination);
    // One frame along the route, `dt` seconds after the last; true once the vehicle stands at its
    // end. It starts the engine first where it is off.
    bool drive(float dt);
    // A path laid out already (RouteFollower::setPath), never turned round for.
    void setPath(std::vector<Vec3> path);
    // The lane path a route would be followed on.
    std::vector<Vec3> lanePath(const std::vector<Vec3>& route, Vec3 destination) const {
        return follower_.lanePath(route, destination);
    }
    bool turningRound() const { return turn_.has_value(); }
    // The cruising speed of the routes set from now on.
    void setCruise(float kmh) { follower_.setCruise(kmh); }

    // One frame of backing up at walking pace along the line through `stop` that the vehicle
    // faces along as `heading`, its rear axle kept on the line; true once its centre stands at
    // `stop` (or beyond).
    bool backTo(Vec3 stop, Vec3 heading);
    // Metres of the route still ahead.
    float remaining() const { return follower_.remaining(); }

    // Brakes to a stand, then holds the vehicle there on the handbrake.
    void hold();
    // Lets go of every control.
    void letGo();

    VehicleController& car() { return car_; }

private:
    // The pedals and wheel for a demand, in the gear it asks for; a change of direction waits
    // for the vehicle to stand.
    void apply(const DriveDemand& demand);
    bool shift(bool reverse);
    void steer(float share);
    TurnRound::Street streetAt(Vec3 position, Vec3 lead) const;
    TurnRound::Body body() const;

    Controls& controls_;
    VehicleController& car_;
    const RoutePlanner* streets_;
    std::function<void(const std::string&)> say_;
    RouteFollower follower_;
    std::optional<TurnRound> turn_;

    HeldControl gas_, brake_, handbrake_, left_, right_;
    std::string gearUp_, gearDown_, startEngine_;
};

}  // namespace rs
