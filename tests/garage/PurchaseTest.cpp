// Purchases: each kind of item at its exact price and one unit short, and the buy button never
// charging for something that is not on offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GarageHarness.h"
#include "garage/FiyatRengi.h"

namespace rs::test {
namespace {

// A table of offers feeds the parameterised tests: each row puts one item on sale in a fresh
// scene, and the tests press the buy button with the exact price or one unit less. Money,
// ownership keys, labels and sounds are then compared with the row. The remaining tests cover what
// a table cannot: buy modes that no longer match what is on offer, a vehicle already owned, the
// purchase camera and the saved look. They often call the manager directly, because the button is
// hidden in those states.
constexpr const char* buyBtn = "Canvas/BuyBtn";
constexpr const char* priceText = "Canvas/VehicleInfo/AracFiyatText";
constexpr const char* paraText = "Canvas/Header/ParaText";
constexpr const char* reklamPanel = "Canvas/ReklamPanel";

int played(GarageHarness& h, const std::string& clip) {
    return static_cast<int>(std::count(h.played().begin(), h.played().end(), clip));
}

// One item for sale. Its offer function runs after start() and must leave the buy button showing,
// since the purchase test asserts that before it clicks.
struct Offer {
    const char* name;
    // Puts the item on offer, as a player would.
    std::function<void(GarageHarness&)> offer;
    int price;
    // The key a purchase writes, and the value it then holds.
    const char* key;
    int paid;
    // What the price label shows once it is bought.
    const char* priceAfter;
};

// For paint and wrap the key holds 1 while a preview is unpaid and 2 once it is paid; for a
// vehicle or a part it becomes 1 when owned. "Egzoz09" is box 9 of vehicle 0.
const Offer offers[] = {
    {"Vehicle1", [](GarageHarness& h) { h.click("Canvas/Sonrakibtn"); }, 10000, "Arac1", 1, ""},
    {"Paint",
     [](GarageHarness& h) {
         h.openModify("Boya");
         h.click("Canvas/ModifyUI/Paneller/BoyaPanel/ColorField");
     },
     1000, "BoyaAl", 2, ""},
    // The wrap's price label keeps its text once paid.
    {"Wrap",
     [](GarageHarness& h) {
         h.openModify("Kaplama");
         h.click("Canvas/ModifyUI/Paneller/KaplamaPanel/Kaplama5");
     },
     5000, "KaplamaAl", 2, "5.000"},
    {"Exhaust9",
     [](GarageHarness& h) {
         h.openModify("Parca");
         h.click("Canvas/ModifyUI/Paneller/ParcaPanel/Egzoz");
         h.click("Canvas/ModifyUI/Paneller/ParcaPanel/ParcalarPanel/ParcaContent/Kutu9");
     },
     9000, "Egzoz09", 1, ""},
    {"Sunshade6",
     [](GarageHarness& h) {
         h.openModify("Parca");
         h.click("Canvas/ModifyUI/Paneller/ParcaPanel/Guneslik");
         h.click("Canvas/ModifyUI/Paneller/ParcaPanel/ParcalarPanel/ParcaContent/Kutu6");
     },
     6000, "Guneslik06", 1, ""},
};

class PurchaseTest : public testing::TestWithParam<Offer> {};

TEST_P(PurchaseTest, ExactPriceBuysAndLeavesNothing) {
    // Money equal to the price is the boundary: the comparison must accept it and leave exactly 0.
    GarageHarness h({{"ilkkit", 1}, {"Para", GetParam().price}});
    h.start();
    GetParam().offer(h);
    ASSERT_TRUE(h.shown(buyBtn));

    h.click(buyBtn);

    EXPECT_EQ(h.prefs().getInt("Para"), 0);
    EXPECT_EQ(h.prefs().getInt(GetParam().key), GetParam().paid);
    EXPECT_FALSE(h.shown(buyBtn));
    EXPECT_FALSE(h.shown(reklamPanel));
    EXPECT_EQ(h.text(priceText), GetParam().priceAfter);
    EXPECT_EQ(h.text(paraText), "0");
    EXPECT_EQ(played(h, "BuyPress"), 1);
}

TEST_P(PurchaseTest, OneUnitShortOffersTheAdvertAndChangesNothing) {
    GarageHarness h({{"ilkkit", 1}, {"Para", GetParam().price - 1}});
    h.start();
    GetParam().offer(h);
    // Read after the item is on offer, because a previewed colour or wrap has already changed its
    // key from 0.
    int before = h.prefs().getInt(GetParam().key);

    h.click(buyBtn);

    EXPECT_TRUE(h.shown(reklamPanel));
    EXPECT_EQ(h.prefs().getInt("Para"), GetParam().price - 1);
    EXPECT_EQ(h.prefs().getInt(GetParam().key), before);
    // The offer stays open, so the player can press again once there is enough money.
    EXPECT_TRUE(h.shown(buyBtn));
    EXPECT_EQ(h.text(paraText), h.engine.numbers.grouped(GetParam().price - 1));
    EXPECT_EQ(played(h, "BuyPress"), 1);
    // The press is heard either way, but the sound of a completed purchase must not follow a
    // refusal.
    EXPECT_EQ(played(h, "PurchaseDone"), 0);
}

// The price on show and the money label take the colours of whether the money reaches it.
TEST_P(PurchaseTest, ThePriceOnShowAndTheMoneyColourByWhetherItIsAffordable) {
    // The underscore in short_ is needed because short is a C++ keyword.
    const Color affordable{0.4f, 1, 0.4f, 1}, short_{1, 0.38f, 0.32f, 1};
    const Color money{1, 0.92f, 0.3f, 1}, moneyShort{1, 0.5f, 0.4f, 1};
    for (int para : {GetParam().price, GetParam().price - 1}) {
        SCOPED_TRACE(para);
        GarageHarness h({{"ilkkit", 1}, {"Para", para}});
        h.start();
        GetParam().offer(h);
        // The colours are read only after one more step, which gives the labels an update with the
        // offer in place.
        h.step();
        const bool enough = para >= GetParam().price;
        EXPECT_EQ(h.widget<Text>(priceText).color, enough ? affordable : short_);
        EXPECT_EQ(h.widget<Text>(paraText).color, enough ? money : moneyShort);
    }
}

TEST(PriceColour, ReadsTheWholeNumberAPriceLabelShowsInAnyGrouping) {
    // A dot counts as a group separator, never as a decimal point, so "5.000" is 5000. Text
    // without a number gives -1, which keeps it apart from a real price of 0.
    const std::pair<const char*, long long> cases[] = {
        {"10,000", 10000}, {"5.000", 5000}, {"12\u202f345", 12345}, {"3'000", 3000}, {"", -1},
        {"Taken", -1},     {"0", 0}};
    for (const auto& [text, amount] : cases) {
        EXPECT_EQ(FiyatRengi::shownAmount(text), amount) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Offers, PurchaseTest, testing::ValuesIn(offers),
                         [](const testing::TestParamInfo<Offer>& row) {
                             // The row's name becomes part of the test's name, so names must be
                             // unique and made of letters and digits only, without spaces.
                             return std::string(row.param.name);
                         });

TEST(Purchase, AVehicleBoughtShowsThePurchaseCameraUntilItsAnimationEnds) {
    GarageHarness h({{"ilkkit", 1}, {"Para", 10000}});
    h.start();
    h.click("Canvas/Sonrakibtn");
    h.click(buyBtn);

    EXPECT_TRUE(h.shown("Canvas/AracAlCamPanel"));
    EXPECT_TRUE(h.shown("Showroom/BuyCamera"));
    // The vehicle is owned from the moment of purchase, so it can be modified even while the
    // camera is still running.
    EXPECT_TRUE(h.widget<Button>("Canvas/ModifyBTN").interactable);
    EXPECT_EQ(h.prefs().getInt("SonSeciliArac"), 1);
    // Long enough for the purchase animation to end; the panel and the camera must then switch
    // themselves off.
    h.run(3);
    EXPECT_FALSE(h.shown("Canvas/AracAlCamPanel"));
    EXPECT_FALSE(h.shown("Showroom/BuyCamera"));
}

// A mode left over from another panel never buys what is not on offer: each press below does
// only the buy sound and the money label.
TEST(Purchase, StaleModesChargeNothing) {
    // Each row leaves the manager in a buy mode with nothing of that kind to sell.
    struct Case {
        const char* name;
        std::function<void(GarageHarness&)> setUp;
    };
    const Case cases[] = {
        {"paint mode with no colour previewed", [](GarageHarness& h) { h.openModify("Boya"); }},
        {"wrap mode while a colour is previewed",
         [](GarageHarness& h) {
             h.openModify("Boya");
             h.click("Canvas/ModifyUI/Paneller/BoyaPanel/ColorField");
             h.click("Canvas/ModifyUI/Menu/Kaplama");
         }},
        {"paint mode after the colour was paid for",
         [](GarageHarness& h) {
             h.openModify("Boya");
             h.click("Canvas/ModifyUI/Paneller/BoyaPanel/ColorField");
             h.click(buyBtn);
             // Buying has hidden the button; it is shown again by hand, so that a visible button
             // alone is not taken for an offer.
             h.manager->BuyBtn->setActive(true);
         }},
        {"a mode no panel sets", [](GarageHarness& h) { h.manager->HangiBuyMode(4); }},
        {"vehicle mode on vehicle 0", [](GarageHarness&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarageHarness h({{"ilkkit", 1}, {"Para", 20000}});
        h.start();
        c.setUp(h);
        // Taken after the setup, because one row buys a colour in it: its money is 19000 by now
        // and one buy sound has already played.
        int para = h.prefs().getInt("Para");
        int buys = played(h, "BuyPress");
        h.manager->SatinAl();

        EXPECT_EQ(h.prefs().getInt("Para"), para);
        EXPECT_FALSE(h.shown(reklamPanel));
        EXPECT_EQ(played(h, "BuyPress"), buys + 1);
        EXPECT_EQ(h.text(paraText), h.engine.numbers.grouped(para));
        // In wrap mode with only a colour previewed, no wrap may be marked as paid.
        EXPECT_EQ(h.prefs().getInt("KaplamaAl"), 0);
    }
}

TEST(Purchase, AVehicleForSaleBuysAsAVehicleWhateverTheLastPanelSet) {
    GarageHarness h({{"ilkkit", 1}, {"Para", 10000}});
    h.start();
    // Leaves a mode that does not sell vehicles. Moving on to a vehicle for sale must override it,
    // or the press would not buy vehicle 1.
    h.manager->HangiBuyMode(2);
    h.click("Canvas/Sonrakibtn");

    h.click(buyBtn);

    EXPECT_EQ(h.prefs().getInt("Arac1"), 1);
    EXPECT_EQ(h.prefs().getInt("Para"), 0);
}

TEST(Purchase, AnOwnedVehicleIsNeverChargedAgain) {
    GarageHarness h({{"ilkkit", 1}, {"Para", 50000}, {"Arac3", 1}, {"SeciliArac", 3}});
    h.start();

    // Runs the vehicle purchase directly on the owned vehicle 3, so ownership has to be checked
    // inside it and not only by hiding the button.
    h.manager->AracKilit();

    EXPECT_EQ(h.prefs().getInt("Para"), 50000);
    EXPECT_FALSE(h.shown("Canvas/AracAlCamPanel"));
}

TEST(Purchase, APaidColourAndWrapBecomeTheBaselineAndTheRecord) {
    // Covers the wrap at 5000 and then the colour at 1000, so the money ends at exactly 0.
    GarageHarness h({{"ilkkit", 1}, {"Para", 6000}});
    h.start();
    h.openModify("Kaplama");
    h.click("Canvas/ModifyUI/Paneller/KaplamaPanel/Kaplama7");
    h.click(buyBtn);

    EXPECT_EQ(h.manager->SonKaplama, h.doku("Wrap7"));
    // A wrap turns the paint under it white, and paying for the wrap makes that white the paid
    // colour as well.
    EXPECT_EQ(h.manager->SonBoya, (Color{1, 1, 1, 1}));
    EXPECT_EQ(h.prefs().getInt("KayitKaplama"), 7);
    EXPECT_EQ(played(h, "PurchaseDone"), 1);

    h.click("Canvas/ModifyUI/Menu/Boya");
    h.click("Canvas/ModifyUI/Paneller/BoyaPanel/ColorField");
    h.click(buyBtn);
    // Read after the purchase: the colour on the vehicle, the baseline and the three saved
    // channels must all agree.
    Color picked = h.boya(0).color;
    EXPECT_EQ(h.manager->SonBoya, picked);
    EXPECT_EQ(h.prefs().getFloat("CarColorRed"), picked.r);
    EXPECT_EQ(h.prefs().getFloat("CarColorGreen"), picked.g);
    EXPECT_EQ(h.prefs().getFloat("CarColorBlue"), picked.b);
    EXPECT_EQ(h.prefs().getInt("Para"), 0);
}

}  // namespace
}  // namespace rs::test
