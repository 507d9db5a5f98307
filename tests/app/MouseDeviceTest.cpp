#include <gtest/gtest.h>

#include "app/MouseDevice.h"

namespace {

TEST(MouseDevice, ClickIsReportedAtThePollAfterTheReleaseForOneStep) {
    MouseDevice mouse;
    EXPECT_TRUE(mouse.isPointer);
    mouse.poll();  // the ignored poll after construction
    mouse.pointer.primaryDown = 1;
    mouse.poll();
    EXPECT_EQ(mouse.primaryPressed, 0);
    mouse.pointer.primaryDown = 0;
    mouse.poll();
    EXPECT_EQ(mouse.primaryPressed, 1);
    mouse.poll();
    EXPECT_EQ(mouse.primaryPressed, 0);
}

TEST(MouseDevice, RightButtonClicksIndependently) {
    MouseDevice mouse;
    mouse.poll();
    mouse.pointer.secondaryDown = 1;
    mouse.pointer.primaryDown = 1;
    mouse.poll();
    mouse.pointer.secondaryDown = 0;
    mouse.poll();
    EXPECT_EQ(mouse.secondaryPressed, 1);
    EXPECT_EQ(mouse.primaryPressed, 0);
}

TEST(MouseDevice, ButtonReleasedDuringTheIgnoredPollGivesNoClick) {
    MouseDevice mouse;
    mouse.poll();
    mouse.pointer.primaryDown = 1;
    mouse.poll();
    mouse.reset();
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.wasLeftDown, 0);
    mouse.pointer.primaryDown = 1;  // the window writes the button again
    mouse.pointer.primaryDown = 0;  // and its release, before the ignored poll
    mouse.poll();
    EXPECT_EQ(mouse.primaryPressed, 0);
    mouse.poll();
    EXPECT_EQ(mouse.primaryPressed, 0);
}

TEST(MouseDevice, PressAndReleaseBetweenTwoPollsIsNoClick) {
    // The poll only sees the level the window left; a click needs a poll while down.
    MouseDevice mouse;
    mouse.poll();
    mouse.pointer.primaryDown = 1;
    mouse.pointer.primaryDown = 0;
    mouse.poll();
    EXPECT_EQ(mouse.primaryPressed, 0);
}

}  // namespace
