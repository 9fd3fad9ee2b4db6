// Parts shop and fitted parts: previews, the fitted index of every category, the stock parts of
// vehicles 0 to 2, the revert of part previews, and saved indices outside the lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GarageHarness.h"

namespace rs::test {
namespace {

// Each category keeps the parts of all vehicles in one flat list, a fixed number per vehicle: 10
// exhausts, 7 sunshades or 6 bumper guards. A part's index is therefore the vehicle times that
// number plus the box, so box 4 of vehicle 2 is exhaust 24. Clicking a box previews the part or,
// if it is owned, fits it and saves that index. The back button restores what is fitted, and the
// tests compare the full list of visible indices after these steps.
constexpr const char* parts = "Canvas/ModifyUI/Paneller/ParcaPanel/";
constexpr const char* buyBtn = "Canvas/BuyBtn";
constexpr const char* priceText = "Canvas/VehicleInfo/AracFiyatText";

std::string box(int i) {
    return std::string(parts) + "ParcalarPanel/ParcaContent/Kutu" + std::to_string(i);
}

// Which objects of a category list show: the indices, in order.
std::vector<int> shownParts(const std::vector<SceneObject*>& list) {
    std::vector<int> out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->activeSelf()) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

TEST(FittedParts, AFirstLaunchShowsTheStockPartsOfVehiclesZeroToTwoOnly) {
    GarageHarness h;
    h.start();

    // These are box 0 of vehicles 0, 1 and 2, at 10 exhausts and 6 guards per vehicle. Sunshades
    // have no such stock set, so only index 0 shows.
    EXPECT_EQ(shownParts(h.manager->Egzozlar), (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(shownParts(h.manager->Korumalar), (std::vector<int>{0, 6, 12}));
    EXPECT_EQ(shownParts(h.manager->Guneslikler), (std::vector<int>{0}));
}

// Each row: the category button, the vehicle, the box, and the fitted index it records, with
// what every vehicle then shows.
TEST(FittedParts, AnOwnedPartBecomesTheFittedOneAtItsObjectIndex) {
    // In the shown lists a fitted exhaust or guard hides only its own vehicle's stock part: 24
    // replaces 20, while 40 belongs to vehicle 4 and leaves 0, 10 and 20 on. A sunshade is shown
    // alone.
    struct Case {
        const char* name;
        const char* category;
        int vehicle;
        int part;
        const char* key;
        int fitted;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"exhaust 4 of vehicle 2", "Egzoz", 2, 4, "GecerliEgzoz", 24, {0, 10, 24}},
        {"stock exhaust of vehicle 4", "Egzoz", 4, 0, "GecerliEgzoz", 40, {0, 10, 20, 40}},
        {"sunshade 2 of vehicle 1", "Guneslik", 1, 2, "GecerliGuneslik", 9, {9}},
        {"bumper guard 5 of vehicle 5", "Koruma", 5, 5, "GecerliKoruma", 35, {0, 6, 12, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string v = std::to_string(c.vehicle);
        // The ownership key joins category, vehicle and box: the first row seeds "Egzoz24". With
        // it set, the click on the box fits the part at once and offers nothing for sale.
        GarageHarness h({{"ilkkit", 1},
                         {"SeciliArac", c.vehicle},
                         {"Arac" + v, 1},
                         {std::string(c.category) + v + std::to_string(c.part), 1}});
        h.start();
        h.openModify("Parca");
        h.click(std::string(parts) + c.category);
        h.click(box(c.part));

        EXPECT_EQ(h.prefs().getInt(c.key), c.fitted);
        EXPECT_FALSE(h.shown(buyBtn));
        EXPECT_EQ(h.text(priceText), "");
        // Leaving reverts previews, so the part must still show afterwards because it is fitted,
        // not because it was being previewed.
        h.click("Canvas/ModifyUI/GeriBtn");
        const std::string category = c.category;
        const std::vector<SceneObject*>& list = category == "Egzoz"    ? h.manager->Egzozlar
                                                : category == "Koruma" ? h.manager->Korumalar
                                                                       : h.manager->Guneslikler;
        EXPECT_EQ(shownParts(list), c.shown);
    }
}

TEST(PartsShop, ABoxPreviewsItsPartAloneAndPricesIt) {
    GarageHarness h({{"ilkkit", 1}, {"SeciliArac", 2}, {"Arac2", 1}});
    h.start();
    h.openModify("Parca");
    h.click(std::string(parts) + "Egzoz");
    EXPECT_EQ(h.text(std::string(parts) + "ParcalarPanel/PartsText"), "Exhaust");
    EXPECT_TRUE(h.shown(box(9)));

    h.click(box(3));

    // 2 * 10 + 3 is 23. The preview hides the rest of the category, even the stock exhausts of
    // other vehicles.
    EXPECT_EQ(shownParts(h.manager->Egzozlar), std::vector<int>{23});
    EXPECT_EQ(h.text(priceText), "3,000");
    EXPECT_TRUE(h.shown(buyBtn));
    // Holds the box number, not the index 23 in the list.
    EXPECT_EQ(h.prefs().getInt("HangiParca"), 3);

    h.click(std::string(parts) + "Koruma");
    EXPECT_FALSE(h.shown(buyBtn)) << "opening a category takes the offer away";
    // Bumper guards use boxes 0 to 5, so box 6, which the exhausts needed, must be hidden again.
    EXPECT_FALSE(h.shown(box(6)));
    EXPECT_EQ(h.text(std::string(parts) + "ParcalarPanel/PartsText"), "Bumper");
    EXPECT_EQ(h.widget<Image>(box(0) + "/Icon").sprite, h.engine.assets.find<Sprite>("IconKoruma"));

    h.click("Canvas/ModifyUI/GeriBtn");
    EXPECT_EQ(shownParts(h.manager->Egzozlar), (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(h.prefs().getInt("GecerliEgzoz"), 0);
    // The preview must leave no trace of ownership under the key a purchase would write.
    EXPECT_EQ(h.prefs().getInt("Egzoz23"), 0);
}

TEST(PartsShop, BuyingAnOwnedPartAgainOffersTheAdvert) {
    GarageHarness h({{"ilkkit", 1}, {"Para", 9000}, {"Koruma03", 1}});
    h.start();
    h.openModify("Parca");
    h.click(std::string(parts) + "Koruma");
    h.click(box(3));
    // Called directly, because clicking an owned part fits it without putting it on offer.
    h.manager->BuyButton();

    EXPECT_TRUE(h.shown("Canvas/ReklamPanel"));
    EXPECT_EQ(h.prefs().getInt("Para"), 9000);
    EXPECT_EQ(h.prefs().getInt("GecerliKoruma"), 3);
}

// The stock exhaust and bumper guard of a vehicle hide only while one of its own bought parts is
// fitted: both bounds are strict.
TEST(FittedParts, StockPartsHideOnlyForABoughtPartOfTheirOwnVehicle) {
    struct Case {
        int egzoz;
        int koruma;
        bool stockExhaustShown;
        bool stockBumperShown;
    };
    const Case cases[] = {
        {10, 6, true, true},
        {11, 7, false, false},
        {19, 11, false, false},
        {20, 12, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("GecerliEgzoz " + std::to_string(c.egzoz) + ", GecerliKoruma " +
                     std::to_string(c.koruma));
        GarageHarness h({{"ilkkit", 1}, {"GecerliEgzoz", c.egzoz}, {"GecerliKoruma", c.koruma}});
        h.start();
        // 10 and 6 are the stock exhaust and guard of vehicle 1. Its bought parts are 11 to 19 and
        // 7 to 11, so a fitted 10 or 20, or a 6 or 12, must leave the stock parts showing.
        h.manager->StockParcaAc(2, 10, 6);
        EXPECT_EQ(h.manager->Egzozlar[10]->activeSelf(), c.stockExhaustShown);
        EXPECT_EQ(h.manager->Korumalar[6]->activeSelf(), c.stockBumperShown);
    }
}

TEST(PartsShop, ABoxPastItsCategorysStridePreviewsNothing) {
    GarageHarness h({{"ilkkit", 1}, {"SeciliArac", 5}, {"Arac5", 1}});
    h.start();
    h.openModify("Parca");
    h.click(std::string(parts) + "Koruma");

    // Called directly, since this box is hidden for guards. 5 * 6 + 9 would be 39, outside vehicle
    // 5's own range of 30 to 35, so the box number has to be checked before the index is formed.
    h.manager->Kutu(9);

    EXPECT_EQ(shownParts(h.manager->Korumalar), (std::vector<int>{0, 6, 12}));
    EXPECT_TRUE(h.capture.contains("box 9 is past the Bumper boxes"));
}

// An edited save: every index is checked, logged and skipped; ASan sees no read past a list.
TEST(FittedParts, SavedIndicesOutsideTheListsAreLoggedAndSkipped) {
    GarageHarness h({{"ilkkit", 1},
                     {"GecerliEgzoz", 1000},
                     {"GecerliKoruma", -4},
                     {"KayitKaplama", -3},
                     {"GecerliParca", 9},
                     {"HangiParca", 50}});
    h.start();
    EXPECT_TRUE(h.capture.contains("Egzozlar has no entry 1000"));
    EXPECT_TRUE(h.capture.contains("Korumalar has no entry -4"));
    EXPECT_TRUE(h.capture.contains("Kaplamalar has no entry -3"));

    // The saved category 9 does not exist, so both the preview and the purchase must stop before
    // touching a list or the money.
    h.openModify("Parca");
    h.manager->Kutu(2);
    h.manager->BuyButton();
    EXPECT_TRUE(h.capture.contains("the part categories has no entry 9"));
    EXPECT_EQ(h.prefs().getInt("Para"), 0);
    // 1000 lies in the range of none of these vehicles, so their stock exhausts stay on.
    EXPECT_EQ(shownParts(h.manager->Egzozlar), (std::vector<int>{0, 10, 20}));
}

}  // namespace
}  // namespace rs::test
