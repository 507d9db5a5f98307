/*
 * Checks the button bar against scripted native buttons, which record what real windows would be
 * told. Most tests share a bar of three stacked buttons and call createWindows first, because a
 * button has no window handle before that. They then compare the recorded positions, sizes,
 * captions and line styles with the base layout, or look up commands by handle.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ButtonBar.h"
#include "platform/scripted/ScriptedNativeButtons.h"
#include "text/StringTable.h"

namespace {

TEST(BarButton, CaptionLimit) {
    struct Case {
        size_t length;
        bool fits;
    };
    // 49 characters is the longest caption kept. From 50 on the whole text gives way to the fixed
    // message instead of being cut.
    for (Case c : {Case{0, true}, Case{21, true}, Case{49, true}, Case{50, false}, Case{400, false}}) {
        const std::string text(c.length, 'x');
        BarButton button(text.c_str(), 1);
        EXPECT_STREQ(c.fits ? text.c_str() : "caption to long", button.currentCaption()) << c.length;
    }
    BarButton missing(StringTable::MissingText, 1);
    EXPECT_STREQ("[translation missing]", missing.currentCaption());
}

TEST(BarButton, Defaults) {
    BarButton button("[bgrp_send]", 40031);
    EXPECT_EQ(40031, button.commandId());
    EXPECT_EQ(100, button.width);
    EXPECT_EQ(30, button.height);
    EXPECT_FALSE(button.multiLine);
    EXPECT_EQ(0, button.px);
    EXPECT_EQ(0u, button.windowHandle());
}

TEST(BarButton, MultiLineAboveFortyFivePixels) {
    BarButton button("", 0);
    button.setSize(135, 45);
    EXPECT_FALSE(button.multiLine);
    button.setSize(135, 46);
    EXPECT_TRUE(button.multiLine);
}

// A bar at x 402, y 2 with buttons 135 wide and 38, 49 and 261 high. The last one has no caption
// and command 0; it only fills the rest of the column.
class ProgramBar : public ::testing::Test {
protected:
    void SetUp() override {
        bar.init(402, 2, 135);
        bar.add(new BarButton("[bgrp_clientwww]", 40009), 38);
        bar.add(new BarButton("[bgrp_send]", 40031), 49);
        bar.add(new BarButton("", 0), 261);
    }
    // Walks from the first button on each call, because first and next share the bar's own
    // position. A loop over the bar must not call this in its body.
    BarButton* button(int index) {
        DisplayObject* object = bar.first();
        for (int i = 0; i < index; ++i) object = bar.next();
        return static_cast<BarButton*>(object);
    }

    ButtonBar bar;
    ScriptedNativeButtons natives;
};

TEST_F(ProgramBar, ButtonsStackWithoutGaps) {
    // Each top is the previous top plus the previous height: 2, 2 + 38 = 40, 40 + 49 = 89.
    const int expectedY[] = {2, 40, 89};
    const int expectedHeight[] = {38, 49, 261};
    ASSERT_EQ(3, bar.count);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(402, button(i)->px);
        EXPECT_EQ(expectedY[i], button(i)->py);
        EXPECT_EQ(135, button(i)->width);
        EXPECT_EQ(expectedHeight[i], button(i)->height);
        EXPECT_EQ(1, button(i)->listRefs);
    }
    EXPECT_EQ(137, bar.barWidth());
}

TEST_F(ProgramBar, WindowsGetKeyCaptionsAndStyles) {
    bar.createWindows(7, natives);
    ASSERT_EQ(3u, natives.buttons.size());
    EXPECT_EQ("[bgrp_clientwww]", natives.buttons[0].caption);
    // The line style follows the height: 38 stays at or below the limit of 45, while 49 and 261
    // exceed it.
    EXPECT_EQ(NativeButtons::Lines::Single, natives.buttons[0].lines);
    EXPECT_EQ(NativeButtons::Lines::Multi, natives.buttons[1].lines);
    EXPECT_EQ(NativeButtons::Lines::Multi, natives.buttons[2].lines);
    EXPECT_EQ(7u, natives.buttons[1].parent);
    EXPECT_EQ(40, natives.buttons[1].y);
    EXPECT_EQ(7u, button(0)->parentWindow);
}

// A height of 20 alone would give a single line, so the line feed in the caption must decide here.
TEST(ButtonBarStyle, LineFeedMakesAShortButtonMultiLine) {
    ButtonBar bar;
    ScriptedNativeButtons natives;
    bar.init(0, 0, 100);
    bar.add(new BarButton("two\nlines", 1), 20);
    bar.createWindows(1, natives);
    EXPECT_EQ(NativeButtons::Lines::Multi, natives.buttons[0].lines);
}

TEST_F(ProgramBar, ClicksFindTheirCommand) {
    bar.createWindows(7, natives);
    EXPECT_EQ(40009, bar.commandFor(button(0)->windowHandle()));
    EXPECT_EQ(40031, bar.commandFor(button(1)->windowHandle()));
    EXPECT_EQ(0, bar.commandFor(button(2)->windowHandle()));
    EXPECT_EQ(0, bar.commandFor(999));
    // 0 is the handle of a button without a window, so it must not match one.
    EXPECT_EQ(0, bar.commandFor(0));
}

// Offsets count from the base layout, not from the last position: 402 + 120 = 522 and 40 + 60 =
// 100, however often the same move is repeated.
TEST_F(ProgramBar, MovesDoNotAccumulate) {
    bar.createWindows(7, natives);
    bar.moveAll(120, 60);
    bar.moveAll(120, 60);
    EXPECT_EQ(522, natives.buttons[1].x);
    EXPECT_EQ(100, natives.buttons[1].y);
    EXPECT_EQ(49, natives.buttons[1].height);
    bar.moveAll(0, 0);
    EXPECT_EQ(402, natives.buttons[1].x);
    EXPECT_EQ(40, natives.buttons[1].y);
}

TEST_F(ProgramBar, ScaledPlacementMultipliesPositionsSizesAndText) {
    bar.createWindows(7, natives);
    // The frame at twice its size, its origin at (30, 10).
    bar.placeAll(30, 10, 2, 0);
    struct Expected {
        int x, y, width, height;
    };
    // Origin plus twice the base value: x is 30 + 2 * 402 = 834, the second y is 10 + 2 * 40 = 90.
    // Sizes double without the origin, and a bottom of 0 cuts nothing.
    const Expected scaled[] = {{834, 14, 270, 76}, {834, 90, 270, 98}, {834, 188, 270, 522}};
    for (int i = 0; i < 3; ++i) {
        const auto& b = natives.buttons[size_t(i)];
        EXPECT_EQ(scaled[i].x, b.x) << i;
        EXPECT_EQ(scaled[i].y, b.y) << i;
        EXPECT_EQ(scaled[i].width, b.width) << i;
        EXPECT_EQ(scaled[i].height, b.height) << i;
        EXPECT_EQ(2, b.textScale) << i;
    }
    // Back to 1:1: the base layout and the text size return.
    bar.moveAll(0, 0);
    EXPECT_EQ(402, natives.buttons[2].x);
    EXPECT_EQ(89, natives.buttons[2].y);
    EXPECT_EQ(135, natives.buttons[2].width);
    EXPECT_EQ(261, natives.buttons[2].height);
    EXPECT_EQ(1, natives.buttons[2].textScale);
}

TEST_F(ProgramBar, ABottomCutsTheFillerAtTheFramesEdge) {
    bar.createWindows(7, natives);
    // The bottom is given in unscaled pixels. The filler runs from 89 to 350, so an edge at 320
    // leaves 231 rows, which are then tripled.
    bar.placeAll(0, 0, 3, 320);
    EXPECT_EQ(3 * 38, natives.buttons[0].height);  // above the edge: whole
    EXPECT_EQ(3 * 49, natives.buttons[1].height);
    EXPECT_EQ(3 * (320 - 89), natives.buttons[2].height);
    // The second button spans 40 to 89 and keeps 60 - 40 = 20 rows. The third starts below the
    // edge and gets height 0, not a negative one.
    bar.placeAll(0, 0, 1, 60);  // an edge through the second button
    EXPECT_EQ(20, natives.buttons[1].height);
    EXPECT_EQ(0, natives.buttons[2].height);
}

TEST_F(ProgramBar, CaptionChangesReachTheWindow) {
    bar.createWindows(7, natives);
    button(1)->setCaption("Skicka");
    EXPECT_EQ("Skicka", natives.buttons[1].caption);
}

TEST_F(ProgramBar, FailedWindowsLeaveButtonsInMemoryOnly) {
    natives.succeed = false;
    bar.createWindows(7, natives);
    EXPECT_EQ(0u, button(0)->windowHandle());
    button(0)->setCaption("www");
    EXPECT_STREQ("www", button(0)->currentCaption());
    bar.moveAll(5, 5);
    EXPECT_TRUE(natives.buttons.empty());
    EXPECT_EQ(0, bar.commandFor(0));
}

// A button the bar did not take has no list reference and still belongs to the caller, hence the
// delete at the end.
TEST(ButtonBarInit, AddBeforeInitAddsNothing) {
    ButtonBar bar;
    auto* button = new BarButton("[bgrp_send]", 40031);
    bar.add(button, 49);
    EXPECT_EQ(0, bar.count);
    EXPECT_EQ(0, button->listRefs);
    delete button;
}

}  // namespace
