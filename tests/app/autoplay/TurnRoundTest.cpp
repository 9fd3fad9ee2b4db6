// Turning round on a street: U-turn where it is wide, three-point turn where it is narrow, never
// over a kerb, on a simple bicycle model that drives backwards too.
#include "app/autoplay/TurnRound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace rs {
namespace {

constexpr float pi = 3.14159265f;
constexpr float dt = 1.0f / 60;

// A kinematic bicycle about its rear axle, reporting its body centre: the wheel turns at most
// 160 degrees a second, its lock falls with speed as the vehicle package's does, and the
// gearbox takes the direction the demand asks for only at a standstill.
struct Bicycle {
    TurnRound::Body body;
    float x = 0, z = 0, yaw = 0, speed = 0, wheel = 0;  // yaw 0 faces +z, positive turns right
    bool reverse = false;

    Vec3 forward() const { return {std::sin(yaw), 0, std::cos(yaw)}; }
    Vec3 centre() const {
        return {x + std::sin(yaw) * body.wheelbase / 2, 0, z + std::cos(yaw) * body.wheelbase / 2};
    }
    void place(Vec3 centre, float heading) {
        yaw = heading;
        x = centre.x - std::sin(yaw) * body.wheelbase / 2;
        z = centre.z - std::cos(yaw) * body.wheelbase / 2;
    }
    void step(const DriveDemand& d) {
        if (std::abs(speed) < 0.05f) {
            reverse = d.reverse;
        }
        float lock = body.maxSteerDegrees * pi / 180 / (1 + std::abs(speed) / 20);
        float most = 160 * pi / 180 * dt;
        wheel += std::clamp(d.steer * lock - wheel, -most, most);
        float push = d.throttle * 3.0f * (reverse ? -1.0f : 1.0f);
        if (d.brake > 0) {
            float slow = d.brake * 7.0f * dt;
            speed = std::abs(speed) <= slow ? 0.0f : speed - std::copysign(slow, speed);
        } else {
            speed += push * dt;
        }
        yaw += speed * std::tan(wheel) / body.wheelbase * dt;
        x += std::sin(yaw) * speed * dt;
        z += std::cos(yaw) * speed * dt;
    }
    // The four corners' distances from the centre line of a street along `along` through
    // `centre`, the furthest of them.
    float widestOff(Vec3 centre, Vec3 along) const {
        Vec3 c = this->centre();
        float fx = std::sin(yaw), fz = std::cos(yaw);
        float nx = along.z, nz = -along.x;
        float worst = 0;
        for (float l : {-body.length / 2, body.length / 2}) {
            for (float w : {-body.width / 2, body.width / 2}) {
                float px = c.x + fx * l + fz * w, pz = c.z + fz * l - fx * w;
                worst = std::max(worst, std::abs((px - centre.x) * nx + (pz - centre.z) * nz));
            }
        }
        return worst;
    }
};

struct Case {
    const char* name;
    float halfWidth;
    // Across the street from its centre line, to the right of the street's way; and the heading
    // from the street's way, in degrees.
    float offRight;
    float headingDegrees;
    // The street's way: along +z, or along +x.
    bool alongX;
    TurnRound::Kind kind;
};

class TurnRoundOnAStreet : public ::testing::TestWithParam<Case> {};

TEST_P(TurnRoundOnAStreet, EndsFacingTheStreetsWayWithoutCrossingAKerb) {
    const Case& c = GetParam();
    Vec3 along = c.alongX ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    Vec3 centre{40, 0, -20};
    Vec3 right{along.z, 0, -along.x};
    float wayYaw = std::atan2(along.x, along.z);

    Bicycle car;
    car.place(centre + right * c.offRight, wayYaw + c.headingDegrees * pi / 180);
    TurnRound::Street street{centre, along, c.halfWidth};
    TurnRound turn(street, car.body, car.centre(), car.forward());
    EXPECT_EQ(turn.kind(), c.kind);

    float widest = 0;
    int frames = 0;
    for (; frames < 60 * 90 && !turn.done(); ++frames) {
        car.step(turn.drive(car.centre(), car.forward(), car.speed * 3.6f, dt));
        widest = std::max(widest, car.widestOff(centre, along));
    }
    ASSERT_TRUE(turn.done()) << "still turning after 90 s";
    float off = std::remainder(car.yaw - wayYaw, 2 * pi) * 180 / pi;
    EXPECT_LT(std::abs(off), 25.0f);
    EXPECT_LT(widest, c.halfWidth);
    if (c.kind == TurnRound::Kind::UTurn) {
        EXPECT_EQ(turn.reversals(), 0);
    } else {
        EXPECT_GE(turn.reversals(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streets, TurnRoundOnAStreet,
    ::testing::Values(
        // The city's streets, 10 m between the kerbs: no turning circle fits.
        Case{"RightLaneOfACityStreet", 5, -2.5f, 180, false, TurnRound::Kind::ThreePointTurn},
        Case{"SlotBesideTheKerb", 5, -3, 180, true, TurnRound::Kind::ThreePointTurn},
        Case{"AskewInTheOtherLane", 5, 2.5f, 150, false, TurnRound::Kind::ThreePointTurn},
        Case{"AskewTheOtherWay", 5, -2, -140, true, TurnRound::Kind::ThreePointTurn},
        // A square 24 m across takes a U-turn on full lock.
        Case{"WideSquare", 12, -3, 180, false, TurnRound::Kind::UTurn},
        Case{"WideSquareAlongX", 12, -3, 170, true, TurnRound::Kind::UTurn}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(TurnRoundTest, ARouteBehindIsOneLeadingMoreThanAQuarterTurnAndABitAway) {
    struct Lead {
        float degrees;
        bool behind;
    };
    for (Lead lead : {Lead{0, false}, Lead{90, false}, Lead{-100, false}, Lead{120, true},
                      Lead{-130, true}, Lead{180, true}}) {
        float a = lead.degrees * pi / 180;
        EXPECT_EQ(TurnRound::behind({0, 0, 1}, {std::sin(a), 0, std::cos(a)}), lead.behind)
            << lead.degrees;
    }
}

}  // namespace
}  // namespace rs
