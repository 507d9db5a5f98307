/*
 * Drives the scripted main window through the calls that take the place of a user: menu choices,
 * button clicks, mouse moves and queued events. The fixture configures the window, fills the
 * button column and only then creates it, so each test starts with a finished window. Results are
 * read where the program would find them: the pending command, the platform's input events, the
 * mouse device and the last presented frame.
 */
#include <gtest/gtest.h>

#include "app/SystemContext.h"
#include "app/ButtonBar.h"
#include "platform/scripted/ScriptedMainWindow.h"
#include "platform/scripted/ScriptedPlatform.h"

namespace {

// The window as the shell sets it up: menu 128, a 400 x 320 frame, three buttons.
class ScriptedWindowTest : public ::testing::Test {
protected:
    ScriptedWindowTest() : window(context.frameImage, platform.input, platform) {
        window.setMenu(ScriptedMainWindow::MenuResource);
        window.setIcon(341);
        window.setFrameSize(400, 320);
        window.setButtonColumn(&bar);
        // The column starts at x 402, y 2 and is 135 wide; each add gives a height and stacks
        // below the one before. The second button therefore starts at 2 + 38 = 40. The window
        // already has the bar's address, so the buttons may be added after setButtonColumn but
        // must be there before create().
        bar.init(402, 2, 135);
        bar.add(new BarButton("[bgrp_clientwww]", 40009), 38);
        bar.add(new BarButton("[bgrp_send]", 40031), 49);
        bar.add(new BarButton("", 0), 261);
        window.create();
    }

    // The order of these members matters: the window's constructor takes references into platform
    // and context, so both must be built before it and destroyed after it.
    ScriptedPlatform platform;
    SystemContext context;
    ButtonBar bar;
    ScriptedMainWindow window;
};

TEST_F(ScriptedWindowTest, CreateMakesButtonsAndSizesTheClient) {
    EXPECT_NE(window.window(), 0u);
    // The right edge of the button column, 402 + 135. The height stays that of the frame, although
    // the third button reaches down to 89 + 261 = 350.
    EXPECT_EQ(window.clientWidth(), 537);
    EXPECT_EQ(window.clientHeight(), 320);
    ASSERT_EQ(platform.buttons.buttons.size(), 3u);
    EXPECT_EQ(platform.buttons.buttons[1].y, 40);
    EXPECT_EQ(platform.buttons.buttons[1].parent, window.window());
    // The shell opens the sound device; the window leaves it alone.
    EXPECT_FALSE(context.soundDevice.ready);
    EXPECT_EQ(window.iconResource(), 341);
    window.setFrameSize(10, 10);  // too late: the window exists
    EXPECT_EQ(context.frameImage.width(), 400);
}

TEST_F(ScriptedWindowTest, MenuComesFromTheDefinition) {
    MenuAccess* menu = window.menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->topCount(), 4);
    // Sub-index -1 addresses the top item itself. A subCount of -1 marks a top item without a
    // submenu, and an index outside the menu gives an empty text.
    EXPECT_EQ(menu->text(0, -1), "[mnu_game]");
    EXPECT_EQ(menu->id(0, 1), 40028u);
    EXPECT_EQ(menu->subCount(3), -1);
    menu->setText(0, 1, "Starta");
    EXPECT_EQ(menu->text(0, 1), "Starta");
    EXPECT_EQ(menu->id(0, 1), 40028u);
    EXPECT_EQ(menu->text(9, 0), "");
}

TEST_F(ScriptedWindowTest, MenuAndButtonsPostOneCommandTheLaterWins) {
    EXPECT_EQ(window.takeCommand(), 0);
    EXPECT_TRUE(window.chooseMenu(40001));
    EXPECT_TRUE(window.clickButton(1));
    // There is one command slot: 40031 has replaced 40001, and taking it empties the slot, so the
    // next take gives 0.
    EXPECT_EQ(window.takeCommand(), 40031);
    EXPECT_EQ(window.takeCommand(), 0);

    EXPECT_TRUE(window.chooseMenu(40024));
    // Its 0 still overwrites the slot, so the menu's 40024 is lost.
    EXPECT_TRUE(window.clickButton(2));  // the blank button issues 0
    EXPECT_EQ(window.takeCommand(), 0);

    EXPECT_FALSE(window.chooseMenu(65535));  // the disabled blank item
    EXPECT_FALSE(window.chooseMenu(12345));
    EXPECT_FALSE(window.clickButton(3));
}

TEST_F(ScriptedWindowTest, PointerIsRelativeToTheImageAndButtonsOnlySetFlags) {
    window.present();
    window.mouseMove(0, 0);
    EXPECT_EQ(platform.input.pointerX(), 0);
    // The content is 537 x 320, so centring leaves (600 - 537) / 2 = 31 on the left, rounded down,
    // and (340 - 320) / 2 = 10 above. The buttons shift by the same 31.
    window.setClientSize(600, 340);
    window.present();  // image now at (31, 10)
    EXPECT_EQ(window.imageOriginX(), 31);
    EXPECT_EQ(platform.buttons.buttons[0].x, 402 + 31);
    window.mouseMove(31 + 5, 10 + 7);
    EXPECT_EQ(platform.input.pointerX(), 5);
    EXPECT_EQ(platform.input.pointerY(), 7);
    window.mouseMove(30, 10);
    EXPECT_EQ(platform.input.pointerX(), 0xFFFF);  // left of the image: -1 in 16 bits

    // A press carries no position here, so the pointer keeps the 0xFFFF of the last move.
    window.mouseDown(ScriptedMainWindow::Button::Left);
    EXPECT_TRUE(platform.input.buttonHeld(InputEvent::Button::Primary));
    EXPECT_EQ(platform.input.pointerX(), 0xFFFF);
    window.mouseUp(ScriptedMainWindow::Button::Left);
    EXPECT_FALSE(platform.input.buttonHeld(InputEvent::Button::Primary));

    window.mouseMoveInFrame(1, 1, ScriptedMainWindow::LeftHeld | ScriptedMainWindow::RightHeld);
    EXPECT_FALSE(platform.input.buttonHeld(InputEvent::Button::Primary));  // only the exact flag counts
    window.mouseMoveInFrame(1, 1, ScriptedMainWindow::RightHeld);
    EXPECT_TRUE(platform.input.buttonHeld(InputEvent::Button::Secondary));
}

TEST_F(ScriptedWindowTest, ClickThroughTheWindowReachesTheMouseDevice) {
    MouseDevice& mouse = context.mouse;
    auto poll = [&] {
        // beginStep has to come first: it makes the events that have arrived since the last step
        // the ones that poll sees.
        platform.input.beginStep();
        mouse.poll();
    };
    poll();  // the ignored poll
    window.mouseMoveInFrame(200, 100);
    window.mouseDown(ScriptedMainWindow::Button::Left);
    poll();
    window.mouseUp(ScriptedMainWindow::Button::Left);
    poll();
    EXPECT_EQ(mouse.primaryPressed, 1);
    EXPECT_EQ(mouse.x, 200);
}

TEST_F(ScriptedWindowTest, PresentKeepsTheLatestFrameUntilClosed) {
    // The second colour is filled in after the first present, yet latestFrame keeps the first one:
    // the window holds its own copy of the pixels, and a present after close neither copies nor
    // counts.
    context.frameImage.fill(0xFF112233u);
    window.present();
    EXPECT_EQ(window.presentedFrames(), 1);
    ASSERT_EQ(window.latestFrame().size(), 400u * 320u);
    EXPECT_EQ(window.latestFrame()[0], 0xFF112233u);

    context.frameImage.fill(0xFF445566u);
    window.close();
    EXPECT_TRUE(window.quitRequested());
    window.present();
    EXPECT_EQ(window.presentedFrames(), 1);
    EXPECT_EQ(window.latestFrame()[0], 0xFF112233u);
}

TEST_F(ScriptedWindowTest, QueuedEventsRunAtThePump) {
    window.queue([this] { window.chooseMenu(40028); });
    // Still 0, because a queued event only runs inside pumpMessages.
    EXPECT_EQ(window.takeCommand(), 0);
    window.pumpMessages();
    EXPECT_EQ(window.takeCommand(), 40028);
}

TEST_F(ScriptedWindowTest, ForegroundSwitchIsWhatTheKeyboardSees) {
    window.setForeground(false);
    EXPECT_FALSE(platform.foreground.mainWindowIsForeground());
}

}  // namespace
