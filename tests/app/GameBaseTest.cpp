/*
 * Drives the game loop with a scripted clock that moves only when a test advances it or the loop
 * sleeps, so the number of steps in each pass is exact. A step is 40 ms here; one pass may sleep,
 * runs the pump, takes the steps that are due and renders once. Updates and draws go into a shared
 * log, whose order and counts the tests compare. Most tests begin with startOnIntro, which leaves
 * the clock exactly on a step boundary, and name their times from the start of the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameBase.h"
#include "app/PlayTime.h"
#include "app/SystemContext.h"
#include "engine/DisplayObject.h"
#include "engine/ImageObject.h"
#include "engine/Scene.h"
#include "game/TamperFlag.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "platform/VirtualKeys.h"
#include "platform/scripted/ScriptedPlatform.h"

namespace {

using Log = std::vector<std::string>;

// Writes "draw <name>" into the log whenever its scene renders it.
class DrawProbe : public DisplayObject {
public:
    DrawProbe(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void draw() override { log.push_back("draw " + name); }

private:
    Log& log;
    std::string name;
};

// Logs one entry for each step, so counting "update" in the log counts the steps taken.
class LoggingGame : public GameBase {
public:
    LoggingGame(SystemContext* context, Log& log) : GameBase(context), log(log) {}
    void update() override { log.push_back("update"); }

private:
    Log& log;
};

int count(const Log& log, const std::string& entry) {
    int n = 0;
    for (const std::string& e : log) n += (e == entry);
    return n;
}

// Member order matters: the platform is built before the context and the game, and the log before
// the scenes and the game, whose probes and updates keep references to it. Destruction runs the
// other way, so the log outlives them.
class GameBaseTest : public ::testing::Test {
protected:
    static constexpr uint32_t Start = 5000;

    GameBaseTest() : platform(Start) {
        // Play time and the tamper flag are global, so values left by an earlier test are wiped
        // here.
        playTime() = PlayTime{};
        clearTamperFlag();
        intro.addMember(new DrawProbe(log, "intro"));
        question.addMember(new DrawProbe(log, "question"));
    }

    // Takes the first step, which switches to the intro scene, and settles the clock.
    void startOnIntro() {
        // A request takes effect only within a step, so one step's time must pass first.
        // Afterwards 40 ms have elapsed, one step is taken and nothing is due.
        game.requestScene(&intro);
        platform.clock.advance(GameBase::DefaultStepMs);
        game.runSteps();
        ASSERT_EQ(game.currentScene(), &intro);
        log.clear();
    }

    ScriptedPlatform platform;
    SystemContext context;
    Log log;
    Scene intro;
    Scene question;
    LoggingGame game{&context, log};
};

TEST_F(GameBaseTest, EarlyPassSleepsThenPumpsAndTakesTheStepItSleptFor) {
    startOnIntro();
    platform.clock.advance(15);  // the next step is taken at once, due at 80 ms
    game.runSteps();
    game.beforeSteps = [this] {
        // Logging the time shows that the pump runs after the sleep and before the step.
        log.push_back("pump at " + std::to_string(platform.clock.nowMs() - Start));
        return true;
    };
    log.clear();
    game.runSteps();  // 55 ms of 80: sleeps to 81 ms, then the step
    EXPECT_EQ(platform.clock.sleepCount, 1u);
    EXPECT_EQ(platform.clock.lastSleepMs, 25u + GameBase::WakeMarginMs);
    EXPECT_EQ(log, (Log{"pump at 81", "update", "draw intro"}));
}

TEST_F(GameBaseTest, PassEndsWithoutStepOrRenderWhenThePumpSaysStop) {
    startOnIntro();
    game.beforeSteps = [] { return false; };
    // Three steps are due here, so it is the pump's answer, not the clock, that holds them back.
    platform.clock.advance(3 * GameBase::DefaultStepMs);
    const uint32_t steps = game.stepCount;
    game.runSteps();
    EXPECT_EQ(game.stepCount, steps);
    EXPECT_TRUE(log.empty());
}

// With elapsed time equal to the time of the steps taken, the pass is neither early nor late and
// only renders.
TEST_F(GameBaseTest, PassExactlyOnTimeNeitherSleepsNorSteps) {
    startOnIntro();
    game.runSteps();
    EXPECT_EQ(platform.clock.sleepCount, 0u);
    EXPECT_EQ(log, (Log{"draw intro"}));
}

TEST_F(GameBaseTest, StallOf400MsTakesTenStepsBeforeRendering) {
    startOnIntro();
    platform.clock.advance(400);
    game.runSteps();
    Log expected(10, "update");
    expected.push_back("draw intro");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(platform.clock.sleepCount, 0u);
}

// The step count jumps by 400 / 40 = 10 without any update, so the next pass finds itself exactly
// on time.
TEST_F(GameBaseTest, ResyncDropsTheStepsThatFellDue) {
    startOnIntro();
    const uint32_t before = game.stepCount;
    platform.clock.advance(400);
    game.resyncClock();
    EXPECT_EQ(game.stepCount, before + 10);
    game.runSteps();
    EXPECT_EQ(log, (Log{"draw intro"}));
}

TEST_F(GameBaseTest, LateByPartOfAStepCatchesUpPastNow) {
    startOnIntro();
    platform.clock.advance(50);
    game.runSteps();
    EXPECT_EQ(count(log, "update"), 2);  // 90 ms elapsed: steps to 80 and 120 ms
    platform.clock.advance(10);          // 100 of 120: early, sleeps for the step at 120
    log.clear();
    game.runSteps();
    EXPECT_EQ(count(log, "update"), 1);
    EXPECT_EQ(platform.clock.lastSleepMs, 20u + GameBase::WakeMarginMs);
}

TEST_F(GameBaseTest, ClockWrapIsHarmless) {
    // Built before the game below so that the game starts on this clock, 101 ms before the 32-bit
    // count returns to 0. Elapsed time must therefore come from an unsigned difference, not from
    // comparing clock values.
    ScriptedPlatform nearWrap(0xFFFFFFFFu - 100);
    Log wrapLog;
    LoggingGame wrapped(&context, wrapLog);
    wrapped.requestScene(&intro);
    nearWrap.clock.advance(400);  // across the wrap of the 32-bit count
    wrapped.runSteps();
    EXPECT_EQ(count(wrapLog, "update"), 10);
    nearWrap.clock.advance(30);
    wrapped.runSteps();
    EXPECT_EQ(count(wrapLog, "update"), 11);
    wrapped.runSteps();  // 430 ms of 440: early, sleeps for the step at 440
    EXPECT_EQ(count(wrapLog, "update"), 12);
    EXPECT_EQ(nearWrap.clock.lastSleepMs, 10u + GameBase::WakeMarginMs);
}

TEST_F(GameBaseTest, HeldSceneIsNotLeftUntilItsHoldEnds) {
    startOnIntro();
    intro.hold(2);
    // Asked for once only: the request stays pending through the held passes.
    game.requestScene(&question);
    std::vector<Scene*> currentAfterStep;
    for (int i = 0; i < 4; ++i) {
        platform.clock.advance(GameBase::DefaultStepMs);
        game.runSteps();
        currentAfterStep.push_back(game.currentScene());
    }
    // Two updates count the hold down, the third ends it and the switch follows at once.
    EXPECT_EQ(currentAfterStep, (std::vector<Scene*>{&intro, &intro, &question, &question}));
}

TEST_F(GameBaseTest, SwitchResetsTheInputDevices) {
    startOnIntro();
    platform.keys.press(vk::Space);
    platform.clock.advance(2 * GameBase::DefaultStepMs);  // the ignored poll, then a real one
    game.runSteps();
    ASSERT_EQ(context.keyboard.primaryDown, 1);
    // No mouse movement is scripted, so this value can return to 0 only through the reset.
    context.mouse.x = 17;

    game.requestScene(&question);
    platform.clock.advance(GameBase::DefaultStepMs);
    game.runSteps();
    ASSERT_EQ(game.currentScene(), &question);
    // One dead poll remains, so the next poll is ignored too. Space is still held down, yet the
    // new scene does not see it as pressed.
    EXPECT_EQ(context.keyboard.deadPolls, 1);
    EXPECT_EQ(context.keyboard.primaryDown, 0);
    EXPECT_EQ(context.mouse.deadPolls, 1);
    EXPECT_EQ(context.mouse.x, 0);
}

// Asking for the scene already shown is no switch: the held key stays down and no poll is skipped.
TEST_F(GameBaseTest, RequestingTheCurrentSceneAgainResetsNothing) {
    startOnIntro();
    platform.keys.press(vk::Space);
    platform.clock.advance(2 * GameBase::DefaultStepMs);
    game.runSteps();
    ASSERT_EQ(context.keyboard.primaryDown, 1);

    game.requestScene(&intro);
    platform.clock.advance(GameBase::DefaultStepMs);
    game.runSteps();
    EXPECT_EQ(game.currentScene(), &intro);
    EXPECT_EQ(context.keyboard.deadPolls, 0);
    EXPECT_EQ(context.keyboard.primaryDown, 1);
}

TEST_F(GameBaseTest, RenderAppliesTheScenePaletteToTheFrameImage) {
    startOnIntro();
    intro.palette.entries[7] = 0xFF123456u;
    const int32_t changes = context.frameImage.paletteChangeCount();
    // This pass is exactly on time, so rendering alone has to carry the new entry over, without a
    // step.
    game.runSteps();
    EXPECT_EQ(context.frameImage.paletteEntry(7), 0xFF123456u);
    EXPECT_EQ(context.frameImage.paletteChangeCount(), changes + 1);
}

TEST_F(GameBaseTest, ContentSerialChangesOnlyWhenARenderDrawsSomething) {
    Image picture(4, 4);
    picture.fill(0xFF00FF00u);
    auto* shown = new ImageObject(&picture);
    shown->setXY(8, 8);
    Scene plain;
    plain.addMember(shown);
    game.requestScene(&plain);
    platform.clock.advance(GameBase::DefaultStepMs);
    game.runSteps();  // the switch and the first, whole frame
    const uint32_t serial = context.frameImage.contentSerial();
    platform.clock.advance(3 * GameBase::DefaultStepMs);
    game.runSteps();  // three steps, nothing changed
    game.runSteps();  // on time: no step
    EXPECT_EQ(context.frameImage.contentSerial(), serial);
    shown->setXY(9, 8);
    game.runSteps();
    EXPECT_EQ(context.frameImage.contentSerial(), serial + 1);
    // The position is the picture's centre: 4 pixels around x 8 cover 6 to 10, around x 9 they
    // cover 7 to 11. The changed area joins the old and new places, 6 to 11 across and 6 to 10
    // down.
    EXPECT_EQ(context.frameImage.changedBounds(), (PixelRect{6, 6, 11, 10}));
    game.runSteps();
    EXPECT_EQ(context.frameImage.contentSerial(), serial + 1);
}

TEST_F(GameBaseTest, NoSceneYetRendersNothing) {
    game.runSteps();
    EXPECT_EQ(game.currentScene(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(GameBaseTest, CompletedPlaySegmentsAddToBothCounters) {
    startOnIntro();
    game.playing = true;
    // A segment opens and closes only when a pass notices that `playing` has changed, so a pass is
    // needed on both sides of the 500 ms.
    game.runSteps();
    platform.clock.advance(500);
    game.playing = false;
    game.runSteps();
    EXPECT_EQ(playTime().accumulated, 500u);
    EXPECT_EQ(playTime().question, 500u);
    // 0 means that no segment is running.
    EXPECT_EQ(game.playSegmentStart, 0u);

    raiseTamperFlag();
    // Clears the time of the question and the tamper flag, but keeps the accumulated total.
    game.resetForNewQuestion();
    EXPECT_EQ(playTime().question, 0u);
    EXPECT_EQ(playTime().accumulated, 500u);
    EXPECT_FALSE(tamperFlag());
    EXPECT_TRUE(game.startAllowed);
    EXPECT_TRUE(game.idle);
}

TEST_F(GameBaseTest, ResetForNewQuestionDropsARunningSegment) {
    startOnIntro();
    game.playing = true;
    game.startRequested = true;
    game.runSteps();
    ASSERT_NE(game.playSegmentStart, 0u);
    platform.clock.advance(1000);
    // The 1000 ms played so far are dropped, not booked: the pass that follows finds no open
    // segment and adds nothing to either counter.
    game.resetForNewQuestion();
    EXPECT_FALSE(game.playing);
    EXPECT_FALSE(game.startRequested);
    game.runSteps();
    EXPECT_EQ(playTime().accumulated, 0u);
    EXPECT_EQ(playTime().question, 0u);
}

// The game's update sees the scene's own update of the same step.
class FrameCountingGame : public GameBase {
public:
    using GameBase::GameBase;
    // 99 marks a step without a scene, a frame count this short run cannot reach.
    void update() override { seen.push_back(currentScene() ? currentScene()->frameCount : 99); }
    std::vector<uint32_t> seen;
};

// The first value is 0 and not 99, so the switch comes before the game's update in the same step.
// If the game updated ahead of the scene, the list would read 0, 0, 0, 1.
TEST_F(GameBaseTest, SceneUpdatesBeforeTheGameInEveryStep) {
    FrameCountingGame counting(&context);
    counting.requestScene(&intro);
    platform.clock.advance(4 * GameBase::DefaultStepMs);
    counting.runSteps();
    // Step 1 switches (no scene update yet), step 2 ends the hold, then frames count.
    EXPECT_EQ(counting.seen, (std::vector<uint32_t>{0, 0, 1, 2}));
}

}  // namespace
