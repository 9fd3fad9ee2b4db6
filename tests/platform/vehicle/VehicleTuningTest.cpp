// Vehicle tuning: the garage's six vehicles accelerate, brake, corner and top out as their stat
// bars promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/BindingLoader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleTypes.h"
#include "tests/platform/vehicle/VehicleTrack.h"
#include "tests/support/CoreProbe.h"

namespace rs::test {
namespace {

// The garage's vehicles in their order, read from the content file as the game reads it, each
// tuning as a vehicle of a scene takes it: a VehicleController's "tuning" naming its entry.
std::vector<Garage> garage() {
    CoreHarness h;
    registerPhysicsTypes(h.engine.registry);
    registerVehicleTypes(h.engine.registry);
    h.start([](Scene&) {});
    std::string file = std::string(ROADSIDE_CONTENT_DIR) + "/vehicle-tuning.json";
    std::vector<std::string> errors;
    EXPECT_TRUE(h.engine.assets.loadRecords<VehicleSpec>(file, "vehicles", "tuning", errors))
        << errors.front();
    std::ifstream in(file);
    json content = json::parse(in);
    LoadContext ctx(h.scene(), h.engine.assets, h.engine.registry, file);
    const TypeInfo& vehicleType = *h.engine.registry.find("VehicleController");
    const TypeInfo& colliderType = *h.engine.registry.find("Collider");

    std::vector<Garage> vehicles;
    for (const json& entry : content.at("vehicles")) {
        VehicleController controller;
        Collider collider;
        loadBinding(*vehicleType.binding("tuning"), controller, {{"use", entry.at("name")}}, ctx);
        for (const char* field : {"size", "center"}) {
            loadBinding(*colliderType.binding(field), collider, entry.at("collider").at(field),
                        ctx);
        }
        const json& bars = entry.at("bars");
        vehicles.push_back({entry.at("name"), entry.at("van"), bars.at("topSpeed"),
                            bars.at("acceleration"), bars.at("handling"), collider.resolvedShape(),
                            controller.tuning});
    }
    EXPECT_TRUE(ctx.errors().empty()) << ctx.errors().front();
    EXPECT_EQ(vehicles.size(), 6u);
    return vehicles;
}

// Seconds from rest to 60 km/h at full throttle.
double zeroToSixty(Track& track, VehicleDynamics& v) {
    v.setInputs({.throttle = 1});
    return track.runUntil([&] { return v.speedKmh() >= 60; }, 30);
}

// Metres from 60 km/h to a stop at full brake.
float brakingDistance(Track& track, TestVehicle& car) {
    zeroToSixty(track, car.dynamics);
    Vec3 start = car.chassis.position();
    car.dynamics.setInputs({.brake = 1});
    track.runUntil([&] { return car.dynamics.forwardSpeedKmh() <= 0; }, 20);
    return horizontalDistance(start, car.chassis.position());
}

// Wherever one vehicle ranks above another by a bar (a van ranks below a pickup with the same
// bar), its figure must be at least as good.
void expectRankedByBar(const std::vector<Garage>& vehicles, float Garage::*bar,
                       const std::vector<double>& figure, bool higherIsBetter) {
    auto above = [&](const Garage& a, const Garage& b) {
        return a.*bar > b.*bar || (a.*bar == b.*bar && !a.van && b.van);
    };
    for (size_t a = 0; a < vehicles.size(); ++a) {
        for (size_t b = 0; b < vehicles.size(); ++b) {
            if (!above(vehicles[a], vehicles[b])) {
                continue;
            }
            EXPECT_TRUE(higherIsBetter ? figure[a] >= figure[b] : figure[a] <= figure[b])
                << vehicles[a].name << " (" << figure[a] << ") should beat " << vehicles[b].name
                << " (" << figure[b] << ")";
        }
    }
}

TEST(Tuning, PickupsReachSixtyInSixToNineSecondsAndEveryoneFollowsTheAccelerationBars) {
    std::vector<Garage> vehicles = garage();
    std::vector<double> times;
    for (const Garage& g : vehicles) {
        Track track;
        auto car = track.place(g.body, g.tuning);
        times.push_back(zeroToSixty(track, car->dynamics));
        if (!g.van) {
            EXPECT_GE(times.back(), 6.0) << g.name;
            EXPECT_LE(times.back(), 9.0) << g.name;
        } else {
            EXPECT_LE(times.back(), 11.0) << g.name;
        }
    }
    expectRankedByBar(vehicles, &Garage::accelerationBar, times, false);
}

TEST(Tuning, EveryVehicleStopsFromSixtyWithinTwentyFiveMetres) {
    for (const Garage& g : garage()) {
        Track track;
        auto car = track.place(g.body, g.tuning);
        float metres = brakingDistance(track, *car);
        EXPECT_LE(metres, 25.0f) << g.name;
        // Not a wall either: the tyres, not the brakes, set the limit.
        EXPECT_GE(metres, 12.0f) << g.name;
    }
}

// The figures the README gives for each vehicle, in the garage's order: 0-60 km/h in seconds,
// 60 km/h to a stop in metres, top speed in km/h.
struct Figures {
    const char* name;
    double zeroToSixty;
    double stop;
    double top;
};
constexpr Figures readme[] = {
    {"Light Pickup", 8.3, 17.3, 128},   {"Mini Van", 9.9, 19.7, 110},
    {"Service Pickup", 6.3, 17.3, 130}, {"Cyber Pickup", 7.0, 17.3, 155},
    {"Mers-d Van", 8.6, 19.7, 148},     {"Forb Van", 7.9, 19.7, 149},
};

TEST(Tuning, EveryVehicleMakesTheFiguresTheReadmeGives) {
    std::vector<Garage> vehicles = garage();
    ASSERT_EQ(vehicles.size(), std::size(readme));
    for (size_t v = 0; v < vehicles.size(); ++v) {
        const Garage& g = vehicles[v];
        const Figures& f = readme[v];
        ASSERT_EQ(g.name, f.name);
        Track accelerating;
        auto fromRest = accelerating.place(g.body, g.tuning);
        EXPECT_NEAR(zeroToSixty(accelerating, fromRest->dynamics), f.zeroToSixty, 0.05) << f.name;
        Track braking;
        auto stopping = braking.place(g.body, g.tuning);
        EXPECT_NEAR(brakingDistance(braking, *stopping), f.stop, 0.05) << f.name;
    }
}

TEST(Tuning, TopSpeedsAreTheReadmesAndFollowTheTopSpeedBars) {
    std::vector<Garage> vehicles = garage();
    std::vector<double> tops;
    for (size_t v = 0; v < vehicles.size(); ++v) {
        const Garage& g = vehicles[v];
        Track track;
        auto car = track.place(g.body, g.tuning);
        double top = 0;
        car->dynamics.setInputs({.throttle = 1});
        track.drive(90, [&] { top = std::max<double>(top, car->dynamics.speedKmh()); });
        EXPECT_NEAR(top, readme[v].top, 0.5) << g.name;
        tops.push_back(top);
    }
    expectRankedByBar(vehicles, &Garage::topSpeedBar, tops, true);
}

TEST(Tuning, VansAreHeavierThanPickups) {
    float heaviestPickup = 0, lightestVan = 1e9f;
    for (const Garage& g : garage()) {
        (g.van ? lightestVan : heaviestPickup) =
            g.van ? std::min(lightestVan, g.tuning.mass) : std::max(heaviestPickup, g.tuning.mass);
    }
    EXPECT_LT(heaviestPickup, lightestVan);
}

// Follows a circle of `radius` metres turning right at `kmh`, by pure pursuit; returns the worst
// body roll in degrees over the last laps and checks that speed and radius were held.
float worstRollInCorner(const Garage& g, float kmh, float radius) {
    Track track;
    auto car = track.place(g.body, g.tuning);
    VehicleDynamics& v = car->dynamics;
    Vec3 centre = car->chassis.position() + Vec3{radius, 0, 0};
    const float lookAhead = 6;
    float worstRoll = 0, worstRadiusError = 0, worstSpeedError = 0;
    double elapsed = 0;
    track.drive(30, [&] {
        Vec3 p = car->chassis.position();
        float angle = std::atan2(p.z - centre.z, p.x - centre.x) - lookAhead / radius;
        Vec3 target = centre + Vec3{radius * std::cos(angle), 0, radius * std::sin(angle)};
        Vec3 local = car->chassis.rotation().inverse().rotate(target - p);
        float alpha = std::atan2(local.x, local.z);
        float wheel = std::atan(2 * g.tuning.wheelbase * std::sin(alpha) / lookAhead);
        float speed = v.speedKmh();
        float lock = g.tuning.maxSteerAngle * 3.14159265f / 180 / (1 + speed / 3.6f / 20);
        v.setInputs({.throttle = std::clamp(0.3f * (kmh - speed), 0.0f, 1.0f),
                     .brake = std::clamp(0.3f * (speed - kmh - 1), 0.0f, 1.0f),
                     .steer = wheel / lock});
        elapsed += fixedStep;
        if (elapsed > 12) {
            Vec3 up = car->chassis.rotation().rotate({0, 1, 0});
            worstRoll = std::max(worstRoll, std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 57.3f);
            worstRadiusError =
                std::max(worstRadiusError, std::abs(horizontalDistance(p, centre) - radius));
            worstSpeedError = std::max(worstSpeedError, std::abs(speed - kmh));
        }
    });
    EXPECT_LT(worstRadiusError, 2.0f) << g.name;
    EXPECT_LT(worstSpeedError, 3.0f) << g.name;
    return worstRoll;
}

TEST(Tuning, NoVehicleRollsMoreThanOneAndAHalfDegreesInAThirtyKmhCornerOfFifteenMetres) {
    for (const Garage& g : garage()) {
        EXPECT_LT(worstRollInCorner(g, 30, 15), 1.5f) << g.name;
    }
}

}  // namespace
}  // namespace rs::test
