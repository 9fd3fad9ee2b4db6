// The garage's play scripts in scripts/, run as a player's session through the controls only:
// purchases, a fitted exhaust in the city, an unpaid wrap, the plate, camber, the paint record.
#include <gtest/gtest.h>

#include <string>

#include "RoadsideRun.h"

namespace rs::test {
namespace {

// Runs the roadside program once per step of a session and compares the whole of what it prints,
// so a missing, extra or reordered line fails as well as a wrong value. The save carries over from
// one run to the next within a test, which is how money set beforehand reaches a script and how a
// second run stands for a restart. Tests prepare the save with the helpers, play a script, then
// read the output and at times the save.
class GarageScripts : public RoadsideRun<> {
protected:
    // A first launch that answered the consent form, then the money the script is to spend.
    void firstLaunchWith(int para) {
        answerConsent();
        // An ASSERT inside a helper leaves only the helper, so the test that called it goes on
        // after reporting the failure.
        ASSERT_EQ(roadside("prefs set Para int " + std::to_string(para)).exitCode, 0);
    }
    // Takes the script's bare name; the folder and the ".play" ending are added here.
    Outcome play(const std::string& script) {
        return roadside("play --headless --script " + std::string(ROADSIDE_SCRIPTS_DIR) + "/" +
                        script + ".play");
    }
};

TEST_F(GarageScripts, BuyingVehicleOneWithExactlyItsPriceLeavesNothing) {
    // The money equals the price, the edge case of a purchase: 10,000 - 10,000 must be accepted
    // and leave 0.
    firstLaunchWith(10000);
    Outcome run = play("buy-vehicle");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Canvas/VehicleInfo/AracFiyatText: 10,000\n"
              "Para: 0\n"
              "Arac1: 1\n"
              "Canvas/Header/ParaText: 0\n"
              "Canvas/AracAlCamPanel: shown\n"
              "Canvas/AracAlCamPanel: hidden\n");
}

TEST_F(GarageScripts, ExhaustThreeOfVehicleTwoIsFittedInTheGarageAndInTheCity) {
    // The exhaust costs 3,000, so the script spends the other 20,000 elsewhere, and Para must come
    // out at exactly 0. In "Egzoz23" and the value 23 the first digit is the vehicle and the
    // second the exhaust.
    firstLaunchWith(23000);
    Outcome run = play("fit-exhaust");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Canvas/VehicleInfo/AracFiyatText: 3,000\n"
              "Egzoz23: 1\n"
              "GecerliEgzoz: 23\n"
              "Para: 0\n"
              "Showroom/Vehicles/Vehicle2/Egzozlar/Egzoz3: shown\n"
              "Showroom/Vehicles/Vehicle2/Egzozlar/Egzoz0: hidden\n"
              "Arac2: shown\n"
              "Arac2/Egzozlar/Egzoz3: shown\n"
              "Arac2/Egzozlar/Egzoz0: hidden\n");
}

TEST_F(GarageScripts, AnUnpaidWrapIsGoneAfterBackAndAfterARestart) {
    answerConsent();
    // One text serves both launches. The session ends with the unpaid Wrap5 on the body, so the
    // second launch beginning with "Plain" is what shows that the preview did not last.
    const std::string session =
        "Showroom/Vehicles/Vehicle0/Kasa: Plain\n"
        "Showroom/Vehicles/Vehicle0/Kasa: Wrap5\n"
        "Canvas/VehicleInfo/AracFiyatText: 5.000\n"
        "Showroom/Vehicles/Vehicle0/Kasa: Plain\n"
        "KaplamaAl: 0\n"
        "Showroom/Vehicles/Vehicle0/Kasa: Wrap5\n";
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        Outcome run = play("wrap-preview");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, session);
    }
    // Both sessions leave 12 in the save, the same value the paint-record script prints for a
    // plain body.
    EXPECT_EQ(roadside("prefs get KayitKaplama").out, "12\n");
}

TEST_F(GarageScripts, ATypedPlateIsSavedAndShownInBothScenes) {
    answerConsent();
    Outcome run = play("plate");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "plaka: 34 ABC 12\n"
              "Showroom/Vehicles/Vehicle0/Plaka: 34 ABC 12\n"
              "Arac0/Plaka: 34 ABC 12\n");
}

TEST_F(GarageScripts, CamberSliderMovesAreSavedAndReappliedAfterARestart) {
    answerConsent();
    // The lines both runs share. The four numbers are the front pair and then the rear pair,
    // matching FCamber 6 and RCamber -4. Only the two lines before them differ: the first run
    // starts from 0, the second from what the first one saved.
    const std::string set =
        "Showroom/Vehicles/Vehicle0: camber 6 6 -4 -4, suspension 0.3 0.3 0.25 0.25\n"
        "FCamber: 6\n"
        "RCamber: -4\n"
        "FSusp: 0.3\n"
        "RSusp: 0.25\n"
        "Arac0: camber 6 6 -4 -4, suspension 0.3 0.3 0.25 0.25\n";
    Outcome first = play("camber");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out,
              "Showroom/Vehicles/Vehicle0: camber 0 0 0 0, suspension 0.2 0.2 0.2 0.2\n"
              "Canvas/ModifyUI/Paneller/KamberPanel/OnKamber: 0\n" +
                  set);
    Outcome second = play("camber");
    EXPECT_EQ(second.out,
              "Showroom/Vehicles/Vehicle0: camber 6 6 -4 -4, suspension 0.3 0.3 0.25 0.25\n"
              "Canvas/ModifyUI/Paneller/KamberPanel/OnKamber: 6\n" +
                  set);
}

// Short of money for a wrap, the offer's advert pays 4,000 into the garage's money.
TEST_F(GarageScripts, TheAdvertOfferOfARefusedPurchasePaysIntoTheGarage) {
    // 500 is too little for the wrap, so the purchase is refused and the offer opens. Once the
    // advert has run, 500 + 4,000 gives the 4500 expected, in the save and in the header alike.
    firstLaunchWith(500);
    Outcome run = roadside("play --headless --script -",
                           "seconds 1.5\n"
                           "click Canvas/ModifyBTN\n"
                           "frames 1\n"
                           "click Canvas/ModifyUI/Menu/Kaplama\n"
                           "click Canvas/ModifyUI/Paneller/KaplamaPanel/Kaplama2\n"
                           "click Canvas/BuyBtn\n"
                           "shown Canvas/ReklamPanel\n"
                           "click Canvas/ReklamPanel/ReklamBtn\n"
                           "seconds 40\n"
                           "pref Para\n"
                           "print Canvas/Header/ParaText\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Canvas/ReklamPanel: shown\n"
              "Para: 4500\n"
              "Canvas/Header/ParaText: 4,500\n");
}

TEST_F(GarageScripts, TheSecondLaunchShowsTheSameUnwrappedPaintAsTheFirst) {
    // No consent is answered and no value set beforehand, so the first run starts from what the
    // program itself writes. Equal output from both runs means that loading the saved paint
    // changes nothing.
    const std::string look =
        "Showroom/Vehicles/Vehicle0/Kasa: Plain\n"
        "Showroom/Vehicles/Vehicle0/Kasa: 0.85 0.85 0.85 1\n"
        "KayitKaplama: 12\n"
        "CarColorRed: 0.85\n";
    EXPECT_EQ(play("paint-record").out, look);
    EXPECT_EQ(play("paint-record").out, look);
}

}  // namespace
}  // namespace rs::test
