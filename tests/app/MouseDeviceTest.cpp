#include <gtest/gtest.h>

#include "app/MouseDevice.h"

#include <vector>

#include "platform/InputEvents.h"
#include "platform/scripted/ScriptedPlatform.h"

namespace {

using Button = InputEvent::Button;

// A mouse on the scripted backend's input events, stepped as the runner steps it.
class MousePoll : public ::testing::Test {
protected:
    void step() {
        platform.input.beginStep();
        mouse.poll();
    }
    void down(Button b = Button::Primary, uint16_t x = 0, uint16_t y = 0) { platform.input.pointerDown(b, x, y); }
    void up(Button b = Button::Primary, uint16_t x = 0, uint16_t y = 0) { platform.input.pointerUp(b, x, y); }

    ScriptedPlatform platform;
    MouseDevice mouse;
};

TEST_F(MousePoll, ClickIsReportedAtThePollAfterTheReleaseForOneStep) {
    EXPECT_TRUE(mouse.isPointer);
    step();  // the ignored poll after construction
    down();
    step();
    EXPECT_EQ(mouse.primaryPressed, 0);
    up();
    step();
    EXPECT_EQ(mouse.primaryPressed, 1);
    step();
    EXPECT_EQ(mouse.primaryPressed, 0);
}

TEST_F(MousePoll, RightButtonClicksIndependently) {
    step();
    down(Button::Secondary);
    down(Button::Primary);
    step();
    up(Button::Secondary);
    step();
    EXPECT_EQ(mouse.secondaryPressed, 1);
    EXPECT_EQ(mouse.primaryPressed, 0);
}

// The press's own position counts: after a reset nothing moved, yet the click lands
// where the button went down.
TEST_F(MousePoll, AClickNeedsNoMotionBeforeIt) {
    step();
    mouse.reset();
    step();  // ignored
    EXPECT_EQ(mouse.x, 0);
    down(Button::Primary, 370, 250);
    step();
    EXPECT_EQ(mouse.x, 370);
    EXPECT_EQ(mouse.y, 250);
    EXPECT_EQ(mouse.primaryDown, 1);
    up(Button::Primary, 371, 251);
    step();
    EXPECT_EQ(mouse.primaryPressed, 1);
    EXPECT_EQ(mouse.x, 371);
}

TEST_F(MousePoll, ButtonReleasedDuringTheIgnoredPollGivesNoClick) {
    step();
    down();
    step();
    mouse.reset();
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.wasLeftDown, 0);
    up();  // the release of the press before the reset
    down();
    up();  // and a whole click, before the ignored poll
    step();
    EXPECT_EQ(mouse.primaryPressed, 0);
    step();
    EXPECT_EQ(mouse.primaryPressed, 0);
    EXPECT_EQ(mouse.secondaryPressed, 0);
}

// Button events between polls, as a window reports them, and what each poll then
// reads: every press that is released is one click; a press and release within one
// step is held at that poll and a click at the next, as a click held over one poll is.
TEST_F(MousePoll, EveryReleasedPressIsOneClick) {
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
        {"two quick clicks in one step", {{Down, Up, Down, Up}, {}, {}, {}}, {1, 0, 0, 0}, {0, 1, 1, 0}},
        {"long click, then a quick one", {{Down}, {Up, Down, Up}, {}, {}}, {1, 1, 0, 0}, {0, 1, 1, 0}},
        {"released and pressed again between polls", {{Down}, {Up, Down}, {Up}, {}}, {1, 1, 0, 0}, {0, 1, 1, 0}},
        {"held on after a quick click", {{Down, Up, Down}, {}, {Up}}, {1, 1, 0}, {0, 1, 1}},
        {"a release without its press", {{Up}, {}}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mouse.reset();
        step();  // the ignored poll after the reset
        for (size_t i = 0; i < c.betweenPolls.size(); ++i) {
            for (Event e : c.betweenPolls[i]) e == Down ? down() : up();
            step();
            EXPECT_EQ(c.down[i], mouse.primaryDown) << "poll " << i;
            EXPECT_EQ(c.clicks[i], mouse.primaryPressed) << "poll " << i;
            EXPECT_EQ(0, mouse.secondaryPressed) << "poll " << i;
        }
    }
}

TEST_F(MousePoll, AQuickClickDuringTheIgnoredPollIsNoClick) {
    step();
    mouse.reset();
    down(Button::Secondary);
    up(Button::Secondary);
    step();
    step();
    EXPECT_EQ(mouse.secondaryPressed, 0);
    EXPECT_EQ(mouse.secondaryDown, 0);
}

}  // namespace
