// The modify mode: entering it, its panels and toggles, what the showroom's controls do while it
// is open, and what quitting the game keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GarageHarness.h"
#include "garage/MenuCamera.h"
#include "platform/ui/Controls.h"

namespace rs::test {
namespace {

// Each test builds its own garage scene, seeds saved keys through the harness constructor or
// through prefs() after start(), and drives the scene by clicking canvas paths or calling the
// manager. It then reads back the vehicle's material, the objects shown and the saved keys. The
// helpers turn panels and toggles into lists of indices, so one comparison also catches a second
// panel or toggle left on by mistake.
constexpr const char* buyBtn = "Canvas/BuyBtn";
constexpr const char* wrap4 = "Canvas/ModifyUI/Paneller/KaplamaPanel/Kaplama4";

// Counts over everything played since the scene was built, so a test takes a count first and
// compares the difference.
int clicks(GarageHarness& h) {
    return static_cast<int>(std::count(h.played().begin(), h.played().end(), "Click"));
}

// An empty result means that every panel is closed.
std::vector<int> shownPanels(GarageHarness& h) {
    std::vector<int> out;
    for (size_t i = 0; i < h.manager->ModfiyPaneller.size(); ++i) {
        if (h.manager->ModfiyPaneller[i]->activeSelf()) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

std::vector<int> togglesOn(GarageHarness& h) {
    std::vector<int> out;
    for (size_t i = 0; i < h.manager->ModifyToggle.size(); ++i) {
        if (h.manager->ModifyToggle[i]->isOn()) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

TEST(ModifyToggles, PanelSixOpensSilentlyAndSevenClosesThemAll) {
    GarageHarness h({{"ilkkit", 1}});
    h.start();
    h.openModify("Kaplama");
    // Lets the sound of opening the panel run out; a click asked for while it still plays would
    // not be counted.
    h.run(0.2);
    ASSERT_EQ(shownPanels(h), std::vector<int>{1});
    ASSERT_EQ(togglesOn(h), std::vector<int>{1});
    int before = clicks(h);

    // Panel 6 has no toggle to match it: the old toggle goes off, no other comes on, and no click
    // is heard.
    h.manager->modifyToggleKapat(6);
    EXPECT_EQ(shownPanels(h), std::vector<int>{6});
    EXPECT_EQ(togglesOn(h), std::vector<int>{});
    EXPECT_EQ(clicks(h), before);
    EXPECT_EQ(h.manager->menuCamera->velY, 14);
    EXPECT_EQ(h.manager->menuCamera->newDistance, 6);

    // Index 7 opens no panel but, unlike 6, is heard as a click.
    h.manager->modifyToggleKapat(7);
    EXPECT_EQ(shownPanels(h), std::vector<int>{});
    EXPECT_EQ(clicks(h), before + 1);
}

TEST(ModifyToggles, TheClickIsNotStartedWhileTheGarageSoundStillPlays) {
    GarageHarness h({{"ilkkit", 1}});
    h.start();
    h.openModify();
    h.run(0.2);
    int before = clicks(h);

    h.click("Canvas/ModifyUI/Menu/Boya");
    // Pressed with no time passing since the last press, so the sound is skipped while the panel
    // still changes. Two presses give one click and panel 3.
    h.click("Canvas/ModifyUI/Menu/Kamber");
    EXPECT_EQ(clicks(h), before + 1);
    EXPECT_EQ(shownPanels(h), std::vector<int>{3});
    EXPECT_EQ(togglesOn(h), std::vector<int>{3});
    h.run(0.2);
    h.click("Canvas/ModifyUI/Menu/Kamber");
    EXPECT_EQ(clicks(h), before + 2);
    EXPECT_EQ(togglesOn(h), std::vector<int>{3}) << "the open panel's toggle stays on";
}

// A preview never moves to another vehicle or into the city: the showroom's controls are gone
// until the back button.
TEST(ModifyMode, TheCarouselModifyAndPlayCannotBePressedWhileItIsOpen) {
    GarageHarness h;
    h.start();
    // Marks vehicle 1 as owned, so the carousel press at the end lands on a vehicle that is not
    // for sale.
    h.prefs().setInt("Arac1", 1);
    h.openModify("Kaplama");
    h.click(wrap4);
    for (const char* path : {"Canvas/Sonrakibtn", "Canvas/PlayBtn", "Canvas/ModifyBTN"}) {
        SCOPED_TRACE(path);
        // Goes to the controls directly to get the reason for the refusal: the button must be
        // hidden, not merely disabled.
        EXPECT_EQ(h.engine.controls.click(path).refusal, Refusal::Hidden);
    }

    h.click("Canvas/ModifyUI/GeriBtn");
    EXPECT_EQ(h.boya(0).mainTexture, h.doku("Plain"));
    EXPECT_FALSE(h.shown("Canvas/ModifyUI"));
    EXPECT_TRUE(h.click("Canvas/Sonrakibtn"));
    EXPECT_EQ(h.prefs().getInt("SeciliArac"), 1);
}

TEST(ModifyMode, EnteringItAgainOverAnUnpaidPreviewTakesThePaidLookAsTheBaseline) {
    GarageHarness h;
    h.start();
    h.openModify("Kaplama");
    h.click(wrap4);

    // Called directly, because the modify button is hidden while the mode is open.
    h.manager->ModifyBtnKaydedici();

    EXPECT_EQ(h.boya(0).mainTexture, h.doku("Plain"));
    // Had the baseline been taken before the revert, wrap 4 would have become the remembered
    // finish and stayed on unpaid.
    EXPECT_EQ(h.manager->SonKaplama, h.doku("Plain"));
    EXPECT_EQ(h.prefs().getInt("KaplamaAl"), 0);
}

// What quitting keeps, by what is on the vehicle when the game ends.
TEST(ModifyMode, QuittingRevertsWhatIsUnpaidAndSavesTheRememberedVehiclesLook) {
    struct Case {
        const char* name;
        std::vector<std::string> clicks;
        // After the clicks, before the quit.
        bool hideBuyButton;
        const char* recordedWrap;
        int recordedVehicle;
    };
    const Case cases[] = {
        {"a wrap previewed", {"Canvas/ModifyUI/Menu/Kaplama", wrap4}, false, "Plain", 0},
        {"a wrap previewed with the buy button hidden",
         {"Canvas/ModifyUI/Menu/Kaplama", wrap4},
         true,
         "Plain",
         0},
        {"an exhaust previewed",
         {"Canvas/ModifyUI/Menu/Parca", "Canvas/ModifyUI/Paneller/ParcaPanel/Egzoz",
          "Canvas/ModifyUI/Paneller/ParcaPanel/ParcalarPanel/ParcaContent/Kutu5"},
         false,
         "Plain",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarageHarness h;
        h.start();
        h.openModify();
        for (const std::string& path : c.clicks) {
            h.click(path);
        }
        // The revert must not depend on the buy button being visible, so this row hides it while
        // the wrap is still unpaid.
        if (c.hideBuyButton) {
            h.at(buyBtn).setActive(false);
        }
        // Sets a value other than the plain finish's 12, so the 12 read below can only have been
        // written by the quit.
        h.prefs().setInt("KayitKaplama", 4);

        h.engine.runtime.quit();

        EXPECT_EQ(h.boya(0).mainTexture, h.doku(c.recordedWrap));
        EXPECT_EQ(h.prefs().getInt("KayitKaplama"), 12);
        EXPECT_EQ(h.prefs().getInt("KaplamaAl"), 0);
        EXPECT_EQ(h.prefs().getInt("BoyaAl"), 0);
        // Exhaust 5 must be off and the stock exhaust 0 back on. The wrap rows never touch the
        // exhausts, so there this checks that the quit leaves them alone.
        EXPECT_EQ(h.manager->Egzozlar[5]->activeSelf(), false);
        EXPECT_EQ(h.manager->Egzozlar[0]->activeSelf(), true);
    }
}

TEST(ModifyMode, QuittingOnAVehicleForSaleLeavesThePaintRecordAlone) {
    GarageHarness h;
    h.start();
    h.click("Canvas/Sonrakibtn");
    ASSERT_TRUE(h.shown(buyBtn));
    // A marker value: if the quit saved the paint here, the 4 would be overwritten.
    h.prefs().setInt("KayitKaplama", 4);

    h.engine.runtime.quit();

    EXPECT_EQ(h.prefs().getInt("KayitKaplama"), 4);
    EXPECT_FALSE(h.shown(buyBtn));
}

// A game killed in the modify mode leaves a flag at 1; the next start-up's revert has no
// baseline of its own and must not put the scene's first values over the paid paint.
TEST(ModifyMode, AFlagLeftByAKilledGameDoesNotUndoThePaidPaintAtTheNextStart) {
    GarageHarness h({{"ilkkit", 1},
                     {"BoyaAl", 1},
                     {"KaplamaAl", 1},
                     {"CarColorRed", 0.2f},
                     {"CarColorGreen", 0.3f},
                     {"CarColorBlue", 0.4f},
                     {"KayitKaplama", 6}});
    h.start();

    EXPECT_EQ(h.boya(0).mainTexture, h.doku("Wrap6"));
    // A wrap lies on white paint, so the saved 0.2, 0.3, 0.4 does not show while wrap 6 is on.
    EXPECT_EQ(h.boya(0).color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(h.prefs().getInt("BoyaAl"), 0);
    EXPECT_EQ(h.prefs().getInt("KaplamaAl"), 0);
}

}  // namespace
}  // namespace rs::test
