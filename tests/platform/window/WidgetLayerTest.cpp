// The widgets' cached layer: a frame whose widgets drew as before redraws nothing, and after a
// change the picture is the one an uncached renderer draws of the same scene, redrawn only
// around what changed.
#include "platform/window/WidgetLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GlContext.h"
#include "Picture.h"
#include "platform/ui/Widgets.h"
#include "platform/window/WindowRenderer.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

constexpr int width = 256;
constexpr int height = 144;
constexpr long wholePicture = static_cast<long>(width) * height;

class WidgetLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::GlContext::get().ready()) {
            GTEST_SKIP() << "no window for the layer test: " << test::GlContext::get().why();
        }
        startScene();
    }

    // A panel across the top with a label on it, a gauge and a button below.
    void startScene() {
        harness = std::make_unique<test::CoreHarness>();
        harness->start([](Scene& s) {
            SceneObject& canvas = s.addObject("Canvas");
            auto& panel = canvas.addChild("Panel").addComponent<Image>();
            panel.rect = {0, 0, 1280, 200};
            panel.color = {0.1f, 0.2f, 0.5f, 1};
            auto& label = canvas.addChild("Label").addComponent<Text>();
            label.rect = {40, 40, 500, 120};
            label.text = "Score 120";
            label.fontSize = 80;
            auto& gauge = canvas.addChild("Gauge").addComponent<Image>();
            gauge.rect = {40, 400, 600, 120};
            gauge.color = {0, 0.9f, 0.2f, 1};
            gauge.setFillAmount(0.3f);
            auto& button = canvas.addChild("Button").addComponent<Image>();
            button.rect = {900, 450, 300, 200};
            button.color = {0.8f, 0.1f, 0.1f, 1};
        });
    }

    std::unique_ptr<WindowRenderer> renderer() {
        auto made = std::make_unique<WindowRenderer>(harness->log, harness->engine.quality,
                                                     defaultFontFile());
        EXPECT_TRUE(made->ok()) << made->error();
        EXPECT_TRUE(made->drawOffscreen(width, height));
        return made;
    }

    Picture frame(WindowRenderer& renderer) {
        renderer.runFrame(harness->scene());
        return {width, height, renderer.readPicture()};
    }

    // What a renderer that never drew this scene before makes of it now.
    Picture fresh() { return frame(*renderer()); }

    std::unique_ptr<test::CoreHarness> harness;
};

TEST_F(WidgetLayerTest, UnchangedWidgetsAreNotRedrawn) {
    const auto drawing = renderer();
    const Picture first = frame(*drawing);
    EXPECT_EQ(drawing->widgetLayer().redrawnPixels(), wholePicture);
    const Picture second = frame(*drawing);
    EXPECT_EQ(drawing->widgetLayer().redrawnPixels(), 0);
    EXPECT_EQ(second.largestDifference(first), 0);
    // The panel, still laid over the picture.
    const Pixel panel = second.at(200, 5);
    EXPECT_GT(panel.b, 100);
    EXPECT_LT(panel.r, 40);
}

TEST_F(WidgetLayerTest, AChangedWidgetShowsAsAFreshDrawingWouldRedrawingOnlyAroundIt) {
    struct Row {
        const char* change;
        std::function<void(Scene&)> apply;
        // The most of the picture the change may redraw.
        double share;
    };
    const std::vector<Row> rows = {
        {"label text",
         [](Scene& s) { s.find("Canvas/Label")->getComponent<Text>()->text = "Score 7"; }, 0.25},
        {"fill",
         [](Scene& s) { s.find("Canvas/Gauge")->getComponent<Image>()->setFillAmount(0.8f); },
         0.25},
        {"colour",
         [](Scene& s) {
             s.find("Canvas/Button")->getComponent<Image>()->color = {0.9f, 0.9f, 0.1f, 1};
         },
         0.25},
        {"hidden", [](Scene& s) { s.find("Canvas/Label")->setActive(false); }, 0.25},
        {"panel hidden under the label", [](Scene& s) { s.find("Canvas/Panel")->setActive(false); },
         0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        startScene();
        const auto drawing = renderer();
        const Picture before = frame(*drawing);
        row.apply(harness->scene());
        const Picture after = frame(*drawing);
        EXPECT_GT(after.largestDifference(before), 100);
        EXPECT_GT(drawing->widgetLayer().redrawnPixels(), 0);
        EXPECT_LE(drawing->widgetLayer().redrawnPixels(), wholePicture * row.share);
        // Premultiplied in the layer, blended straight over the picture: a step of rounding.
        EXPECT_LE(after.largestDifference(fresh()), 2);
    }
}

}  // namespace
}  // namespace rs
