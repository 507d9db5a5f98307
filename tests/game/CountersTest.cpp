/*
 * Tests a counter cell that keeps a value beside a check of it, a display that draws its number as
 * digits or icons, and a clock that writes minutes and seconds into two displays. The tamper flag
 * belongs to no single cell, so all fixtures share one base that clears it around each test.
 * Display tests draw into a small image and compare pixels. Clock tests move a scripted time
 * source by hand and then call update(), which picks up the new time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/CountdownClock.h"
#include "game/GuardedInt.h"
#include "game/ScoreDisplay.h"
#include "game/TamperFlag.h"
#include "gfx/Animation.h"
#include "gfx/Image.h"
#include "platform/scripted/ScriptedPlatform.h"

namespace {

class GuardedIntTest : public ::testing::Test {
protected:
    void SetUp() override { clearTamperFlag(); }
    void TearDown() override { clearTamperFlag(); }
};

TEST_F(GuardedIntTest, FreshCellReadsZeroWithoutRaisingTheFlag) {
    GuardedInt cell;
    EXPECT_EQ(cell.get(), 0);
    EXPECT_EQ(cell.kind, DisplayObject::KindPlain);
    EXPECT_FALSE(tamperFlag());
}

TEST_F(GuardedIntTest, SetAndGetRoundTripWithoutRaisingTheFlag) {
    GuardedInt cell;
    // One cell takes all the values in turn, so each set() has to renew the check along with the
    // value. The list includes both ends of the int32_t range.
    for (int32_t value : {1, -1, 42, 0x7FFFFFFF, int32_t(0x80000000), 0}) {
        cell.set(value);
        EXPECT_EQ(cell.get(), value);
    }
    EXPECT_FALSE(tamperFlag());
}

TEST_F(GuardedIntTest, ValueChangedFromOutsideRaisesTheFlagAndStaysMismatched) {
    // Whatever the outside writes into the value cell alone, the check no longer fits.
    for (int32_t stored : {0, 5, -7, 1000}) {
        // No written value equals the stored one, so each must be noticed. For 5 they are 6, 4, -6
        // (all bits flipped) and 1073741829 (bit 30 flipped).
        for (int32_t written : {stored + 1, stored - 1, -stored - 1, stored ^ 0x40000000}) {
            clearTamperFlag();
            GuardedInt cell;
            cell.set(stored);
            *cell.valueCell = written;
            EXPECT_EQ(cell.get(), written);
            EXPECT_TRUE(tamperFlag()) << stored << " -> " << written;

            // A later set() must not hide the change: it stores the 3, but raises the flag again
            // and leaves the pair mismatched.
            clearTamperFlag();
            cell.set(3);
            EXPECT_TRUE(tamperFlag());
            EXPECT_EQ(*cell.valueCell, 3);
            EXPECT_FALSE(cell.cellsMatch());
        }
    }
}

TEST_F(GuardedIntTest, CheckCellChangedFromOutsideIsCaughtToo) {
    GuardedInt cell;
    cell.set(12);
    *cell.checkCell += 1;
    EXPECT_EQ(cell.get(), 12);
    EXPECT_TRUE(tamperFlag());
}

TEST_F(GuardedIntTest, BindCellsKeepsTheValueAndGuardsTheNewCells) {
    GuardedInt cell;
    cell.set(77);
    int32_t account[2] = {-1, -1};
    cell.bindCells(&account[0], &account[1]);
    EXPECT_EQ(cell.get(), 77);
    EXPECT_EQ(account[0], 77);
    EXPECT_EQ(account[1], GuardedInt::checkOf(77));
    cell.set(80);
    EXPECT_EQ(account[0], 80);
    EXPECT_FALSE(tamperFlag());

    // A write straight into the array shows up in get(), so the cell reads through its pointers
    // and not from a copy of its own.
    account[0] = 9000;
    EXPECT_EQ(cell.get(), 9000);
    EXPECT_TRUE(tamperFlag());
}

TEST_F(GuardedIntTest, BindCellsCarriesAMismatchAlong) {
    GuardedInt cell;
    cell.set(4);
    *cell.valueCell = 5;
    int32_t value = 0;
    int32_t check = 0;
    // Computing a new check from the 5 would make the pair fit and lose the evidence. The flag may
    // go up during the binding or the read; the test accepts either.
    cell.bindCells(&value, &check);
    EXPECT_EQ(cell.get(), 5);
    EXPECT_TRUE(tamperFlag());
}

TEST_F(GuardedIntTest, BindCellsWithNullCellsChangesNothing) {
    GuardedInt cell;
    cell.set(6);
    int32_t value = 0;
    // One null pointer is enough to refuse the whole binding, so value and check stay together in
    // the cell's own storage.
    cell.bindCells(&value, nullptr);
    EXPECT_EQ(cell.valueCell, &cell.ownCells[0]);
    EXPECT_EQ(cell.get(), 6);
}

// A 10-frame digit animation, frame i w x h filled with colour DigitColour(i), and a
// target image to draw into.
uint32_t digitColour(int32_t digit) { return 0xFF000000u | uint32_t(0x10 * (digit + 1)); }
// Digit colours have alpha 0xFF, so 0 can't be mistaken for one. A new Image has to start out as 0
// too, because some tests compare without filling the target first.
constexpr uint32_t Empty = 0;

class ScoreDisplayTest : public GuardedIntTest {
protected:
    ScoreDisplayTest() : target(100, 6) {
        for (int32_t d = 0; d < 10; ++d) digits.appendBlank(10, 4)->fill(digitColour(d));
        digits.select(0);
        display.target = &target;
        display.digits = &digits;
    }

    // The colour of each pixel of row 1, left to right.
    std::vector<uint32_t> row() const {
        std::vector<uint32_t> pixels;
        for (int32_t x = 0; x < target.width(); ++x) pixels.push_back(*target.pixelAt(x, 1));
        return pixels;
    }
    // Expected row: `count` cells of `width` pixels from x0, each with its colour.
    static std::vector<uint32_t> cells(int32_t x0, int32_t width, const std::vector<uint32_t>& colours) {
        std::vector<uint32_t> pixels(100, Empty);
        for (size_t i = 0; i < colours.size(); ++i)
            for (int32_t x = 0; x < width; ++x) {
                // The 2 is the spacing, so the display must be drawn with spacing 2 to match. With
                // x0 40 and width 10, the second cell starts at 52.
                const int64_t at = x0 + int64_t(i) * (width + 2) + x;
                if (at >= 0 && at < 100) pixels[size_t(at)] = colours[i];
            }
        return pixels;
    }

    Image target;
    Animation digits;
    ScoreDisplay display;
};

TEST_F(ScoreDisplayTest, PaddedDigitsCentredOnTheirPosition) {
    display.set(7);
    display.minDigits = 3;
    display.spacing = 2;
    // The centred width includes the gap after the last digit: 3 * 12 = 36, so the row starts at
    // 50 - 18 = 32. Without that gap it would start at 33.
    display.align = ScoreDisplay::AlignCentre;
    display.setPosition(50, 0, 0);
    display.draw();
    // Three cells of 12: the digits start at px - 18, px - 6 and px + 6.
    EXPECT_EQ(row(), cells(32, 10, {digitColour(0), digitColour(0), digitColour(7)}));
    EXPECT_EQ(display.kind, DisplayObject::KindScore);
}

struct AlignCase {
    int32_t value;
    int32_t align;
    // Zero leaves the value unscaled. Negative values are clamped to 0 only after scaling: -7
    // times -1 shows 7, while an unscaled -12 shows 0.
    float scale;
    // Left edge of the first digit. For AlignEnd it is 40 - 3 * 12 = 4.
    int32_t x0;
    std::vector<int32_t> shown;
};

TEST_F(ScoreDisplayTest, AlignmentScaleAndNegativeValues) {
    const AlignCase cases[] = {
        {305, ScoreDisplay::AlignStart, 0, 40, {3, 0, 5}},
        {305, ScoreDisplay::AlignEnd, 0, 4, {3, 0, 5}},  // ends at 40 less the last spacing
        {305, 9, 0, 40, {3, 0, 5}},                      // unknown alignment: as start
        {-12, ScoreDisplay::AlignStart, 0, 40, {0}},
        {7, ScoreDisplay::AlignStart, 2.5f, 40, {1, 7}},  // 17.5 truncated
        {-7, ScoreDisplay::AlignStart, -1.0f, 40, {7}},
    };
    for (const AlignCase& c : cases) {
        // The cases draw in different places, so digits left from x 40 on would spoil the next
        // case, which starts at x 4.
        target.fill(Empty);
        display.set(c.value);
        display.align = c.align;
        display.scale = c.scale;
        display.spacing = 2;
        display.setPosition(40, 0, 0);
        display.draw();
        std::vector<uint32_t> colours;
        for (int32_t d : c.shown) colours.push_back(digitColour(d));
        EXPECT_EQ(row(), cells(c.x0, 10, colours)) << "value " << c.value << " align " << c.align;
    }
}

TEST_F(ScoreDisplayTest, PaddingStopsAtTenDigits) {
    // Ten digits without spacing fill x 0 to 99, so on the usual target an eleventh would fall off
    // the edge unseen.
    target.resize(200, 6);
    target.fill(Empty);
    display.set(1);
    display.minDigits = 25;
    display.setPosition(0, 0, 0);
    display.draw();
    EXPECT_EQ(*target.pixelAt(95, 1), digitColour(1));  // tenth cell, x 90 to 99
    EXPECT_EQ(*target.pixelAt(105, 1), Empty);
}

TEST_F(ScoreDisplayTest, IconModeClampsToMaxIconsAndShowsNoneBelowZero) {
    Image icon(4, 4);
    icon.fill(0xFFAA0000u);
    display.iconMode = true;
    display.icon = &icon;
    display.maxIcons = 3;
    display.spacing = 2;
    display.setPosition(10, 0, 0);
    display.set(5);
    display.draw();
    EXPECT_EQ(row(), [] {
        std::vector<uint32_t> pixels(100, Empty);
        for (int i = 0; i < 3; ++i)
            for (int x = 0; x < 4; ++x) pixels[size_t(10 + i * 6 + x)] = 0xFFAA0000u;
        return pixels;
    }());

    target.fill(Empty);
    // Digit mode shows a negative value as 0; icon mode leaves the row empty.
    display.set(-2);
    display.draw();
    EXPECT_EQ(row(), std::vector<uint32_t>(100, Empty));
}

TEST_F(ScoreDisplayTest, DrawsNothingWithoutTargetOrPicture) {
    display.set(8);
    display.target = nullptr;
    display.draw();
    display.target = &target;
    display.digits = nullptr;
    display.draw();
    display.iconMode = true;  // no icon either
    display.draw();
    EXPECT_EQ(row(), std::vector<uint32_t>(100, Empty));
}

TEST_F(ScoreDisplayTest, DrawsEvenWhenInvisible) {
    // draw() doesn't look at visible, so a caller that wants the display hidden has to test it
    // first.
    display.visible = false;
    display.set(2);
    display.draw();
    EXPECT_EQ(*target.pixelAt(0, 1), digitColour(2));
}

class CountdownClockTest : public GuardedIntTest {
protected:
    // Not zero, so a lastTime still at 0 tells that update() stopped before recording the time.
    static constexpr uint32_t Start = 100000;

    CountdownClockTest() : platform(Start) {
        clock.minutesDisplay = new ScoreDisplay;
        clock.secondsDisplay = new ScoreDisplay;
        clock.startTime.set(int32_t(Start));
    }

    // Declared before the clock, so it exists for the clock's whole life.
    ScriptedPlatform platform;
    CountdownClock clock;
};

TEST_F(CountdownClockTest, NotRunningChangesNothing) {
    clock.minutesDisplay->set(33);
    platform.clock.advance(5000);
    clock.paused = false;
    clock.update();
    EXPECT_EQ(clock.minutesDisplay->get(), 33);
    EXPECT_EQ(clock.lastTime.get(), 0);
    EXPECT_FALSE(clock.finished);
}

struct ClockCase {
    uint32_t secondsIn;
    int32_t minutesShown;
    int32_t secondsShown;
    bool finished;
};

TEST_F(CountdownClockTest, CountsDownInClockSeconds) {
    const ClockCase cases[] = {
        {0, 9, 59, false},  {1, 9, 58, false},  {60, 8, 59, false},
        {599, 0, 0, false}, {600, -1, 0, true},  // the display clamps -1 when it draws
    };
    clock.running = true;
    // The cases share one clock and the finishing one must come last, since a finished clock
    // ignores later updates. The time left is 599 - secondsIn: 60 gives 539, which is 8 * 60 + 59,
    // and 600 gives -1, which ends the count.
    for (const ClockCase& c : cases) {
        platform.clock.set(Start + c.secondsIn * uint32_t(clock.msPerSecond));
        clock.update();
        EXPECT_EQ(clock.minutesDisplay->get(), c.minutesShown) << c.secondsIn;
        EXPECT_EQ(clock.secondsDisplay->get(), c.secondsShown) << c.secondsIn;
        EXPECT_EQ(clock.finished, c.finished) << c.secondsIn;
    }
    EXPECT_EQ(uint32_t(clock.lastTime.get()), Start + 600u * 200u);
    platform.clock.advance(10000);
    clock.update();  // finished: nothing moves any more
    EXPECT_EQ(uint32_t(clock.lastTime.get()), Start + 600u * 200u);
    EXPECT_FALSE(tamperFlag());
}

TEST_F(CountdownClockTest, PausedOrWithoutAClockSecondDoesNothing) {
    clock.running = true;
    clock.paused = true;
    clock.update();
    EXPECT_EQ(clock.lastTime.get(), 0);
    clock.paused = false;
    // Elapsed time can't be divided by a second of zero length, so update() has to return before
    // that.
    clock.msPerSecond = 0;
    clock.update();
    EXPECT_EQ(clock.lastTime.get(), 0);
}

TEST_F(CountdownClockTest, DrawPlacesTheSecondsRightOfTheMinutes) {
    clock.running = true;
    clock.setPosition(20, 30, 5);
    clock.draw();
    EXPECT_EQ(clock.minutesDisplay->px, 20);
    EXPECT_EQ(clock.secondsDisplay->px, 65);
    EXPECT_EQ(clock.secondsDisplay->py, 30);
}

}  // namespace
