// Fuel station: fuel per physics step while the vehicle stands in the pump volume, the charge on
// leaving, the offer without money and the clean-ups, on real trigger contacts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driving/BenzinManager.h"
#include "state/Keys.h"
#include "tests/driving/DrivingHarness.h"

namespace rs::test {
namespace {

using Saved = std::vector<PrefEntry>;

constexpr Vec3 pump{0, 1, 20};
constexpr Vec3 away{0, 1, -20};

class FuelStation : public testing::Test {
protected:
    void start(int money, float fuel) {
        h = std::make_unique<DrivingHarness>(Saved{{std::string(keys::Para), money}});
        h->addToScene = [](Scene& s, GameManager&) {
            SceneObject& station = s.addObject("Station");
            station.setLocalPosition(pump);
            station.addComponent<TriggerVolume>().size = {6, 3, 8};
            station.addComponent<BenzinManager>();
        };
        h->start();
        h->gm->BenzinCircle->setFillAmount(fuel);
        // Held where it is put, so it stands at 0 km/h from the first step inside.
        h->body(0).setConstraints(RigidBody::Constraints::FreezeAll);
    }
    void driveIn() {
        h->body(0).moveTo(pump, {});
        h->physicsStep();
    }
    void stay(int physicsSteps) {
        for (int i = 0; i < physicsSteps; ++i) {
            h->physicsStep();
        }
    }
    void leave() {
        h->body(0).moveTo(away, {});
        h->physicsStep();
    }
    int money() { return h->prefs().getInt(keys::Para); }
    float fuel() { return h->gm->BenzinCircle->fillAmount(); }
    BenzinManager& station() { return *h->at("Station").getComponent<BenzinManager>(); }

    std::unique_ptr<DrivingHarness> h;
};

// The visit's fuel whose cost in single precision is exactly `cost`, to test the rounding (no
// fuel amount costs exactly 2.5 in single precision, so the halves tested are others).
float fuelCosting(float cost) {
    float odeme = cost / 150.0f;
    for (float candidate : {odeme, std::nextafter(odeme, 1.0f), std::nextafter(odeme, 0.0f)}) {
        if (candidate * 150.0f == cost) {
            return candidate;
        }
    }
    return -1;
}

TEST_F(FuelStation, CostRoundsHalvesToEven) {
    start(1000, 0.5f);
    struct Row {
        float unrounded;
        int cost;
    };
    for (Row row : {Row{0.5f, 0}, Row{1.5f, 2}, Row{3.5f, 4}, Row{4.5f, 4}, Row{12.5f, 12},
                    Row{150, 150}, Row{2.6f, 3}}) {
        float odeme = fuelCosting(row.unrounded);
        ASSERT_GE(odeme, 0) << row.unrounded;
        station().odeme = odeme;
        EXPECT_EQ(station().maliyet(), row.cost) << row.unrounded;
    }
}

TEST_F(FuelStation, StandingVehicleFillsToJustAboveNinetyPercentAndPaysOnLeaving) {
    start(1000, 0.1999f);
    h->gm->BenzinCircle->color = lowFuelColor;
    driveIn();
    EXPECT_TRUE(h->shown("Canvas/ParaPanel"));
    stay(1);
    EXPECT_EQ(h->gm->BenzinCircle->color, fullFuelColor);
    EXPECT_TRUE(h->gm->SesKaynagi->isPlaying());
    stay(800);
    EXPECT_GT(fuel(), 0.9f);
    EXPECT_LT(fuel(), 0.901f);
    EXPECT_EQ(money(), 1000);

    leave();
    EXPECT_EQ(money(), 895);
    EXPECT_EQ(h->gm->GiderText->text, "-105");
    EXPECT_EQ(h->gm->ParaText->text, "895");
    EXPECT_FALSE(h->gm->SesKaynagi->isPlaying());
}

TEST_F(FuelStation, OneUnitOfMoneyBuysFourStepsAndLeavesNothing) {
    start(1, 0.5f);
    driveIn();
    stay(10);
    EXPECT_NEAR(fuel(), 0.504f, 1e-5);
    leave();
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(h->gm->GiderText->text, "-1");
}

TEST_F(FuelStation, EnteringWithNoMoneyPausesAndOffersTheAdvert) {
    for (int para : {0, 1}) {
        SCOPED_TRACE("money " + std::to_string(para));
        start(para, 0.5f);
        driveIn();
        EXPECT_TRUE(h->shown("Canvas/ParaPanel"));
        EXPECT_EQ(h->shown("Canvas/ReklamPanel"), para == 0);
        EXPECT_EQ(h->engine.runtime.timeScale(), para == 0 ? 0.0f : 1.0f);
        EXPECT_EQ(h->prefs().getInt(keys::HangiOdul), para == 0 ? 1 : 0);
        EXPECT_EQ(h->adverts().banners, para == 0 ? 1 : 0);
    }
    EXPECT_EQ(h->gm->ParaText->text, "1");
}

TEST_F(FuelStation, LeavingClearsTheExpenseAfterThreeSecondsAndThePanelAfterFour) {
    start(1000, 0.5f);
    driveIn();
    stay(100);
    leave();
    EXPECT_EQ(h->gm->GiderText->text, "-15");
    h->steps(175);
    EXPECT_EQ(h->gm->GiderText->text, "-15");
    h->steps(10);
    EXPECT_EQ(h->gm->GiderText->text, "");
    EXPECT_TRUE(h->shown("Canvas/ParaPanel"));
    h->steps(60);
    EXPECT_FALSE(h->shown("Canvas/ParaPanel"));
    EXPECT_FALSE(h->shown("Canvas/ReklamPanel"));
}

// Each visit pays for its own fuel: the first visit's clean-up neither charges it again nor
// makes the second visit's fuel free.
TEST_F(FuelStation, ComingBackWithinThreeSecondsChargesEachVisitOnce) {
    start(1000, 0.3f);
    driveIn();
    stay(100);
    leave();
    EXPECT_EQ(money(), 985);
    h->steps(60);
    driveIn();
    stay(120);
    leave();
    EXPECT_EQ(money(), 967);
    EXPECT_EQ(h->gm->GiderText->text, "-18");
}

}  // namespace
}  // namespace rs::test
