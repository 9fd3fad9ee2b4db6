// Mission flow: the park button, mission end, fees and unlocking, the count-up, chaining the next
// mission, the trailer's two parks, and the advert buttons without an advert controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "tests/driving/MissionHarness.h"

namespace rs::test {
namespace {

using Saved = std::vector<PrefEntry>;

// One row: the saved mission and unlock level, then the fee and unlock level expected after the
// mission ends.
struct Completion {
    int mission;
    int unlockedBefore;
    int fee;
    int unlockedAfter;
};

TEST(MissionEnd, PaysTheFeeBeforeTheCountUpAndUnlocksOnlyTheNextMission) {
    // The fee is 300 times the mission number plus one: mission 9 pays 3000, mission 24 pays 7500.
    // The last two rows are the edges of unlocking: mission 24 has no successor, so 24 stays, and
    // replaying mission 2 with 4 unlocked must not lower the level.
    const std::vector<Completion> rows = {
        {0, 0, 300, 1}, {9, 9, 3000, 10}, {24, 24, 7500, 24}, {3, 3, 1200, 4}, {2, 4, 900, 4}};
    for (const Completion& row : rows) {
        SCOPED_TRACE("mission " + std::to_string(row.mission));
        // Each row gets its own harness, because a mission pays once per activation. HangiOdul is
        // saved as 1 so that finding 0 later proves it was reset.
        MissionHarness h(Saved{{std::string(keys::SeciliGorev), row.mission},
                               {std::string(keys::KilitliGorev), row.unlockedBefore},
                               {std::string(keys::Para), 5000},
                               {std::string(keys::HangiOdul), 1}});
        h.start();
        // No frame runs between this call and the checks, so they see what the call does at once:
        // the money is already stored while the count-up has not begun.
        h.gm->LevelSonuKapatici();

        EXPECT_EQ(h.money(), 5000 + row.fee);
        EXPECT_EQ(h.prefs().getInt(keys::UcretTam), row.fee);
        EXPECT_EQ(h.prefs().getInt(keys::KilitliGorev), row.unlockedAfter);
        EXPECT_EQ(h.prefs().getInt(keys::HangiOdul), 0);
        // Still the balance from before the fee; the count-up brings the label up to date later.
        EXPECT_EQ(h.gm->TParatext->text, "5,000");
        EXPECT_EQ(h.gm->FParaText->text, "");
        EXPECT_TRUE(h.shown("Canvas/FinishPanel"));
        EXPECT_FALSE(h.shown("Canvas/SurusPanel"));
        EXPECT_FALSE(h.shown("Canvas/PauseBtn"));
        EXPECT_FALSE(h.gm->targeticon->enabled());
        EXPECT_FALSE(h.guide().guiding());
        EXPECT_EQ(h.adverts().banners, 1);
        EXPECT_EQ(h.played().back(), "clip3");
    }
}

// After the 0.8 s wait the counter shows 10 more each frame: 30 frames for mission 0's 300; the
// bonus button waits for the count-up, whose last step writes the labels it would rewrite.
TEST(MissionEnd, CountsTheFeeUpTenAFrameAndThenFreesTheBonusButton) {
    // No mission is saved, so mission 0 is played, with its fee of 300.
    MissionHarness h(Saved{{std::string(keys::Para), 5000}});
    h.start();
    // build() makes no bonus button, so the test hangs one under the finish panel and assigns it
    // before the mission ends.
    SceneObject& button = h.gm->FinishPanel->addChild("Odul");
    h.gm->OdulBtn = &button.addComponent<Button>();
    h.gm->LevelSonuKapatici();
    EXPECT_FALSE(h.gm->OdulBtn->interactable);

    // Runs 48 frames, which covers the wait before the first ten is shown.
    h.seconds(0.8);
    std::vector<std::string> shown;
    // Forty frames leave ten to spare over the thirty the count needs. Only changes of the text
    // are collected, so frames before or after the count add no repeats.
    for (int frame = 0; frame < 40; ++frame) {
        h.step();
        if (shown.empty() || shown.back() != h.gm->FParaText->text) {
            shown.push_back(h.gm->FParaText->text);
        }
        // Thirty steps cannot be over before the thirtieth frame of this loop, so the button must
        // stay locked for indices 0 to 28 whichever frame the count starts on.
        if (frame < 29) {
            EXPECT_FALSE(h.gm->OdulBtn->interactable);
        }
    }
    // The list may begin with the empty text from before the count, so it is read from its end:
    // the last thirty entries run from "10" to "300".
    ASSERT_GE(shown.size(), 30u);
    EXPECT_EQ(shown[shown.size() - 30], "10");
    EXPECT_EQ(shown.back(), "300");
    EXPECT_EQ(h.gm->TParatext->text, "5,300");
    // The bonus label shows twice the fee: 2 x 300.
    EXPECT_EQ(h.gm->ReklamliOdulText->text, "600");
    EXPECT_TRUE(h.gm->OdulBtn->interactable);
}

// The panel goes at 0.5 s, inside the 0.8 s wait. The money is 100 + 300 because payment came
// first, while the labels keep their earlier texts. The 3 s that follow would have been enough for
// the wait and the whole count.
TEST(MissionEnd, HidingTheFinishPanelDuringTheWaitEndsTheCountUpWithTheFeePaid) {
    MissionHarness h(Saved{{std::string(keys::Para), 100}});
    h.start();
    h.gm->LevelSonuKapatici();
    h.seconds(0.5);
    h.gm->FinishPanel->setActive(false);
    h.seconds(3);

    EXPECT_EQ(h.money(), 400);
    EXPECT_EQ(h.gm->FParaText->text, "");
    EXPECT_EQ(h.gm->ReklamliOdulText->text, "");
    EXPECT_EQ(h.gm->TParatext->text, "100");
}

// Two completions in one activation (two due in one frame, a second checkpoint park) pay once.
TEST(MissionEnd, EndsAndPaysOncePerActivation) {
    // The second call must change nothing: 300 and not 600, one mission unlocked, one banner.
    MissionHarness h(Saved{{std::string(keys::Para), 0}});
    h.start();
    h.gm->LevelSonuKapatici();
    h.gm->LevelSonuKapatici();
    h.seconds(2);
    EXPECT_EQ(h.money(), 300);
    EXPECT_EQ(h.prefs().getInt(keys::KilitliGorev), 1);
    EXPECT_EQ(h.adverts().banners, 1);
}

// A fee still counting when the next mission ends gives the labels up to the new count-up.
TEST(MissionEnd, ANewCountUpTakesTheLabelsOverFromTheOneStillCounting) {
    // Mission 23 pays 7200, which takes 720 frames, or 12 s, to count. At 1.5 s the counter is
    // still in the hundreds, so the next mission really does end during the first count.
    MissionHarness h(Saved{{std::string(keys::SeciliGorev), 23}, {std::string(keys::Para), 0}});
    h.start();
    h.gm->LevelSonuKapatici();
    h.seconds(1.5);
    h.gm->FinishPanel->setActive(false);
    h.gm->NextLevel();
    h.gm->LevelSonuKapatici();
    // Long enough for the second count: 0.8 s of waiting and 750 frames, together about 13.3 s. If
    // the first count were still writing, the labels would not settle on the second mission's
    // values.
    h.seconds(20);

    EXPECT_EQ(h.money(), 7200 + 7500);
    EXPECT_EQ(h.gm->FParaText->text, "7,500");
    EXPECT_EQ(h.gm->TParatext->text, "14,700");
    EXPECT_EQ(h.gm->ReklamliOdulText->text, "15,000");
}

TEST(NextLevel, AfterMissionTwentyThreeGoesOnWithTwentyFourInTheSameScene) {
    MissionHarness h(Saved{{std::string(keys::SeciliGorev), 23}});
    h.start();
    // Kept so that the address can be compared later: the same address means no other scene took
    // over.
    Scene* scene = &h.scene();
    // Parking and opening the task changes the cameras, the panels and the park button. The checks
    // below show that NextLevel puts them back for mission 24.
    h.parkAndPress();
    h.gm->LevelSonuKapatici();
    // In the same scene the vehicle goes on from where it stands; it is not taken to mission 24's
    // start at x 480.
    Vec3 where = h.vehicle(0).worldPosition();
    h.gm->NextLevel();
    h.step();

    EXPECT_EQ(h.prefs().getInt(keys::SeciliGorev), 24);
    EXPECT_EQ(&h.scene(), scene);
    EXPECT_EQ(h.shownMissions(), std::vector<int>{24});
    EXPECT_EQ(h.gm->gorevManager, &h.manager(24));
    EXPECT_EQ(h.guide().destinationIndex(), 24);
    EXPECT_TRUE(h.gm->targeticon->enabled());
    EXPECT_FALSE(h.shown("Canvas/ParkEt"));
    EXPECT_TRUE(h.shown("Canvas/SurusPanel"));
    EXPECT_TRUE(h.shown("Canvas/PauseBtn"));
    EXPECT_FALSE(h.shown("GorevCam"));
    EXPECT_TRUE(h.gm->MainCam->enabled());
    EXPECT_EQ(h.body(0).constraints(), RigidBody::Constraints::None);
    EXPECT_NEAR(h.vehicle(0).worldPosition().x, where.x, 0.1);
}

TEST(NextLevel, AfterMissionTwentyFourPicksOneOfTheFirstTwentyFourInAFreshScene) {
    MissionHarness h(Saved{{std::string(keys::SeciliGorev), 24}});
    // Makes frames wait for the scene load, so the three steps below are enough to be in the new
    // scene.
    h.engine.runtime.setFramesWaitForLoads(true);
    // The expected pick is the first draw of a generator seeded with 42, so this holds only while
    // nothing else draws from the runtime's generator before NextLevel.
    h.engine.runtime.random().reseed(42);
    h.start();
    Scene* scene = &h.scene();
    h.gm->LevelSonuKapatici();
    h.gm->NextLevel();
    int picked = h.prefs().getInt(keys::SeciliGorev);
    h.steps(3);

    EXPECT_EQ(picked, Random(42).range(0, 23));
    // The old pointer is only compared here and not dereferenced, since its scene has been
    // replaced.
    EXPECT_NE(&h.scene(), scene);
    // The helpers below go through gm, which must point into the new scene first.
    h.gm = h.scene().findObjectOfType<GameManager>();
    EXPECT_EQ(h.shownMissions(), std::vector<int>{picked});
    EXPECT_NEAR(h.vehicle(0).worldPosition().x, startPoint(picked).x, 0.05);
    EXPECT_EQ(h.engine.runtime.timeScale(), 1.0f);
}

// The second press comes while the first task is still open, and a single panel copy shows that it
// was ignored. A later press, after the task is done, must neither reopen the panel nor pay a
// second time.
TEST(ParkButton, ARepairMissionOpensItsTaskOncePerActivation) {
    MissionHarness h;
    h.start();
    h.parkAndPress();
    h.gm->ParkEtButton();
    h.step();

    ASSERT_EQ(h.gm->GorevPanelKonum->children().size(), 1u);
    EXPECT_EQ(h.manager(0).KlonGPanel, h.openPanel());
    EXPECT_EQ(h.gm->GorevYazi->getComponent<Text>()->text, "Fill vehicle battery!");
    EXPECT_TRUE(h.shown("Canvas/GorevYazi"));
    EXPECT_FALSE(h.shown("Canvas/SurusPanel"));
    EXPECT_FALSE(h.gm->MainCam->enabled());
    EXPECT_TRUE(h.shown("GorevCam"));
    EXPECT_EQ(h.gm->GorevCam->worldPosition(), h.manager(0).CamKonum->worldPosition());
    EXPECT_FALSE(h.prop(0, 0).activeSelf());
    EXPECT_TRUE(h.prop(0, 1).activeSelf());
    EXPECT_FALSE(h.prop(0, 2).activeSelf());

    // Connecting both cables completes the battery task; 1.5 s later its panel copy is gone.
    h.task().CableBool(0);
    h.task().CableBool(1);
    h.seconds(1.5);
    EXPECT_EQ(h.openPanel(), nullptr);
    h.parkAndPress();
    h.seconds(2);
    EXPECT_EQ(h.openPanel(), nullptr);
    // One fee for mission 0, although the button was pressed three times in this activation.
    EXPECT_EQ(h.money(), 300);
    h.seconds(3);
    EXPECT_FALSE(h.shown("Canvas/GorevYazi"));
}

// Missions 1 to 3 have the kind of the same number, so the row's mission number also names the
// panel expected to open.
TEST(ParkButton, OpensTheTaskPanelOfEachRepairKindAndSwitchesItsProps) {
    struct Row {
        int mission;
        std::string message;
        std::vector<bool> propsShown;
    };
    const std::vector<Row> rows = {{1, "Change tires!", {true, true, false, true}},
                                   {2, "Tow the vehicle!", {true, true, false, true}},
                                   {3, "Refuel the vehicle!", {false, true, true, true}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        MissionHarness h(Saved{{std::string(keys::SeciliGorev), row.mission}});
        h.start();
        h.parkAndPress();
        ASSERT_NE(h.openPanel(), nullptr);
        EXPECT_EQ(h.openPanel()->name(), "Panel" + std::to_string(row.mission));
        EXPECT_EQ(h.gm->GorevYazi->getComponent<Text>()->text, row.message);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(h.prop(row.mission, i).activeSelf(), row.propsShown[i]) << "prop " << i;
        }
    }
}

// The truck stands at z 8 and its hook at -8 from it, so the hook begins right at the car. Hanging
// the car on it must therefore leave the car's world z unchanged, which the last check confirms.
TEST(ParkButton, TowMissionHangsTheCarOnTheTrucksHookPoint) {
    MissionHarness h(Saved{{std::string(keys::SeciliGorev), 2}});
    h.start();
    Vec3 car = h.prop(2, 0).worldPosition();
    h.parkAndPress();

    SceneObject& hook = *h.prop(2, 1).children().front();
    EXPECT_EQ(h.prop(2, 0).parent(), &hook);
    EXPECT_FALSE(h.prop(2, 0).children().front()->activeSelf());
    EXPECT_NEAR(h.prop(2, 0).worldPosition().z, car.z, 1e-4);
}

TEST(ParkButton, AKindOutsideTheFiveOnlyPlaysTheParkSound) {
    MissionHarness h;
    h.start();
    // Replaces the kind after the scene has started and before the press, so the press is what
    // meets the value 7. The two seconds afterwards would be enough for a mission end to pay, and
    // the money stays 0.
    h.manager(0).HangiPanel = static_cast<Kind>(7);
    h.parkAndPress();
    h.seconds(2);
    EXPECT_EQ(h.openPanel(), nullptr);
    EXPECT_EQ(h.played().back(), "clip10");
    EXPECT_EQ(h.money(), 0);
}

// Mission 4 is the first of the trailer kind. The scene is started in the constructor, so each
// test begins with the mission running and no money.
class TrailerMission : public testing::Test {
protected:
    TrailerMission() : h(Saved{{std::string(keys::SeciliGorev), 4}, {std::string(keys::Para), 0}}) {
        h.start();
    }
    GorevManager& manager() { return h.manager(4); }
    MissionHarness h;
};

TEST_F(TrailerMission, TheFirstParkSendsThePlayerOnToTheCheckpoint) {
    EXPECT_EQ(h.gm->truckTrailer,
              h.at("Missions/Mission4/Trailer").getComponent<TrailerCoupling>());
    h.parkAndPress();
    h.steps(5);

    EXPECT_TRUE(manager().SonrakiCP->activeSelf());
    // The destination index stays at 4 while the route's last point becomes the checkpoint, so
    // both are checked: the index alone would not show the change.
    EXPECT_EQ(h.guide().destinationIndex(), 4);
    EXPECT_EQ(h.guide().route().back(), manager().SonrakiCP->worldPosition());
    // Parking held the vehicle; it must be free again for the drive to the checkpoint.
    EXPECT_EQ(h.body(0).constraints(), RigidBody::Constraints::None);
    EXPECT_TRUE(h.shown("Canvas/StopE"));
    EXPECT_EQ(h.gm->GorevYazi->getComponent<Text>()->text, "Take car trailer!");
    EXPECT_EQ(h.openPanel(), nullptr);
    EXPECT_TRUE(h.gm->MainCam->enabled());
    std::vector<bool> props;
    for (int i = 0; i < 4; ++i) {
        props.push_back(h.prop(4, i).activeSelf());
    }
    EXPECT_EQ(props, (std::vector<bool>{false, true, false, true}));
}

// The visible release button stands for a hitched trailer, so the test shows it by hand and needs
// no real coupling. The first park reveals the checkpoint, the second one delivers and pays 5 x
// 300.
TEST_F(TrailerMission, ParkingAtTheCheckpointWithTheReleaseButtonShownDelivers) {
    h.parkAndPress();
    h.gm->DorseBtn->setActive(true);
    h.parkAndPress();
    h.seconds(1);
    EXPECT_TRUE(h.shown("Canvas/FinishPanel"));
    EXPECT_EQ(h.money(), 1500);

    h.gm->NextLevel();
    EXPECT_FALSE(h.gm->DorseBtn->activeSelf());
    EXPECT_EQ(h.prefs().getInt(keys::SeciliGorev), 5);
}

// Same two parks as in a delivery but with the release button hidden: the mission is lost, nothing
// is paid or unlocked, and mission 4 stays the current one.
TEST_F(TrailerMission, ParkingAtTheCheckpointWithoutATrailerFails) {
    h.parkAndPress();
    h.parkAndPress();
    h.seconds(1);
    EXPECT_TRUE(h.shown("Canvas/GameOverPanel"));
    EXPECT_FALSE(h.shown("Canvas/FinishPanel"));
    EXPECT_EQ(h.money(), 0);
    EXPECT_EQ(h.prefs().getInt(keys::KilitliGorev), 0);
    EXPECT_EQ(h.gm->gorevManager, &manager());
}

// The park button is still up at the pick-up: a second press there, with no trailer hitched,
// finds the checkpoint already shown.
TEST_F(TrailerMission, ASecondPressAtThePickUpFails) {
    // Here the button is pressed again without parking again, and the panel is checked with no
    // frame in between, so the failure must come from the press itself.
    h.parkAndPress();
    h.step();
    h.gm->ParkEtButton();
    EXPECT_TRUE(h.shown("Canvas/GameOverPanel"));
    EXPECT_EQ(h.money(), 0);
}

TEST(AdvertButtons, ARewardedAdvertButtonAnswersOnlyWithAnAdvertController) {
    // Offers an operation with the advert's name on a component of its own, so the offer button
    // has the same call to make whether or not the scene has an advert controller.
    struct StandIn : Component {
        static void describe(Describe<StandIn>& d) {
            d.op("ShowRewardedAd", &StandIn::ShowRewardedAd);
        }
        void ShowRewardedAd() { ++shown; }
        int shown = 0;
    };
    for (bool withAdverts : {false, true}) {
        SCOPED_TRACE(withAdverts ? "with adverts" : "without");
        MissionHarness h;
        // Must come before start(), because the hook below looks the operation up in the registry
        // while the scene is being built.
        h.engine.registry.add<StandIn>("StandIn");
        h.withAdverts = withAdverts;
        Button* offer = nullptr;
        Button* other = nullptr;
        // Keeps the mission builder, which the assignment below would otherwise drop; the new hook
        // calls it first.
        auto missions = h.addToScene;
        h.addToScene = [&](Scene& s, GameManager& g) {
            missions(s, g);
            auto& standIn = s.addObject("StandIn").addComponent<StandIn>();
            SceneObject& panel = s.find("Canvas")->addChild("OfferPanel");
            // The panel is hidden while the scene starts, so the checks also cover buttons that
            // are not visible at that moment.
            panel.setActive(false);
            offer = &panel.addChild("Offer").addComponent<Button>();
            ActionCall call;
            call.component = &standIn;
            call.op = h.engine.registry.find("StandIn")->op("ShowRewardedAd");
            offer->onClick.add(call);
            // A button with no advert call, which must stay usable in both runs.
            other = &panel.addChild("Resume").addComponent<Button>();
        };
        h.start();
        EXPECT_EQ(offer->interactable, withAdverts);
        EXPECT_TRUE(other->interactable);
        // The panel is shown before the click, so a refused click comes from the button's own
        // state and not from a hidden parent.
        offer->object().parent()->setActive(true);
        EXPECT_EQ(offer->click(), withAdverts);
    }
}

}  // namespace
}  // namespace rs::test
