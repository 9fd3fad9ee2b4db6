// Camber and suspension, and the licence plate, as the garage saves and shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GarageHarness.h"
#include "garage/PlakaManager.h"
#include "platform/ui/Controls.h"
#include "platform/vehicle/VehicleController.h"

namespace rs::test {
namespace {

// These tests run the real garage scene through GarageHarness, which starts it over an in-memory
// store. A test moves a slider, types into the plate field or calls PlakaManager, then checks the
// same change in the saved preferences and on the scene's vehicles. What survives a restart is
// checked by starting a harness on a store that already holds saved entries.
constexpr const char* kamber = "Canvas/ModifyUI/Paneller/KamberPanel/";
constexpr const char* plateField = "Canvas/ModifyUI/Paneller/PlakaPanel/PlakaAlani";
constexpr const char* placeholder = "Canvas/ModifyUI/Paneller/PlakaPanel/PlakaAlani/Placeholder";
// The colour the plates carry after a first launch, before a colour button is pressed.
const Color yellow{1, 198.0f / 255.0f, 0, 1};
const Color white{1, 1, 1, 1};

VehicleController& arac(GarageHarness& h, int v) {
    return *h.at("Showroom/Vehicles/Vehicle" + std::to_string(v)).getComponent<VehicleController>();
}

// Camber of the front-left, front-right, rear-left, rear-right wheel; then their suspension.
std::vector<float> wheels(VehicleController& c) {
    std::vector<float> out;
    for (int w = 0; w < 4; ++w) {
        out.push_back(c.camber(w));
    }
    // A second loop keeps the cambers together in front, so the suspension of wheel w sits at
    // index 4 + w.
    for (int w = 0; w < 4; ++w) {
        out.push_back(c.suspensionDistance(w));
    }
    return out;
}

TEST(Camber, AFirstLaunchGivesBothAxlesSuspensionPointTwoAndNoCamber) {
    GarageHarness h;
    h.start();

    EXPECT_FLOAT_EQ(h.prefs().getFloat("FSusp"), 0.2f);
    EXPECT_FLOAT_EQ(h.prefs().getFloat("RSusp"), 0.2f);
    EXPECT_EQ(wheels(arac(h, 0)), (std::vector<float>{0, 0, 0, 0, 0.2f, 0.2f, 0.2f, 0.2f}));
}

TEST(Camber, SliderMovesAreSavedAndTheNextStartPutsThemOnTheSelectedVehicle) {
    // Declared outside the block so the copied entries outlive the first harness, which is gone
    // before the second one is built.
    std::vector<PrefEntry> saved;
    {
        GarageHarness h;
        h.start();
        h.openModify("Kamber");
        auto& controls = h.engine.controls;
        // ASSERT stops the test when a control refuses, so the checks below don't run on a move
        // that never happened.
        ASSERT_TRUE(controls.setSlider(std::string(kamber) + "OnKamber", 4).answered());
        ASSERT_TRUE(controls.setSlider(std::string(kamber) + "ArkaKamber", -2.5f).answered());
        ASSERT_TRUE(controls.setSlider(std::string(kamber) + "OnSusp", 0.3f).answered());
        ASSERT_TRUE(controls.setSlider(std::string(kamber) + "ArkaSusp", 0.1f).answered());

        // One slider drives both wheels of its axle: front camber 4 lands on wheels 0 and 1, rear
        // camber -2.5 on wheels 2 and 3.
        EXPECT_EQ(wheels(arac(h, 0)),
                  (std::vector<float>{4, 4, -2.5f, -2.5f, 0.3f, 0.3f, 0.1f, 0.1f}));
        EXPECT_EQ(h.prefs().getFloat("FCamber"), 4);
        EXPECT_EQ(h.prefs().getFloat("RCamber"), -2.5f);
        EXPECT_EQ(h.prefs().getFloat("FSusp"), 0.3f);
        EXPECT_EQ(h.prefs().getFloat("RSusp"), 0.1f);
        // Integers and floats are copied with their own getters. Without "ilkkit" the next start
        // would count as a first launch and write its defaults.
        for (const char* key : {"ilkkit", "KayitKaplama"}) {
            saved.push_back({key, h.prefs().getInt(key)});
        }
        for (const char* key : {"FCamber", "RCamber", "FSusp", "RSusp"}) {
            saved.push_back({key, h.prefs().getFloat(key)});
        }
    }
    // Vehicle 2 must be owned as well as selected, or start-up falls back to the last owned one.
    // The values were set on vehicle 0, so finding them on vehicle 2 shows they aren't kept per
    // vehicle.
    saved.push_back({"Arac2", 1});
    saved.push_back({"SeciliArac", 2});
    GarageHarness again(saved);
    again.start();

    EXPECT_EQ(wheels(arac(again, 2)),
              (std::vector<float>{4, 4, -2.5f, -2.5f, 0.3f, 0.3f, 0.1f, 0.1f}));
    again.openModify("Kamber");
    EXPECT_EQ(again.widget<Slider>(std::string(kamber) + "OnKamber").value(), 4);
    EXPECT_EQ(again.widget<Slider>(std::string(kamber) + "ArkaSusp").value(), 0.1f);
}

TEST(Plate, ATypedPlateIsStoredAsTypedAndShownOnEveryPlate) {
    GarageHarness h;
    h.start();
    h.openModify("Plaka");
    ASSERT_TRUE(h.engine.controls.typeText(plateField, "34 ABC 12").answered());

    EXPECT_EQ(h.prefs().getString("plaka"), "34 ABC 12");
    // Covers the five hidden vehicles as well as the one on show, since switching vehicles must
    // not reveal an old plate.
    for (int v = 0; v < 6; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(h.text("Showroom/Vehicles/Vehicle" + std::to_string(v) + "/Plaka"), "34 ABC 12");
        EXPECT_EQ(h.widget<Text>("Showroom/Vehicles/Vehicle" + std::to_string(v) + "/Plaka").color,
                  yellow);
    }
    EXPECT_TRUE(h.capture.contains("34 ABC 12"));
}

TEST(Plate, TheNextStartShowsThePlateInThePlaceholderUnlessItIsOnlySpaces) {
    struct Case {
        const char* plaka;
        const char* placeholder;
    };
    // Three spaces count as no plate for the placeholder, yet the vehicle's own plate still shows
    // them unchanged.
    const Case cases[] = {
        {"34 ABC 12", "34 ABC 12"}, {"   ", "Type a plate"}, {"", "Type a plate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.plaka + "'");
        GarageHarness h({{"ilkkit", 1}, {"plaka", std::string(c.plaka)}});
        h.start();
        // The bare name is the path constant at the top; the expected text is the member of the
        // same name in Case.
        EXPECT_EQ(h.text(placeholder), c.placeholder);
        EXPECT_EQ(h.text("Showroom/Vehicles/Vehicle0/Plaka"), c.plaka);
    }
}

TEST(Plate, ColourTwoIsStoredAndLeavesTheColourWhileClearKeepsIt) {
    GarageHarness h({{"ilkkit", 1}, {"plaka", std::string("06 XY 7")}});
    h.start();
    h.openModify("Plaka");
    // White differs from the starting yellow, so the check after PlakaRenk(2) can tell a colour
    // left alone from one reset to the default.
    h.click("Canvas/ModifyUI/Paneller/PlakaPanel/Beyaz");
    EXPECT_EQ(h.widget<Text>("Showroom/Vehicles/Vehicle3/Plaka").color, white);

    h.at("PlakaManager").getComponent<PlakaManager>()->PlakaRenk(2);
    EXPECT_EQ(h.prefs().getInt("PlakaRenk"), 2);
    EXPECT_EQ(h.widget<Text>("Showroom/Vehicles/Vehicle3/Plaka").color, white);

    h.click("Canvas/ModifyUI/Paneller/PlakaPanel/Temizle");
    EXPECT_EQ(h.prefs().getString("plaka"), "");
    EXPECT_EQ(h.text("Showroom/Vehicles/Vehicle3/Plaka"), "");
    EXPECT_EQ(h.text(placeholder), "Plane Name");
    EXPECT_EQ(h.widget<InputField>(plateField).text(), "");
    EXPECT_EQ(h.prefs().getInt("PlakaRenk"), 2);
}

// Twelve characters, counted as characters: the cut never splits a letter's UTF-8 bytes.
TEST(Plate, TheFieldTakesTwelveCharactersAndTheLogEscapesControlOnes) {
    GarageHarness h;
    h.start();
    h.openModify("Plaka");
    // Fourteen characters go in and the first twelve stay, including the trailing space. Those
    // twelve take 13 bytes because İ needs two, so a limit counted in bytes would lose that space.
    ASSERT_TRUE(h.engine.controls.typeText(plateField, "İSTANBUL 34 ÇŞ").answered());
    EXPECT_EQ(h.prefs().getString("plaka"), "İSTANBUL 34 ");

    // Called directly, past the input field. The newline is stored as it is, while the log writes
    // it as the four characters \x0A.
    h.at("PlakaManager").getComponent<PlakaManager>()->PlakaDegistir("34\nABC");
    EXPECT_EQ(h.prefs().getString("plaka"), "34\nABC");
    EXPECT_TRUE(h.capture.contains("34\\x0AABC"));
}

}  // namespace
}  // namespace rs::test
