// Garage start-up: first-launch defaults, the restored vehicle and paint, and damaged saves.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GarageHarness.h"

namespace rs::test {
namespace {

constexpr const char* paraText = "Canvas/Header/ParaText";
constexpr const char* logoPanel = "Canvas/LogoPanel";

// The showroom's vehicles as the game describes them, so a wrong entry in the controller's
// tables fails here.
struct VehicleRow {
    const char* name;
    float topSpeed;
    float acceleration;
    float handling;
};
constexpr VehicleRow vehicles[6] = {
    {"Light Pickup", 0.6f, 0.6f, 0.5f},   {"Mini Van", 0.5f, 0.4f, 0.75f},
    {"Service Pickup", 0.6f, 0.9f, 0.8f}, {"Cyber Pickup", 0.8f, 0.8f, 0.6f},
    {"Mers-d Van", 0.8f, 0.6f, 0.9f},     {"Forb Van", 0.8f, 0.7f, 0.7f},
};

Material& paint(GarageHarness& h, int vehicle) {
    return *h.engine.assets.find<Material>("VehiclePaint" + std::to_string(vehicle));
}

void expectOwnedState(GarageHarness& h) {
    EXPECT_EQ(h.text("Canvas/VehicleInfo/AracFiyatText"), "");
    EXPECT_FALSE(h.shown("Canvas/BuyBtn"));
    EXPECT_TRUE(h.widget<Button>("Canvas/PlayBtn").interactable);
    EXPECT_TRUE(h.widget<Button>("Canvas/ModifyBTN").interactable);
}

// Which quality label carries the highlight colour; -1 when none does.
int highlightedQualityLabel(GarageHarness& h) {
    int found = -1;
    for (int i = 0; i < 3; ++i) {
        const Color& c =
            h.widget<Text>("Canvas/Header/QualityButtons/Quality" + std::to_string(i) + "/Label")
                .color;
        if (c == highlight) {
            found = i;
        } else {
            EXPECT_EQ(c, (Color{1, 1, 1, 1})) << "label " << i;
        }
    }
    return found;
}

TEST(GarageStartup, FirstLaunchShowsVehicleZeroOwnedWithFiveThousand) {
    GarageHarness h;
    h.start();

    EXPECT_EQ(h.shownVehicles(), std::vector<int>{0});
    EXPECT_EQ(h.text("Canvas/VehicleInfo/AracName"), "Light Pickup");
    EXPECT_EQ(h.text(paraText), "5,000");
    expectOwnedState(h);
    EXPECT_EQ(h.engine.quality.level(), 0);
    EXPECT_EQ(highlightedQualityLabel(h), 0);
    EXPECT_TRUE(h.capture.errors().empty());
}

TEST(GarageStartup, FirstLaunchWritesTheDefaults) {
    GarageHarness h;
    h.start();

    EXPECT_EQ(h.prefs().getInt("ilkkit"), 1);
    EXPECT_EQ(h.prefs().getInt("Para"), 5000);
    EXPECT_EQ(h.prefs().getFloat("SesDuzeyi"), 0.5f);
    EXPECT_EQ(h.prefs().getInt("qualityIndexPref"), 0);
    EXPECT_EQ(h.prefs().getInt("HamgiKalite"), 0);
    EXPECT_EQ(h.prefs().getInt("SeciliArac"), 0);
    EXPECT_EQ(h.prefs().getInt("SonSeciliArac"), 0);
}

// The defaults come after the vehicle restore, so a paint record already in the store (left by
// an older install) is not applied on the very first launch.
TEST(GarageStartup, FirstLaunchDoesNotRestoreThePaintRecord) {
    GarageHarness h({{"CarColorRed", 0.1f}, {"CarColorGreen", 0.2f}, {"KayitKaplama", 3}});
    Material before = paint(h, 0);
    h.start();

    EXPECT_EQ(paint(h, 0).color, before.color);
    EXPECT_EQ(paint(h, 0).mainTexture, h.engine.assets.find<Texture>("Plain"));
}

TEST(GarageStartup, LaterStartUpsKeepTheSavedValuesInsteadOfDefaults) {
    GarageHarness h({{"ilkkit", 1},
                     {"Para", 12345},
                     {"SesDuzeyi", 0.8f},
                     {"qualityIndexPref", 2},
                     {"HamgiKalite", 1}});
    h.start();

    EXPECT_EQ(h.prefs().getInt("ilkkit"), 1);
    EXPECT_EQ(h.prefs().getInt("Para"), 12345);
    EXPECT_EQ(h.prefs().getFloat("SesDuzeyi"), 0.8f);
    EXPECT_EQ(h.prefs().getInt("qualityIndexPref"), 2);
    EXPECT_EQ(h.prefs().getInt("HamgiKalite"), 1);
    EXPECT_EQ(h.text(paraText), "12,345");
    EXPECT_EQ(h.engine.quality.level(), 2);
    EXPECT_EQ(highlightedQualityLabel(h), 1);
}

// The driving scene can leave the game paused; the garage must run its clock again or the
// logo would never go.
TEST(GarageStartup, LogoPanelHidesOneSecondAfterStartUpEvenAfterAPause) {
    GarageHarness h;
    h.engine.runtime.setTimeScale(0);
    h.start();
    EXPECT_EQ(h.engine.runtime.timeScale(), 1.0f);

    h.step(0.99);
    EXPECT_TRUE(h.shown(logoPanel));
    h.step(0.02);
    EXPECT_FALSE(h.shown(logoPanel));
}

TEST(GarageStartup, SelectionOfAVehicleNotOwnedFallsBackToTheLastOwnedOne) {
    GarageHarness h(
        {{"ilkkit", 1}, {"SeciliArac", 3}, {"Arac3", 0}, {"Arac2", 1}, {"SonSeciliArac", 2}});
    h.start();

    EXPECT_EQ(h.prefs().getInt("SeciliArac"), 2);
    EXPECT_EQ(h.prefs().getInt("SonSeciliArac"), 2);
    EXPECT_EQ(h.shownVehicles(), std::vector<int>{2});
    EXPECT_EQ(h.text("Canvas/VehicleInfo/AracName"), "Service Pickup");
    expectOwnedState(h);
    EXPECT_TRUE(h.capture.errors().empty());
}

TEST(GarageStartup, PaintRecordIsRestoredOnTheSelectedVehicle) {
    struct Case {
        const char* name;
        std::optional<int> kayitKaplama;
        Color color;
        const char* texture;
    };
    const Case cases[] = {
        {"plain finish keeps the saved colour", 12, {0.25f, 0.5f, 0.75f, 1}, "Plain"},
        {"first wrap", 0, {1, 1, 1, 1}, "Wrap0"},
        {"last wrap", 11, {1, 1, 1, 1}, "Wrap11"},
        {"never saved reads as wrap 0", std::nullopt, {1, 1, 1, 1}, "Wrap0"},
        // An edited save: past the wraps reads as the plain finish, never past the wrap list.
        {"one past the plain finish", 13, {0.25f, 0.5f, 0.75f, 1}, "Plain"},
        {"far past the wraps", 100000, {0.25f, 0.5f, 0.75f, 1}, "Plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PrefEntry> save{
            {"ilkkit", 1},          {"SeciliArac", 4},       {"Arac4", 1},
            {"CarColorRed", 0.25f}, {"CarColorGreen", 0.5f}, {"CarColorBlue", 0.75f}};
        if (c.kayitKaplama) {
            save.push_back({"KayitKaplama", *c.kayitKaplama});
        }
        GarageHarness h(save);
        Material other = paint(h, 0);
        h.start();

        EXPECT_EQ(paint(h, 4).color, c.color);
        EXPECT_EQ(paint(h, 4).mainTexture, h.engine.assets.find<Texture>(c.texture));
        EXPECT_EQ(paint(h, 0).color, other.color);
        EXPECT_EQ(paint(h, 0).mainTexture, h.engine.assets.find<Texture>("Plain"));
    }
}

// An edited or damaged save: start-up still ends on a vehicle it can show, says what it
// skipped, and (under ASan) never reads past a list.
// An edited paint record: a channel that is no number from 0 to 1 reads as the missing 0, so the
// record saved at start-up holds numbers again.
TEST(GarageStartup, APaintChannelOutsideItsRangeNeverReachesTheMaterialOrTheStore) {
    GarageHarness h({{"ilkkit", 1},
                     {"CarColorRed", std::nanf("")},
                     {"CarColorGreen", 7.0f},
                     {"CarColorBlue", 0.5f},
                     {"KayitKaplama", 12}});
    h.start();

    EXPECT_EQ(h.boya(0).color, (Color{0, 0, 0.5f, 1}));
    EXPECT_EQ(h.prefs().getFloat("CarColorRed"), 0);
    EXPECT_EQ(h.prefs().getFloat("CarColorGreen"), 0);
    EXPECT_EQ(h.capture.errors().size(), 2u);
}

TEST(GarageStartup, OutOfRangeSavedIndicesAreLoggedAndSkipped) {
    struct Case {
        const char* name;
        std::vector<PrefEntry> save;
        int vehicle;
        size_t errors;
    };
    const Case cases[] = {
        {"selection past the showroom", {{"SeciliArac", 99}}, 0, 1},
        {"negative selection", {{"SeciliArac", -1}}, 0, 1},
        {"selection past the showroom falls back to the last owned",
         {{"SeciliArac", 99}, {"Arac3", 1}, {"SonSeciliArac", 3}},
         3,
         1},
        {"fallback past the showroom too", {{"SeciliArac", 7}, {"SonSeciliArac", 40}}, 0, 2},
        {"highlighted quality label past the list", {{"HamgiKalite", 1000}}, 0, 1},
        {"unlock count past the lock icons", {{"KilitliGorev", 500}}, 0, 1},
        {"negative wrap index", {{"KayitKaplama", -3}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PrefEntry> save = c.save;
        save.push_back({"ilkkit", 1});
        GarageHarness h(save);
        h.start();
        h.run(0.5);

        EXPECT_EQ(h.shownVehicles(), std::vector<int>{c.vehicle});
        EXPECT_EQ(h.prefs().getInt("SeciliArac"), c.vehicle);
        EXPECT_EQ(h.text("Canvas/VehicleInfo/AracName"), vehicles[c.vehicle].name);
        EXPECT_EQ(h.capture.errors().size(), c.errors);
    }
}

TEST(GarageStartup, StatBarsShowTheExactValuesOfTheSelectedVehicle) {
    for (int v = 0; v < 6; ++v) {
        SCOPED_TRACE("vehicle " + std::to_string(v));
        GarageHarness h({{"ilkkit", 1},
                         {"Arac1", 1},
                         {"Arac2", 1},
                         {"Arac3", 1},
                         {"Arac4", 1},
                         {"Arac5", 1},
                         {"SeciliArac", v}});
        h.start();
        const VehicleRow& row = vehicles[v];
        EXPECT_EQ(h.text("Canvas/VehicleInfo/AracName"), row.name);
        auto expectExact = [&] {
            EXPECT_EQ(h.widget<Image>("Canvas/VehicleInfo/TSimg").fillAmount(), row.topSpeed);
            EXPECT_EQ(h.widget<Image>("Canvas/VehicleInfo/Acimg").fillAmount(), row.acceleration);
            EXPECT_EQ(h.widget<Image>("Canvas/VehicleInfo/Hdimg").fillAmount(), row.handling);
        };
        expectExact();
        // The bar sequences meet their targets at once and leave the exact values standing.
        h.run(1.0);
        expectExact();
    }
}

}  // namespace
}  // namespace rs::test
