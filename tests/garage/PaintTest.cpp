// Paint and wrap: the colour picker's pick rule, the paint hook, wraps, and the revert of what
// was not paid for.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GarageHarness.h"
#include "garage/ColorPicker.h"
#include "platform/core/Events.h"
#include "platform/render/MeshRenderer.h"

namespace rs::test {
namespace {

// A pick runs from a pointer event to the picker's Result, and from there through the paint hook
// to the vehicle's material. If the colour differs from the paid one in SonBoya, the hook also
// sets BoyaAl to 1, fills in the price and shows the buy button. Buying makes the preview the new
// baseline, while the back button returns the material to the last paid look. The tests enter this
// chain at different points: by pointer events, by button clicks, or by setting Result and calling
// the hook.
constexpr const char* colorField = "Canvas/ModifyUI/Paneller/BoyaPanel/ColorField";
constexpr const char* marker = "Canvas/ModifyUI/Paneller/BoyaPanel/ColorField/Marker";
constexpr const char* buyBtn = "Canvas/BuyBtn";
constexpr const char* priceText = "Canvas/VehicleInfo/AracFiyatText";
constexpr const char* back = "Canvas/ModifyUI/GeriBtn";
// Vehicle 0's paint at a first launch, and so the colour an unpaid preview goes back to while
// nothing has been bought.
const Color initialPaint{0.85f, 0.85f, 0.85f, 1};

// A 4 x 4 colour field whose pixel (x, y) is (x / 4, y / 4, 0.5), laid over a 40 x 40 rectangle
// at (100, 100) on the canvas: ten canvas pixels a texel.
class SmallField {
public:
    // Build it after start() and before the paint panel is opened, so that the picker comes into
    // use with this texture.
    explicit SmallField(GarageHarness& h) : h_(h) {
        std::vector<Color> pixels;
        // Pixels are stored row by row, so pixel (x, y) is entry y * 4 + x: pixel (2, 1) is entry
        // 6 and holds (0.5, 0.25, 0.5).
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                pixels.push_back({static_cast<float>(x) / 4, static_cast<float>(y) / 4, 0.5f, 1});
            }
        }
        texture_ = std::make_unique<Texture>("Field", 4, 4, pixels);
        // The picker gets a bare pointer while this object owns the texture, so the SmallField
        // must outlive every pick made with it.
        h.at(colorField).getComponent<ColorPicker>()->TextureSource = texture_.get();
        h.widget<Image>(colorField).rect = {100, 100, 40, 40};
    }
    ColorPicker& picker() { return *h_.at(colorField).getComponent<ColorPicker>(); }
    // A tap at a canvas point (y downwards), the pointer having come over the field first.
    void tap(float x, float y) {
        // The events go straight to the field's object, so a point outside its rectangle still
        // reaches the picker. The off-field cases rely on this.
        sendPointer(h_.at(colorField), PointerHook::Enter, {x, y});
        sendPointer(h_.at(colorField), PointerHook::Click, {x, y});
    }

private:
    GarageHarness& h_;
    std::unique_ptr<Texture> texture_;
};

// Uses the same formula as the field's pixels. Quarters are exact in a float, so whole colours can
// be compared for equality.
Color texel(int x, int y) {
    return {static_cast<float>(x) / 4, static_cast<float>(y) / 4, 0.5f, 1};
}

TEST(ColorPicker, ReadsTheTruncatedTexelBothEdgesIncludedAndKeepsTheColourOffTheField) {
    GarageHarness h({{"ilkkit", 1}});
    h.start();
    SmallField field(h);
    h.openModify("Boya");
    struct Case {
        const char* name;
        float x, y;
        Color result;
    };
    // Row 0 is the bottom row: canvas y 140 is the field's lower edge.
    const Case cases[] = {
        {"2.73 texels across, 1.5 up reads column 2, row 1", 127.3f, 125, texel(2, 1)},
        {"just inside the lower-left corner", 100.1f, 139.9f, texel(0, 0)},
        {"the far corner itself reads the last texel", 140, 100, texel(3, 3)},
        {"past the right edge keeps the last colour", 141, 120, texel(3, 3)},
        {"above the top edge keeps it too", 120, 99, texel(3, 3)},
    };
    // The cases share one picker and their order matters: the last two expect the colour that the
    // far corner left behind. At that corner (140 - 100) / 10 gives 4, one past the last column,
    // yet column 3 must be read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blackens the paint before each tap, so a colour found on it afterwards must have been
        // put there by this tap.
        h.boya(0).color = {0, 0, 0, 1};
        field.tap(c.x, c.y);
        EXPECT_EQ(field.picker().Result, c.result);
        // The event fires even off the field, so the hook puts the colour on again.
        EXPECT_EQ(h.boya(0).color, c.result);
    }
    EXPECT_EQ(field.picker().TextureSize, (std::array<float, 2>{4, 4}));
}

TEST(ColorPicker, ADragOffTheFieldStopsPickingAndTheMarkerStaysUntilTheDragEnds) {
    GarageHarness h({{"ilkkit", 1}});
    h.start();
    h.openModify("Boya");
    ColorPicker& picker = *h.at(colorField).getComponent<ColorPicker>();
    ASSERT_TRUE(h.engine.controls.hold(colorField).answered());
    ASSERT_TRUE(h.engine.controls.drag(colorField, 60, 40).answered());
    Color inside = picker.Result;
    // White stands for a picker that has not picked yet, so any other colour shows that the drag
    // reached the field.
    EXPECT_NE(inside, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(h.shown(marker));

    // This drag leaves the field while the pointer is still held: the result freezes at the last
    // inside colour, but only the release hides the marker.
    ASSERT_TRUE(h.engine.controls.drag(colorField, 0, 400).answered());
    EXPECT_EQ(picker.Result, inside);
    EXPECT_TRUE(h.shown(marker));

    h.engine.controls.release(colorField);
    EXPECT_FALSE(h.shown(marker));
}

TEST(ColorPicker, WithoutItsColourFieldItSaysSoAndStaysOff) {
    GarageHarness h({{"ilkkit", 1}});
    h.start();
    // Removed before the panel opens, so the picker meets the missing texture as it comes into
    // use. It must log the problem and disable itself.
    h.at(colorField).getComponent<ColorPicker>()->TextureSource = nullptr;
    h.openModify("Boya");

    EXPECT_FALSE(h.at(colorField).getComponent<ColorPicker>()->enabled());
    EXPECT_TRUE(h.capture.contains(
        "Color Picker: Missing script objects. Please check all required objects."));
}

TEST(PaintHook, AColourWithinTheToleranceOfThePaidOneIsNotForSale) {
    struct Case {
        const char* name;
        float offset;
        bool forSale;
    };
    // The tolerance is on the sum of the squared channel differences: 1e-10.
    const Case cases[] = {
        {"the paid colour itself", 0, false},
        {"1e-6 off in red (1e-12 squared)", 1e-6f, false},
        {"1e-4 off in red (1e-8 squared)", 1e-4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarageHarness h({{"ilkkit", 1}});
        h.start();
        h.openModify("Boya");
        ColorPicker& picker = *h.at(colorField).getComponent<ColorPicker>();
        // A marker text: a pick that is not for sale must leave the label as it was, not blank it.
        h.widget<Text>(priceText).text = "earlier";
        picker.Result = {0.5f, 0.25f, 0.125f, 1};
        // Sets the paid colour directly, so the two colours differ by the offset in red alone.
        // Floats near 0.5 lie about 6e-8 apart, so even the 1e-6 offset survives the addition.
        h.manager->SonBoya = {0.5f + c.offset, 0.25f, 0.125f, 1};

        picker.PUBLIC_SetColor();

        // The colour goes on the vehicle in every case; the tolerance decides only whether it is
        // offered for sale.
        EXPECT_EQ(h.boya(0).color, picker.Result);
        EXPECT_EQ(h.shown(buyBtn), c.forSale);
        EXPECT_EQ(h.prefs().getInt("BoyaAl"), c.forSale ? 1 : 0);
        EXPECT_EQ(h.text(priceText), c.forSale ? "1,000" : "earlier");
    }
}

TEST(PaintHook, OutsideThePaintPanelsModeAPickLeavesTheVehicleAlone) {
    GarageHarness h;
    h.start();
    h.openModify("Boya");
    // Changes the buy mode while the paint panel stays open, so the picker can still be clicked
    // although its colour is no longer wanted.
    h.manager->HangiBuyMode(2);

    h.click(colorField);

    // The picker itself still works and keeps its pick; it is the hook that declines to paint.
    EXPECT_NE(h.at(colorField).getComponent<ColorPicker>()->Result, (Color{1, 1, 1, 1}));
    EXPECT_EQ(h.boya(0).color, initialPaint);
    EXPECT_EQ(h.prefs().getInt("BoyaAl"), 0);
}

TEST(Wrap, ThePlainFinishAfterAPaidWrapIsFreeAndStaysOffAfterBack) {
    // The money covers exactly one wrap at 5000. With nothing left after it, the plain finish can
    // only go on if it is free.
    GarageHarness h({{"ilkkit", 1}, {"Para", 5000}});
    h.start();
    h.openModify("Kaplama");
    h.click("Canvas/ModifyUI/Paneller/KaplamaPanel/Kaplama3");
    h.click(buyBtn);
    h.click("Canvas/ModifyUI/Paneller/KaplamaPanel/Kaplama12");

    EXPECT_EQ(h.boya(0).mainTexture, h.doku("Plain"));
    EXPECT_EQ(h.boya(0).color, (Color{1, 1, 1, 1})) << "a paid wrap left white paint under it";
    EXPECT_FALSE(h.shown(buyBtn));
    EXPECT_EQ(h.prefs().getInt("Para"), 0);

    h.click(back);
    EXPECT_EQ(h.boya(0).mainTexture, h.doku("Plain"));
    // Saves the look after the back button, to show that the plain finish, number 12, has replaced
    // the paid wrap 3 in the record too.
    h.manager->BoyaKayit();
    EXPECT_EQ(h.prefs().getInt("KayitKaplama"), 12);
}

// What each unpaid preview goes back to when the back button is pressed, and what stays.
TEST(Wrap, BackPutsBackWhatWasNotPaidFor) {
    // Each row lists the clicks made after the mode opens and the look expected once the back
    // button is pressed.
    struct Case {
        const char* name;
        std::vector<std::string> clicks;
        const char* texture;
        // The paint colour afterwards; the picked colour when nullopt.
        std::optional<Color> color;
    };
    const std::string panels = "Canvas/ModifyUI/Paneller/";
    const std::string wrap5 = panels + "KaplamaPanel/Kaplama5";
    const std::string pick = panels + "BoyaPanel/ColorField";
    const Case cases[] = {
        {"a previewed colour", {"Canvas/ModifyUI/Menu/Boya", pick}, "Plain", initialPaint},
        {"wrap 5", {"Canvas/ModifyUI/Menu/Kaplama", wrap5}, "Plain", initialPaint},
        {"a wrap, then a colour over it",
         {"Canvas/ModifyUI/Menu/Kaplama", wrap5, "Canvas/ModifyUI/Menu/Boya", pick},
         "Plain",
         initialPaint},
        {"a paid colour, then another previewed",
         {"Canvas/ModifyUI/Menu/Boya", pick, buyBtn, "Canvas/ModifyUI/Menu/Kaplama", wrap5},
         "Plain",
         std::nullopt},
        {"the original paint button after a pick",
         {"Canvas/ModifyUI/Menu/Boya", pick, panels + "BoyaPanel/OrjBoyaBtn"},
         "Plain",
         initialPaint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarageHarness h;
        h.start();
        // Enough for exactly one colour, which only the row that presses the buy button spends.
        h.prefs().setInt("Para", 1000);
        h.openModify();
        for (const std::string& path : c.clicks) {
            h.click(path);
        }
        // Read before going back. In the row that pays, no other colour is picked after the
        // purchase, so this is also the paid colour.
        Color picked = h.at(colorField).getComponent<ColorPicker>()->Result;

        h.click(back);

        EXPECT_EQ(h.boya(0).mainTexture, h.doku(c.texture));
        EXPECT_EQ(h.boya(0).color, c.color.value_or(picked));
        EXPECT_EQ(h.prefs().getInt("BoyaAl"), 0);
        EXPECT_EQ(h.prefs().getInt("KaplamaAl"), 0);
        EXPECT_FALSE(h.shown(buyBtn));
        EXPECT_EQ(h.text(priceText), "");
    }
}

TEST(Wrap, BackAfterAnotherColourOverAPaidOneRestoresThePaidColour) {
    GarageHarness h({{"ilkkit", 1}, {"Para", 1000}});
    h.start();
    h.openModify("Boya");
    h.click(colorField);
    h.click(buyBtn);
    Color paid = h.boya(0).color;
    ColorPicker& picker = *h.at(colorField).getComponent<ColorPicker>();
    // Sets a second colour by hand and runs the hook, as a new pick would. BoyaAl returns to 1,
    // because this colour is unpaid even though the one before it was bought.
    picker.Result = {0.1f, 0.9f, 0.1f, 1};
    picker.PUBLIC_SetColor();
    ASSERT_EQ(h.prefs().getInt("BoyaAl"), 1);

    h.click(back);

    // The revert goes back to the last paid colour, not to the paint of the first launch.
    EXPECT_EQ(h.boya(0).color, paid);
    EXPECT_EQ(h.prefs().getInt("Para"), 0);
}

// The picker's generic setters the scene may wire: a colour field by its name, and every shown
// tagged renderer through its own material, which leaves the shared one alone.
TEST(ColorPicker, GenericSettersReachNamedColourFieldsAndTaggedRenderersOwnMaterials) {
    GarageHarness h;
    h.start();
    ColorPicker& picker = *h.at(colorField).getComponent<ColorPicker>();
    picker.Result = {0.1f, 0.2f, 0.3f, 1};
    SceneObject& marked = h.at("Showroom").addChild("Marked");
    marked.setTag("Boyali");
    auto& renderer = marked.addComponent<MeshRenderer>();
    renderer.material = h.engine.assets.find<Material>("Chrome");
    SceneObject& hidden = h.at("Showroom").addChild("Hidden");
    hidden.setTag("Boyali");
    // Both renderers start on the same shared Chrome material. Writing to that material instead of
    // a separate one would change the asset and the hidden object as well, and both checks below
    // would fail.
    hidden.addComponent<MeshRenderer>().material = renderer.material;
    hidden.setActive(false);
    // A copy of the colour, taken before the setter runs, to compare with afterwards.
    const Color chrome = renderer.material->color;

    picker.PUBLIC_SetColor_FindObjectsByTag("Boyali");
    EXPECT_EQ(renderer.material->color, picker.Result);
    EXPECT_EQ(h.engine.assets.find<Material>("Chrome")->color, chrome);
    EXPECT_EQ(hidden.getComponent<MeshRenderer>()->material->color, chrome);

    // The two calls work as a pair: the first names the field, the second names the object whose
    // field is set, so they must come in this order.
    picker.PUBLIC_SetColor_Mono("SecimRenk");
    picker.PUBLIC_SetColor_MonoOn("GarageManager");
    EXPECT_EQ(h.manager->SecimRenk, picker.Result);
    // BuyMode exists but is not a colour, so the setter logs it and leaves its value alone.
    picker.PUBLIC_SetColor_Mono(*h.manager, "BuyMode");
    EXPECT_EQ(h.manager->BuyMode, 0);
    EXPECT_TRUE(h.capture.contains("no colour field 'BuyMode'"));

    picker.PUBLIC_SetColorText("Canvas/Header/ParaText");
    EXPECT_EQ(h.widget<Text>("Canvas/Header/ParaText").color, picker.Result);
}

// The start alone writes the record, with no purchase and no visit to the modify mode, so later
// launches find a complete look.
TEST(PaintRecord, TheUnwrappedVehicleRecordsThePlainFinishFromTheFirstLaunchOn) {
    GarageHarness h;
    h.start();

    EXPECT_EQ(h.prefs().getInt("KayitKaplama"), 12);
    EXPECT_EQ(h.prefs().getFloat("CarColorRed"), initialPaint.r);
    EXPECT_EQ(h.prefs().getFloat("CarColorBlue"), initialPaint.b);
}

}  // namespace
}  // namespace rs::test
