#include "platform/FramePlacement.h"

#include <gtest/gtest.h>

namespace {

// The game's own sizes: the 400 x 320 frame and the 137-pixel button column.
constexpr int32_t FrameWidth = 400;
constexpr int32_t FrameHeight = 320;
constexpr int32_t BarWidth = 137;

TEST(FramePlacement, ScaleIsTheWholePartOfTheScreenDensity) {
    struct Case {
        int32_t dpi;
        int32_t scale;
    };
    const Case cases[] = {
        {96, 1}, {120, 1}, {144, 1}, {191, 1}, {192, 2}, {240, 2}, {288, 3}, {384, 4}, {0, 1}, {-96, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(FramePlacement::scaleForDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

TEST(FramePlacement, FullScreenTakesTheLargestMultipleThatFits) {
    struct Case {
        int32_t width, height, scale;
    };
    const Case cases[] = {
        {537, 320, 1},                     // exactly the window
        {640, 480, 1},                     // the old full-screen mode
        {1073, 640, 1},                    // one pixel short across
        {1074, 640, 2},  {1920, 1080, 3},  // 1611 x 960
        {3840, 2160, 6},                   // limited by the height: 3222 x 1920
        {2560, 600, 1},                    // limited by the height
        {300, 200, 1},                     // smaller than the content: still 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePlacement::fittingScale(c.width, c.height, FrameWidth + BarWidth, FrameHeight),
                  c.scale)
            << c.width << " x " << c.height;
}

TEST(FramePlacement, FrameAndColumnAreCentredAtTheirScale) {
    struct Case {
        int32_t width, height, scale;
        FramePlacement expected;
    };
    const Case cases[] = {
        {537, 320, 1, {1, 0, 0}},      {1074, 640, 2, {2, 0, 0}},
        {1920, 1080, 3, {3, 154, 60}},  // (1920 - 1611) / 2 truncated, (1080 - 960) / 2
        {640, 480, 1, {1, 51, 80}},    {500, 300, 1, {1, -18, -10}},  // truncated toward zero: -37 / 2 is -18
        {537, 320, 0, {1, 0, 0}},                                     // a scale below 1 is 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePlacement::centred(c.width, c.height, FrameWidth, FrameHeight, BarWidth, c.scale),
                  c.expected)
            << c.width << " x " << c.height << " at " << c.scale;
}

TEST(FramePlacement, PointerPositionsMapBackToTheFramePixelUnderThem) {
    const FramePlacement placement{3, 154, 60};
    struct Case {
        int32_t client, frame;
    };
    const Case across[] = {
        {154, 0},
        {156, 0},
        {157, 1},  // the first pixel's block is three wide
        {153, -1},
        {151, -1},
        {150, -2},  // left of the frame: the blocks go on
        {154 + 3 * 399, 399},
        {154 + 3 * 400, 400},
    };
    for (const Case& c : across) EXPECT_EQ(placement.frameX(c.client), c.frame) << c.client;
    EXPECT_EQ(placement.frameY(60), 0);
    EXPECT_EQ(placement.frameY(59), -1);
    EXPECT_EQ(placement.frameY(60 + 3 * 319 + 2), 319);
    EXPECT_EQ(placement.toDevice(137), 411);

    const FramePlacement unscaled{1, -18, -10};
    EXPECT_EQ(unscaled.frameX(0), 18);
    EXPECT_EQ(unscaled.frameY(-20), -10);
}

}  // namespace
