// The canvas layout: one scale for both axes from the screen's shape, and anchors that hold each
// widget to its corner, edge or centre of the canvas that shape makes.
#include "platform/ui/CanvasLayout.h"

#include <gtest/gtest.h>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

struct ScreenRow {
    const char* name;
    float pixelsWide, pixelsHigh;
    float scale, width, height;
};

class Screens : public testing::TestWithParam<ScreenRow> {};

TEST_P(Screens, FitTheWholeReferenceCanvasAndGrowTheSpareSide) {
    const ScreenRow& row = GetParam();
    CanvasLayout layout = CanvasLayout::forScreen(row.pixelsWide, row.pixelsHigh);
    EXPECT_FLOAT_EQ(layout.scale, row.scale);
    EXPECT_FLOAT_EQ(layout.width, row.width);
    EXPECT_FLOAT_EQ(layout.height, row.height);
}

INSTANTIATE_TEST_SUITE_P(CanvasLayout, Screens,
                         testing::Values(ScreenRow{"Reference", 1280, 720, 1, 1280, 720},
                                         ScreenRow{"FullHd", 1920, 1080, 1.5f, 1280, 720},
                                         ScreenRow{"FourByThree", 800, 600, 0.625f, 1280, 960},
                                         ScreenRow{"TwentyOneByNine", 2520, 1080, 1.5f, 1680, 720},
                                         ScreenRow{"Portrait", 720, 1280, 0.5625f, 1280,
                                                   1280 / 0.5625f}),
                         test::RowName{});

struct AnchorRow {
    const char* name;
    AnchorPoint point;
    Rect placed;
};

class Anchors : public testing::TestWithParam<AnchorRow> {};

// A 100 x 50 widget at (1000, 600) of the reference layout, on a canvas 400 wider and 240 taller
// than it (a screen only ever grows one of them; the anchors do not mind which).
TEST_P(Anchors, HoldTheirWidgetWhereTheyPoint) {
    const CanvasLayout layout{1680, 960, 1};
    EXPECT_EQ(layout.place({1000, 600, 100, 50}, GetParam().point), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(
    CanvasLayout, Anchors,
    testing::Values(AnchorRow{"TopLeft", AnchorPoint::TopLeft, {1000, 600, 100, 50}},
                    AnchorRow{"Top", AnchorPoint::Top, {1200, 600, 100, 50}},
                    AnchorRow{"Right", AnchorPoint::Right, {1400, 720, 100, 50}},
                    AnchorRow{"Center", AnchorPoint::Center, {1200, 720, 100, 50}},
                    AnchorRow{"BottomLeft", AnchorPoint::BottomLeft, {1000, 840, 100, 50}},
                    AnchorRow{"BottomRight", AnchorPoint::BottomRight, {1400, 840, 100, 50}},
                    AnchorRow{
                        "StretchGrowsWithTheCanvas", AnchorPoint::Stretch, {1000, 600, 500, 290}}),
    test::RowName{});

}  // namespace
}  // namespace rs
