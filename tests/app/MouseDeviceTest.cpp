#include <gtest/gtest.h>

#include "app/MouseDevice.h"

#include <vector>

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

// Button events between polls, as a window reports them, and what each poll then
// reads: a press and release within one step is held at the next poll and a click at
// the one after, as a click held over one poll is.
TEST(MouseDevice, ShortClicksComeOneStepLaterAsALongClickDoes) {
    using Button = PointerInput::Button;
    enum Event { Down, Up };
    struct Case {
        const char* name;
        std::vector<std::vector<Event>> betweenPolls;  // events before each poll
        std::vector<int32_t> down;                     // primaryDown at each poll
        std::vector<int32_t> clicks;                   // primaryPressed at each poll
    };
    const Case cases[] = {
        {"long click", {{Down}, {Up}, {}}, {1, 0, 0}, {0, 1, 0}},
        {"press and release in one step", {{Down, Up}, {}, {}}, {1, 0, 0}, {0, 1, 0}},
        {"two quick clicks in one step", {{Down, Up, Down, Up}, {}}, {1, 0}, {0, 1}},
        {"long click, then a quick one", {{Down}, {Up, Down, Up}, {}, {}}, {1, 1, 0, 0}, {0, 1, 1, 0}},
        {"held on after a quick click", {{Down, Up, Down}, {}, {Up}}, {1, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseDevice mouse;
        mouse.poll();  // the ignored poll after construction
        for (size_t i = 0; i < c.betweenPolls.size(); ++i) {
            for (Event e : c.betweenPolls[i]) {
                e == Down ? mouse.pointer.buttonDown(Button::Primary)
                          : mouse.pointer.buttonUp(Button::Primary);
            }
            mouse.poll();
            EXPECT_EQ(c.down[i], mouse.primaryDown) << "poll " << i;
            EXPECT_EQ(c.clicks[i], mouse.primaryPressed) << "poll " << i;
            EXPECT_EQ(0, mouse.secondaryPressed) << "poll " << i;
        }
    }
}

TEST(MouseDevice, AQuickClickDuringTheIgnoredPollIsNoClick) {
    MouseDevice mouse;
    mouse.poll();
    mouse.reset();
    mouse.pointer.buttonDown(PointerInput::Button::Secondary);
    mouse.pointer.buttonUp(PointerInput::Button::Secondary);
    mouse.poll();
    mouse.poll();
    EXPECT_EQ(mouse.secondaryPressed, 0);
    EXPECT_EQ(mouse.secondaryDown, 0);
}

}  // namespace
