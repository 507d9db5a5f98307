#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "app/PlayTime.h"
#include "game/AnswerGame.h"
#include "game/TamperFlag.h"
#include "engine/Sprite.h"
#include "app/ButtonBar.h"
#include "platform/VirtualKeys.h"
#include "platform/scripted/ScriptedMainWindow.h"
#include "tests/reliability/SceneAudit.h"
#include "tools/replay/ScriptedSession.h"

// The whole program on the scripted platform under a long run of random input: keys
// (letters, å ä ö, Space, Enter, Backspace, F1, Shift), pointer moves and clicks aimed
// mostly at the click areas, foreground changes and menu commands (never quit). The
// sanitizer build runs it; LeakSanitizer checks the heap when the process ends.
//
// PELLVIK_SOAK_STEPS sets the number of steps (default 10000; tools/soak.sh runs a
// million), PELLVIK_SOAK_SEED the input sequence.

namespace {

constexpr int VkAring = 0xDD;
constexpr int VkAdiaeresis = 0xDE;
constexpr int VkOdiaeresis = 0xC0;
constexpr uint32_t AuditEverySteps = 1000;

uint32_t envNumber(const char* name, uint32_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

struct Area {
    int32_t x0, y0, x1, y1;  // inclusive pixels strictly inside the game's bounds
};
// Logo, start, entry box and ask button, as the game tests its pointer.
constexpr Area ClickAreas[] = {
    {28, 45, 202, 185}, {146, 271, 274, 309}, {6, 241, 354, 259}, {361, 234, 392, 266}};

class RandomUser {
public:
    RandomUser(ScriptedSession& session, uint32_t seed) : session(session), random(seed) {}

    // Zero or one input event before the next step.
    void act() {
        ScriptedKeyState& keys = session.platform.keys;
        ScriptedMainWindow& window = *session.window;
        const int r = pick(0, 999);
        if (r < 400) {
            // nothing: let the coin and the answer run
        } else if (r < 650) {
            keys.tap('A' + pick(0, 25));
        } else if (r < 690) {
            const int swedish[] = {VkAring, VkAdiaeresis, VkOdiaeresis};
            keys.tap(swedish[pick(0, 2)]);
        } else if (r < 740) {
            keys.tap(vk::Space);
        } else if (r < 780) {
            keys.tap(vk::Return);
        } else if (r < 810) {
            keys.tap(vk::Back);
        } else if (r < 830) {
            if (keys.isDown(vk::Shift))
                keys.release(vk::Shift);
            else
                keys.press(vk::Shift);
        } else if (r < 890) {
            if (pick(0, 9) < 7) {
                const Area& a = ClickAreas[pick(0, 3)];
                window.mouseMoveInFrame(pick(a.x0, a.x1), pick(a.y0, a.y1),
                                        buttonDown ? ScriptedMainWindow::LeftHeld : 0);
            } else {
                window.mouseMoveInFrame(pick(-20, 420), pick(-20, 340),
                                        buttonDown ? ScriptedMainWindow::LeftHeld : 0);
            }
        } else if (r < 930) {
            if (buttonDown)
                window.mouseUp(ScriptedMainWindow::Button::Left);
            else
                window.mouseDown(ScriptedMainWindow::Button::Left);
            buttonDown = !buttonDown;
        } else if (r < 945) {
            inFront = !inFront;
            window.setForeground(inFront);
            ++foregroundChanges;
        } else if (r < 960) {
            window.chooseMenu(Shell::CommandNewQuestion);
        } else if (r < 970) {
            window.command(0, Shell::CommandStart);
        } else if (r < 985) {
            const uint16_t languages[] = {Shell::CommandSwedish, Shell::CommandDanish,
                                          Shell::CommandNorwegian};
            window.chooseMenu(languages[pick(0, 2)]);
        } else if (r < 990) {
            keys.tap(vk::F1);
        } else {
            // The maker's site and the blank filler; the send-game button opens a dialog.
            window.clickButton(pick(0, 1) * 2);
        }
    }

    int foregroundChanges = 0;

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    ScriptedSession& session;
    std::mt19937 random;
    bool buttonDown = false;
    bool inFront = true;
};

void audit(ScriptedSession& session, uint32_t step) {
    AnswerGame& game = *session.game();
    SceneAudit lists;
    lists.addScene(game.intro, "intro");
    lists.addScene(game.question, "question");
    lists.addList(session.shell->buttonBar(), "buttonBar");
    lists.finish();
    for (const std::string& problem : lists.problems) ADD_FAILURE() << "step " << step << ": " << problem;

    // The coin and the answer of the question on screen are held by the question scene.
    EXPECT_TRUE(lists.holds(game.coin)) << "step " << step;
    EXPECT_TRUE(lists.holds(game.answerSprite)) << "step " << step;

    const void* end = std::memchr(game.questionBuffer, '\0', sizeof game.questionBuffer);
    ASSERT_NE(end, nullptr) << "step " << step;
    EXPECT_LE(game.questionLength(), AnswerGame::MaxQuestionLength) << "step " << step;
}

TEST(Soak, RandomInputKeepsScenesListsAndCountersConsistent) {
    const uint32_t steps = envNumber("PELLVIK_SOAK_STEPS", 10000);
    const uint32_t seed = envNumber("PELLVIK_SOAK_SEED", 20261220);

    ScriptedSession session(seed);
    session.startUp();
    AnswerGame& game = *session.game();
    RandomUser user(session, seed);

    const uint32_t firstStep = game.stepCount;
    uint32_t passes = 0;
    uint32_t answers = 0;
    uint32_t questionScreens = 0;
    bool wasShown = false;
    const Scene* wasCurrent = nullptr;
    const int32_t presentedBefore = session.window->presentedFrames();
    for (uint32_t done = 0; done < steps; ++done) {
        user.act();
        const uint32_t target = game.stepCount + 1;
        while (static_cast<int32_t>(target - game.stepCount) > 0) {
            ASSERT_TRUE(session.pass()) << "the program quit at step " << done;
            ++passes;
        }
        if (game.answerShown && !wasShown) ++answers;
        wasShown = game.answerShown;
        if (game.currentScene() == &game.question && wasCurrent != &game.question) ++questionScreens;
        wasCurrent = game.currentScene();
        if ((done + 1) % AuditEverySteps == 0) {
            audit(session, done + 1);
            if (HasFailure()) return;
        }
    }
    audit(session, steps);

    // The step counter follows the virtual clock, whatever resynchronisations happened.
    const uint32_t elapsed = session.platform.clock.nowMs() - (ScriptedSession::ClockStartMs);
    EXPECT_GE(game.stepCount - firstStep, steps);
    EXPECT_LE(game.stepCount * game.stepLength, elapsed + game.stepLength);
    // Every pass presented once.
    EXPECT_EQ(session.window->presentedFrames() - presentedBefore, static_cast<int32_t>(passes));
    // The question screen is only ever left through a new question, which drops the
    // running segment: no play time is ever completed in this game.
    EXPECT_EQ(playTime().accumulated, 0u);
    EXPECT_FALSE(tamperFlag());
    // The run went through the screens it is meant to test.
    EXPECT_GT(questionScreens, steps / 2000);
    EXPECT_GT(answers, steps / 2000);
    RecordProperty("answers", static_cast<int>(answers));
    RecordProperty("question_screens", static_cast<int>(questionScreens));
    std::printf("soak: %u steps, %u passes, %u question screens, %u answers, %d foreground changes\n", steps,
                passes, questionScreens, answers, user.foregroundChanges);

    session.shutDown();
    // Language commands wrote settings; the shut-down stored the play time.
    EXPECT_NE(session.settings.keys.size(), 0u);
}

}  // namespace
