// The bot in the city with a low tank: it turns off to the fuel station on its way, stands at the
// pump until the gauge passes 0.9, pays as it leaves and completes the mission.
#include "app/autoplay/CityPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/autoplay/Autoplay.h"
#include "platform/ui/Widgets.h"
#include "state/Keys.h"
#include "tests/app/CityScene.h"

namespace rs {
namespace {

bool has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

// Mission 0 starts at the depot on the first street, whose fuel station lies on its way.
TEST(CityPlayerTest, ALowTankIsFilledAtTheStationOnTheWayAndPaidForOnLeaving) {
    test::CityScene city({{std::string(keys::ilkkit), 1}, {std::string(keys::Para), 5000}});
    ASSERT_NE(city.manager, nullptr);
    city.manager->BenzinCircle->setFillAmount(0.25f);
    std::ostringstream out;
    EXPECT_EQ(runAutoplay(city.game, {1, 0}, out), 0) << out.str();
    std::string run = out.str();
    EXPECT_TRUE(has(run, "mission 0: drives to the fuel station with the gauge at 0.25\n")) << run;
    EXPECT_TRUE(has(run, "mission 0: stops at the pump\n")) << run;
    EXPECT_TRUE(has(run, "mission 0: fills up to 0.90\n")) << run;
    EXPECT_TRUE(has(run, "mission 0 (battery) complete after ")) << run;
    // From just under 0.25 to just over 0.9 is about 0.65 of a tank at 150 a tank.
    int paid = 5000 + 300 - city.game.prefs().getInt(keys::Para);
    EXPECT_NEAR(paid, 98, 1);
    EXPECT_GT(city.manager->BenzinCircle->fillAmount(), 0.89f);
}

TEST(CityPlayerTest, WithNoMoneyForFuelItLeavesTheStationsOfferAndDrivesOn) {
    test::CityScene city({{std::string(keys::ilkkit), 1}, {std::string(keys::Para), 0}});
    ASSERT_NE(city.manager, nullptr);
    city.manager->BenzinCircle->setFillAmount(0.25f);
    std::ostringstream out;
    EXPECT_EQ(runAutoplay(city.game, {1, 0}, out), 0) << out.str();
    std::string run = out.str();
    EXPECT_TRUE(has(run, "mission 0: has no money for fuel; drives on\n")) << run;
    EXPECT_TRUE(has(run, "mission 0 (battery) complete after ")) << run;
    EXPECT_EQ(city.game.prefs().getInt(keys::Para), 300);
    EXPECT_EQ(city.game.prefs().getInt(keys::HangiOdul), 0);
}

}  // namespace
}  // namespace rs
