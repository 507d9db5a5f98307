// The answer game inside the whole program on the scripted platform: virtual clock,
// scripted keys and mouse, the real shell. Every test counts game steps exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/TextObject.h"
#include "game/AnswerGame.h"
#include "gfx/Animation.h"
#include "gfx/Archive.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "gfx/Palette.h"
#include "app/ServiceShell.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/VirtualKeys.h"
#include "platform/scripted/ScriptedDialogHost.h"
#include "platform/scripted/ScriptedMenuAccess.h"
#include "platform/scripted/ScriptedMainWindow.h"
#include "tools/replay/ScriptedSession.h"

namespace {

// Keys of a Swedish keyboard that carry the Nordic letters.
constexpr int KeyAring = 0xDD;       // å
constexpr int KeyAdiaeresis = 0xDE;  // ä, Æ on a Danish or Norwegian keyboard
constexpr int KeyOdiaeresis = 0xC0;  // ö, Ø on a Danish or Norwegian keyboard
constexpr int KeyPlus = 0xBB;
constexpr int KeyApostrophe = 0xBF;

class AnswerGameSession : public ::testing::Test {
protected:
    void start(unsigned seed = 7) {
        session = std::make_unique<ScriptedSession>(seed);
        session->startUp();
    }

    AnswerGame& game() { return *session->game(); }
    ScriptedKeyState& keys() { return session->platform.keys; }
    ScriptedMainWindow& window() { return *session->window; }

    // Runs passes until the runner has taken exactly one more step. The pass that grants
    // a start resynchronises the step clock, which takes the count back by the step it
    // has just taken; the newly set start request marks that pass.
    void step() {
        const uint32_t before = game().stepCount;
        const bool requested = game().startRequested;
        for (int passes = 0; passes < 1000; ++passes) {
            ASSERT_TRUE(session->pass());
            if (game().stepCount != before) {
                ASSERT_EQ(before + 1, game().stepCount) << "one pass took several steps";
                return;
            }
            if (game().startRequested && !requested) {
                return;
            }
        }
        FAIL() << "no step was taken";
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    }

    // Steps until the intro screen's own update runs (the first update after a switch
    // only ends the scene's hold, and the input devices ignore their first poll).
    void reachIntro() {
        for (int i = 0; i < 10 && !(game().currentScene() == &game().intro && !game().intro.held); ++i) {
            step();
        }
        ASSERT_EQ(&game().intro, game().currentScene());
        step();
    }

    // From a fresh start to the question screen ready for typing: its first update has
    // discarded the keys pressed before it.
    void reachQuestion() {
        reachIntro();
        keys().tap(vk::Return);
        steps(3);
        ASSERT_EQ(&game().question, game().currentScene());
        while (game().swallowKeys || game().question.held) {
            step();
        }
    }

    // One key (with Shift held if asked) pressed and released before the next step.
    void typeKey(int key, bool shift = false) {
        if (shift) {
            keys().press(vk::Shift);
        }
        keys().tap(key);
        step();
        if (shift) {
            keys().release(vk::Shift);
        }
    }

    std::string question() { return game().questionBuffer; }

    // The first row of a text object, blanks at the end removed.
    static std::string firstRow(const TextObject& text) {
        std::string row;
        for (int32_t c = 0; c < text.columns; ++c) {
            row.push_back(static_cast<char>(text.cell(c, 0)));
        }
        return row.erase(row.find_last_not_of(' ') + 1);
    }

    std::string lookUp(const char* key) { return session->objects->context.stringTable.find(key); }

    bool buttonShowsDown() { return game().askButton->image == game().button.frames[1]; }

    // Enter in the next step: the asking step.
    void ask() {
        keys().tap(vk::Return);
        step();
    }

    void waitForAnswer() {
        for (int i = 0; i < 40 && !game().answerShown; ++i) {
            step();
        }
        ASSERT_TRUE(game().answerShown);
    }

    std::unique_ptr<ScriptedSession> session;
};

class StartFromIntro : public AnswerGameSession, public ::testing::WithParamInterface<int> {};

TEST_P(StartFromIntro, ReachesTheQuestionScreenTwoStepsAfterTheStartStep) {
    start();
    reachIntro();
    ASSERT_TRUE(game().startAllowed);
    switch (GetParam()) {
    case 0:
        keys().tap(vk::Return);
        break;
    case 1:
        keys().tap(vk::Space);
        break;
    case 2:
        window().chooseMenu(Shell::CommandStart);
        break;
    case 3:
        // The start box, clicked: the click is the release of the button.
        window().mouseMoveInFrame(210, 290);
        window().mouseDown(ScriptedMainWindow::Button::Left);
        step();
        EXPECT_TRUE(game().startFrame->visible);
        window().mouseUp(ScriptedMainWindow::Button::Left);
        break;
    }
    step();  // the start step: the command is stored and granted after the pass
    EXPECT_TRUE(game().startRequested);
    EXPECT_EQ(&game().intro, game().currentScene());

    step();  // the game prepares the question screen and asks for it
    EXPECT_FALSE(game().startRequested);
    EXPECT_FALSE(game().idle);
    EXPECT_EQ(&game().intro, game().currentScene());
    EXPECT_TRUE(game().swallowKeys);

    step();  // the runner switches
    EXPECT_EQ(&game().question, game().currentScene());
    EXPECT_TRUE(game().question.held);
}

std::string starterName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"Enter", "Space", "StartMenu", "StartBoxClick"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Starters, StartFromIntro, ::testing::Values(0, 1, 2, 3), starterName);

TEST_F(AnswerGameSession, StartUpOpensTheSoundDeviceOnTheWindowAndShowsTheButtons) {
    start();
    EXPECT_TRUE(session->objects->context.soundDevice.ready);
    EXPECT_EQ(session->platform.sound.openedOn, window().window());
    // The shell's button column, beside the 400-pixel frame.
    EXPECT_EQ(window().clientWidth(), 400 + 137);
    ASSERT_EQ(session->platform.buttons.buttons.size(), 3u);
    EXPECT_EQ(session->platform.buttons.buttons[0].parent, window().window());
}

TEST_F(AnswerGameSession, StartCommandOnTheQuestionScreenDoesNothing) {
    start();
    reachQuestion();
    typeKey('A');
    window().chooseMenu(Shell::CommandStart);
    step();
    EXPECT_FALSE(game().startRequested);
    EXPECT_FALSE(game().startAllowed);
    steps(3);
    EXPECT_EQ(&game().question, game().currentScene());
    EXPECT_EQ("a", question());
}

TEST_F(AnswerGameSession, AMenuItemChosenWithEnterOnTheIntroIsCarriedOutNotReplacedByAStart) {
    start();
    reachIntro();
    // The Enter that chose the menu item is also seen by the key poll in the same pass.
    window().chooseMenu(Shell::CommandQuit);
    keys().tap(vk::Return);
    session->platform.clock.advance(GameBase::DefaultStepMs);  // so this pass takes a step
    const uint32_t before = game().stepCount;
    EXPECT_FALSE(session->pass());
    EXPECT_GT(game().stepCount, before);
    EXPECT_TRUE(window().quitRequested());
    EXPECT_FALSE(game().startRequested);
}

class BackToIntro : public AnswerGameSession, public ::testing::WithParamInterface<bool> {};

TEST_P(BackToIntro, FromAnAnswerPlayingGoesBackToTheIntroScreen) {
    start();
    reachQuestion();
    typeKey('A');
    ask();
    steps(3);
    if (GetParam()) {
        keys().tap(vk::F1);
    } else {
        window().chooseMenu(Shell::CommandNewQuestion);
    }
    session->pass();
    EXPECT_EQ(&game().intro, game().requestedScene);
    EXPECT_TRUE(game().idle);
    EXPECT_TRUE(game().startAllowed);
    step();
    EXPECT_EQ(&game().intro, game().currentScene());

    // And a new start gives a fresh, empty question.
    step();
    keys().tap(vk::Return);
    steps(3);
    EXPECT_EQ(&game().question, game().currentScene());
    EXPECT_EQ("", question());
    EXPECT_FALSE(game().answerSprite->visible);
    EXPECT_TRUE(game().coin->visible);
}

INSTANTIATE_TEST_SUITE_P(F1AndMenu, BackToIntro, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "F1" : "NewQuestionMenu");
                         });

// The answer word comes (stop frame - coin frame at asking) mod 25 + 12 steps after the
// asking step. Seeds and asking moments vary so that both answers and many coin frames
// are seen.
TEST_F(AnswerGameSession, TheAnswerWordAppearsWhenTheCoinHasReachedItsFrameAndTheAnimationEnded) {
    bool sawYes = false;
    bool sawNo = false;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        start(seed);
        reachQuestion();
        typeKey('A');
        steps(static_cast<int>(seed * 3));
        ask();
        ASSERT_TRUE(game().spinning || game().answerSprite->visible);
        EXPECT_FALSE(game().caret->visible);
        const int32_t frame = game().coin->currentFrame();
        const bool yes = game().answerIsYes;
        (yes ? sawYes : sawNo) = true;
        const int32_t stop = yes ? AnswerGame::CoinYesFrame : AnswerGame::CoinNoFrame;
        const int32_t expected = ((stop - frame) % 25 + 25) % 25 + 12;

        int32_t taken = 0;
        while (!game().answerShown && taken < 50) {
            EXPECT_EQ("", firstRow(*game().answerText));
            step();
            ++taken;
        }
        EXPECT_EQ(expected, taken) << "coin frame " << frame << (yes ? " yes" : " no");
        EXPECT_FALSE(game().coin->visible);
        EXPECT_TRUE(game().answerSprite->visible);
        EXPECT_EQ(AnswerGame::AnswerLastFrame, game().answerSprite->currentFrame());
        EXPECT_EQ(lookUp(yes ? "[yes_caps]" : "[no_caps]"), firstRow(*game().answerText));
        EXPECT_EQ(yes ? &game().yesFrames : &game().noFrames, game().answerSprite->animation);

        // The answer stays on its last frame.
        steps(20);
        EXPECT_EQ(AnswerGame::AnswerLastFrame, game().answerSprite->currentFrame());
        EXPECT_TRUE(game().answerShown);
        session.reset();
    }
    EXPECT_TRUE(sawYes);
    EXPECT_TRUE(sawNo);
}

TEST_F(AnswerGameSession, EnterWithAnEmptyQuestionOnlyShowsTheButtonDownForFiveSteps) {
    start();
    reachQuestion();
    EXPECT_FALSE(buttonShowsDown());
    ask();
    EXPECT_TRUE(buttonShowsDown());
    EXPECT_FALSE(game().spinning);
    for (int i = 1; i < 5; ++i) {
        step();
        EXPECT_TRUE(buttonShowsDown()) << i;
    }
    step();
    EXPECT_FALSE(buttonShowsDown());
    EXPECT_FALSE(game().spinning);
    EXPECT_FALSE(game().answerSprite->visible);
    EXPECT_TRUE(game().caret->blinking);
    EXPECT_TRUE(game().coin->visible);
}

TEST_F(AnswerGameSession, HoldingTheAskButtonKeepsItDownAndAsksOnce) {
    start();
    reachQuestion();
    typeKey('A');
    window().mouseMoveInFrame(377, 250);
    window().mouseDown(ScriptedMainWindow::Button::Left);
    step();
    EXPECT_TRUE(buttonShowsDown());
    EXPECT_TRUE(game().spinning || game().answerSprite->visible);
    steps(10);
    EXPECT_TRUE(buttonShowsDown());
    window().mouseUp(ScriptedMainWindow::Button::Left);
    steps(4);
    EXPECT_TRUE(buttonShowsDown());
    step();
    EXPECT_FALSE(buttonShowsDown());
}

TEST_F(AnswerGameSession, TheQuestionHoldsFortyTwoCharactersAndBackspaceRemovesTheLast) {
    start();
    reachQuestion();
    typeKey(vk::Back);  // on an empty question: nothing
    EXPECT_EQ("", question());

    std::string expected;
    for (int i = 0; i < AnswerGame::MaxQuestionLength; ++i) {
        const int key = 'A' + i % 26;
        typeKey(key);
        expected.push_back(static_cast<char>('a' + i % 26));
    }
    EXPECT_EQ(expected, question());
    // The caret behind the longest question still lies inside the entry box.
    EXPECT_EQ(348.0f, game().caret->position.x);

    typeKey('Z');
    typeKey('Y');
    keys().tap(vk::Space);
    step();
    EXPECT_EQ(expected, question());

    typeKey(vk::Back);
    expected.pop_back();
    EXPECT_EQ(expected, question());
    EXPECT_EQ(340.0f, game().caret->position.x);
    EXPECT_EQ(expected, firstRow(*game().questionText));
}

TEST_F(AnswerGameSession, SpaceAppendsABlankEvenWhileTheCoinSpins) {
    start(3);
    reachQuestion();
    typeKey('A');
    ask();
    ASSERT_TRUE(game().spinning || game().answerSprite->visible);
    keys().tap(vk::Space);
    step();
    EXPECT_EQ("a ", question());
}

TEST_F(AnswerGameSession, KeysPressedWhileTheAnswerPlaysAreDiscardedAndTheNextKeyStartsANewQuestion) {
    start();
    reachQuestion();
    typeKey('A');
    ask();
    keys().tap('B');
    step();
    keys().tap('C');
    EXPECT_EQ("a", question());
    waitForAnswer();
    EXPECT_EQ("a", question());
    // The first scan after the answer only discards what was pressed meanwhile.
    step();
    EXPECT_EQ("a", question());
    EXPECT_TRUE(game().answerShown);

    // The answered question's coin is hidden; a new question brings a visible one (the
    // new sprite may well take the freed one's address, so that is not compared).
    ASSERT_FALSE(game().coin->visible);
    typeKey('D');
    EXPECT_EQ("d", question());
    EXPECT_FALSE(game().answerShown);
    EXPECT_EQ("", firstRow(*game().answerText));
    EXPECT_TRUE(game().coin->visible);
    EXPECT_FALSE(game().answerSprite->visible);
    EXPECT_TRUE(game().caret->blinking);
}

TEST_F(AnswerGameSession, BackspaceAfterAnAnswerStartsANewEmptyQuestion) {
    start();
    reachQuestion();
    typeKey('A');
    ask();
    waitForAnswer();
    step();
    typeKey(vk::Back);
    EXPECT_EQ("", question());
    EXPECT_FALSE(game().answerShown);
}

TEST_F(AnswerGameSession, AClickInTheEntryBoxAfterAnAnswerStartsANewQuestion) {
    start();
    reachQuestion();
    typeKey('A');
    ask();
    waitForAnswer();
    window().mouseMoveInFrame(100, 250);
    window().mouseDown(ScriptedMainWindow::Button::Left);
    step();
    window().mouseUp(ScriptedMainWindow::Button::Left);
    step();
    EXPECT_EQ("", question());
    EXPECT_FALSE(game().answerShown);
}

struct TypedCase {
    int key;
    bool shift;
    const char* typed;  // Windows Latin-1
};

TEST_F(AnswerGameSession, KeysTypeTheirCharactersWithAndWithoutShift) {
    const TypedCase cases[] = {
        {'1', true, "!"},
        {'4', true, "4"},
        {'5', true, "5"},
        {'0', true, "="},
        {'7', true, "/"},
        {KeyAring, true, "\xC5"},
        {KeyAring, false, "\xE5"},
        {KeyAdiaeresis, true, "\xC4"},
        {KeyOdiaeresis, false, "\xF6"},
        {'Q', false, "q"},
        {'Q', true, "Q"},
        {KeyPlus, true, "?"},
        {KeyApostrophe, true, "*"},
        {KeyApostrophe, false, "'"},
    };
    start();
    reachQuestion();
    std::string expected;
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.key << (c.shift ? " with Shift" : ""));
        typeKey(c.key, c.shift);
        expected += c.typed;
        EXPECT_EQ(expected, question());
    }
}

// Keys as a layout other than the Nordic ones types them: the press's own character
// wins where the font has it, whatever Shift reads at the scan.
TEST_F(AnswerGameSession, KeysEnterTheCharacterTheirPressTyped) {
    constexpr int KeySlash = 0xBF;  // / and ? on a US keyboard
    constexpr int SpareKey = 0xC1;  // a key an input tool maps to æ for one character
    start();
    keys().setChar(KeySlash, '/');
    keys().setChar(SpareKey, 0xC6);
    reachQuestion();
    keys().press(vk::Shift);
    keys().tap(KeySlash, '?');
    keys().tap('2', '@');
    keys().release(vk::Shift);
    step();
    EXPECT_EQ("?@", question());
    // Shift went down and up again between two scans, for Å only: a stays small.
    keys().tap('A', 'a');
    keys().press(vk::Shift);
    keys().tap(KeyAring, 0xC5);
    keys().release(vk::Shift);
    step();
    EXPECT_EQ("?@a\xC5", question());
    keys().tap(SpareKey, 0xE6);
    step();
    keys().tap(KeyOdiaeresis, 0xF8);  // ø typed with AltGr on the ö key
    step();
    // Shift with 4 types the currency sign, which the font lacks: the key's own rule.
    keys().press(vk::Shift);
    keys().tap('4', 0xA4);
    step();
    keys().release(vk::Shift);
    EXPECT_EQ("?@a\xC5><4", question());
}

// A quick typist presses several keys between two steps: they go in as pressed, not by
// key code ("th" must not become "ht"), a Backspace among them included.
TEST_F(AnswerGameSession, SeveralKeysInOneStepGoInInTheOrderOfTheirPresses) {
    start();
    reachQuestion();
    keys().tap(KeyAring);
    keys().tap('C');
    keys().tap(KeyPlus);
    keys().tap('A');
    keys().tap('1');
    step();
    EXPECT_EQ(
        "\xE5"
        "c+a1",
        question());

    keys().tap('T');
    keys().tap('H');
    keys().tap('E');
    step();
    EXPECT_EQ(
        "\xE5"
        "c+a1the",
        question());

    keys().tap('X');
    keys().tap(vk::Back);
    step();
    EXPECT_EQ(
        "\xE5"
        "c+a1the",
        question())
        << "the Backspace takes the x typed before it";

    // Space, which the keyboard device reads, goes in among the scanned keys.
    keys().tap('O');
    keys().tap(vk::Space);
    keys().tap('F');
    step();
    EXPECT_EQ(
        "\xE5"
        "c+a1theo f",
        question());
}

TEST_F(AnswerGameSession, WhileKeysAreSwallowedWhatWasPressedIsLost) {
    start();
    reachQuestion();
    game().swallowKeys = true;
    keys().tap('A');
    keys().tap(KeyAring);
    step();
    EXPECT_FALSE(game().swallowKeys);
    step();
    EXPECT_EQ("", question());
    typeKey('B');
    EXPECT_EQ("b", question());
}

// Typing comes from the events: steps in which nothing is typed read no letter key.
TEST_F(AnswerGameSession, KeysAreNotReadOneByOne) {
    start();
    reachQuestion();
    const uint32_t quiet = keys().readCount('A');
    steps(5);
    typeKey('A');
    steps(3);
    EXPECT_EQ(quiet, keys().readCount('A'));
    EXPECT_EQ("a", question());
}

// Between two steps, as a quick typist or an input tool types: every press types once,
// in the order of the presses, Space and Backspace among them; keys held with Ctrl or
// Alt type nothing.
TEST_F(AnswerGameSession, EveryPressBetweenTwoStepsTypesOnceInOrder) {
    struct Case {
        const char* name;
        std::vector<int> taps;
        const char* expected;
    };
    const Case cases[] = {
        {"doubled letters", {'T', 'T', 'L', 'L'}, "ttll"},
        {"spaces and backspace", {'A', vk::Space, vk::Space, 'B', vk::Back, 'C'}, "a  c"},
        {"letter after letter, no key-code order", {'O', 'A'}, "oa"},
    };
    start();
    reachQuestion();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().prepareQuestion();
        for (int k : c.taps) keys().tap(k);
        step();
        EXPECT_EQ(c.expected, question());
    }
    game().prepareQuestion();
    keys().press(vk::Control);
    keys().tap('V');
    keys().tap('A');
    keys().release(vk::Control);
    keys().press(vk::Menu);
    keys().tap('C');
    keys().release(vk::Menu);
    step();
    EXPECT_EQ("", question());
}

// Committed text (a paste, an input method) goes in as typed characters would: only
// the characters the question takes, æ ø as the font's stand-ins, cut at 42.
TEST_F(AnswerGameSession, CommittedTextGoesInFilteredAndCut) {
    start();
    reachQuestion();
    session->platform.input.text("Vill du?\t\xE6\xF8 \xA7\x80!");
    step();
    EXPECT_EQ("Vill du?>< !", question());
    game().prepareQuestion();
    session->platform.input.text(std::string(50, 'x'));
    step();
    EXPECT_EQ(std::string(42, 'x'), question());
}

// Keys pressed while a dialog is open belong to it: the Enter that closes the send-game
// dialog, still on its way to the window when the dialog ends, does not ask.
TEST_F(AnswerGameSession, EnterPressedInADialogDoesNotAskOnceItCloses) {
    ScriptedDialogHost host;
    DialogHost* const before = services().dialogs;
    services().dialogs = &host;
    start();
    reachQuestion();
    typeKey('Q');
    bool opened = false;
    host.expect([&](ScriptedDialog& dialog) {
        opened = true;
        keys().tap(vk::Return);
        keys().tap('X');
        dialog.close();
    });
    window().postCommand(ServiceShell::CommandSendGame);
    steps(5);
    services().dialogs = before;
    EXPECT_TRUE(opened);
    EXPECT_FALSE(game().spinning);
    EXPECT_EQ("q", question());
}

// A start with Enter still held waits for its release, but not for ever: a system that
// keeps reporting it held (Wine after the Enter that chose Quit) starts after 1.5 s.
TEST(AnswerGameStart, TheWaitForEnterToBeReleasedIsBounded) {
    ScriptedSession session(7);
    session.platform.keys.press(vk::Return);
    const uint32_t before = session.platform.clock.nowMs();
    session.startUp();
    const uint32_t waited = session.platform.clock.nowMs() - before;
    EXPECT_GE(waited, 1500u);
    EXPECT_LT(waited, 1600u);
    session.shutDown();
}

TEST_F(AnswerGameSession, DanishAndNorwegianLettersBecomeTheFontsStandIns) {
    start();
    keys().setChar(KeyOdiaeresis, 0xD8);  // Ø
    keys().setChar(KeyAdiaeresis, 0xC6);  // Æ
    reachQuestion();
    typeKey(KeyOdiaeresis);
    typeKey(KeyOdiaeresis, true);
    typeKey(KeyAdiaeresis);
    typeKey(KeyAdiaeresis, true);
    EXPECT_EQ("<[>]", question());
    // Screen readers get the letters themselves.
    EXPECT_EQ("øØæÆ", session->platform.accessible.question);
}

TEST_F(AnswerGameSession, TheFramePaletteIsThatOfTheCurrentScreen) {
    start();
    ASSERT_TRUE(archive().mount(Archive::GameArchiveId));
    Palette introPalette;
    Palette questionPalette;
    introPalette.load("palette.pal");
    questionPalette.load("ok2.pal");
    archive().unmount();
    ASSERT_NE(0, std::memcmp(introPalette.entries, questionPalette.entries, sizeof introPalette.entries));

    const FrameImage& frame = session->objects->context.frameImage;
    auto frameHas = [&](const Palette& palette) {
        for (int32_t i = 0; i < Palette::EntryCount; ++i) {
            if (frame.paletteEntry(i) != palette.entries[i]) {
                return false;
            }
        }
        return true;
    };
    reachIntro();
    EXPECT_TRUE(frameHas(introPalette));
    keys().tap(vk::Return);
    steps(3);
    EXPECT_TRUE(frameHas(questionPalette));
    // Held across a pass, as a real key is: the step's key scan may read it first.
    keys().press(vk::F1);
    step();
    keys().release(vk::F1);
    step();
    EXPECT_EQ(&game().intro, game().currentScene());
    EXPECT_TRUE(frameHas(introPalette));
}

// A data archive that is not one: the loads after the first frame find nothing, as the
// loads at start-up did, and the game goes on without those pictures, as it did.
TEST_F(AnswerGameSession, WithABrokenArchiveTheLaterPicturesAreMissingAsBeforeAndTheGameGoesOn) {
    session = std::make_unique<ScriptedSession>(7);
    session->platform.resources.addNumbered(Archive::GameArchiveId, {'P', 'K', 3, 4, 0xFF, 0xFF, 0xFF});
    session->startUp();
    Animation eager;
    archive().mount(Archive::GameArchiveId);
    EXPECT_FALSE(eager.load("mynt.ani"));
    archive().unmount();
    ASSERT_TRUE(session->pass());
    EXPECT_EQ(1, window().presentedFrames());
    EXPECT_EQ(0, game().coinFrames.count());
    EXPECT_EQ(0, game().yesFrames.count());
    EXPECT_EQ(0, game().noFrames.count());
    reachQuestion();
    ASSERT_NE(nullptr, game().coin);
    EXPECT_EQ(nullptr, game().coin->image);
    typeKey('A');
    ask();
    steps(30);
    EXPECT_EQ("a", question());
}

// Whether two animations hold the same frames, pixel for pixel.
bool sameFrames(const Animation& a, const Animation& b) {
    if (a.count() != b.count() || a.count() == 0) {
        return false;
    }
    for (int32_t i = 0; i < a.count(); ++i) {
        const Image& x = *a.frames[i];
        const Image& y = *b.frames[i];
        if (x.width() != y.width() || x.height() != y.height()) {
            return false;
        }
        for (int32_t row = 0; row < x.height(); ++row) {
            if (std::memcmp(x.pixelAt(0, row), y.pixelAt(0, row), sizeof(uint32_t) * size_t(x.width())) !=
                0) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(AnswerGameSession, TheAskButtonTakesTheQuestionScreensColoursAndTheRestThoseOfTheMainPalette) {
    start();
    ASSERT_TRUE(archive().mount(Archive::GameArchiveId));
    Palette mainPalette;
    Palette buttonPalette;
    mainPalette.load("palette.pal");
    buttonPalette.load("ok2.pal");
    mainPalette.applyToFrame();
    Animation buttonMain, monsterMain, coinMain, buttonOwn;
    ASSERT_TRUE(buttonMain.load("ok.ani"));
    ASSERT_TRUE(monsterMain.load("monster.ani"));
    ASSERT_TRUE(coinMain.load("mynt.ani"));
    buttonPalette.applyToFrame();
    ASSERT_TRUE(buttonOwn.load("ok.ani"));
    archive().unmount();

    EXPECT_TRUE(sameFrames(buttonOwn, game().button));
    EXPECT_FALSE(sameFrames(buttonMain, game().button));
    EXPECT_TRUE(sameFrames(monsterMain, game().monster));
    // The coin, decoded after the first frame, still takes the main palette, whatever
    // palette the frame has by then.
    game().finishLoading();
    EXPECT_TRUE(sameFrames(coinMain, game().coinFrames));
}

// The coin and the answers wait until the first frame is on the screen, and are there
// before the question screen shows them; the game's first frames and answers are those
// of the golden frames and replays, which check the rest.
TEST_F(AnswerGameSession, TheQuestionScreensPicturesAreDecodedAfterTheFirstFrameAndBeforeTheyAreShown) {
    start();
    EXPECT_EQ(0, game().coinFrames.count());
    EXPECT_EQ(0, game().yesFrames.count());
    EXPECT_EQ(nullptr, game().coin);
    ASSERT_TRUE(session->pass());
    ASSERT_EQ(1, window().presentedFrames());
    EXPECT_EQ(25, game().coinFrames.count());
    EXPECT_EQ(13, game().yesFrames.count());
    EXPECT_EQ(13, game().noFrames.count());
    ASSERT_NE(nullptr, game().coin);
    EXPECT_EQ(&game().coinFrames, game().coin->animation);
    EXPECT_EQ(game().answerIsYes ? &game().yesFrames : &game().noFrames, game().answerSprite->animation);

    // Shown at once, by the game alone (no shell around it), without the intro's start
    // that prepares a question: the coin is drawn.
    session.reset();
    start();
    game().requestScene(&game().question);
    for (int i = 0; i < 3; ++i) {
        session->platform.clock.advance(GameBase::DefaultStepMs);
        game().runSteps();
    }
    ASSERT_EQ(&game().question, game().currentScene());
    ASSERT_NE(nullptr, game().coin);
    ASSERT_TRUE(game().coin->image);
    const FrameImage& frame = session->objects->context.frameImage;
    const Image& coinPicture = *game().coin->image;
    const int32_t left = game().coin->px - game().coin->hotX;
    const int32_t top = game().coin->py - game().coin->hotY;
    const int32_t x = coinPicture.width() / 2, y = coinPicture.height() / 2;
    EXPECT_EQ(*coinPicture.pixelAt(x, y), *frame.pixelAt(left + x, top + y));
}

TEST_F(AnswerGameSession, WithoutTheForegroundTheAnswerLoopsAndEndsOnlyWhenTheWindowIsBack) {
    start(1);
    reachQuestion();
    typeKey('A');
    ask();
    for (int i = 0; i < 30 && !game().answerSprite->visible; ++i) {
        step();
    }
    ASSERT_TRUE(game().answerSprite->visible);
    ASSERT_FALSE(game().answerShown);

    window().setForeground(false);
    keys().tap('B');
    bool sawLastFrame = false;
    bool sawFrameZeroAfterLast = false;
    for (int i = 0; i < 40; ++i) {
        step();
        const int32_t frame = game().answerSprite->currentFrame();
        sawFrameZeroAfterLast = sawFrameZeroAfterLast || (sawLastFrame && frame == 0);
        sawLastFrame = sawLastFrame || frame == AnswerGame::AnswerLastFrame;
        EXPECT_FALSE(game().answerShown);
    }
    EXPECT_TRUE(sawFrameZeroAfterLast) << "the answer animation did not loop";
    EXPECT_TRUE(game().swallowKeys);

    window().setForeground(true);
    for (int i = 0; i < 14 && !game().answerShown; ++i) {
        step();
    }
    ASSERT_TRUE(game().answerShown);
    EXPECT_EQ(AnswerGame::AnswerLastFrame, game().answerSprite->currentFrame());
    steps(2);
    EXPECT_EQ("a", question());
}

TEST_F(AnswerGameSession, ALogoClickOpensTheMakersPageOncePerClick) {
    start();
    reachIntro();
    const std::vector<std::string>& urls = session->platform.browser.urls;
    auto click = [&](int32_t x, int32_t y) {
        window().mouseMoveInFrame(x, y);
        window().mouseDown(ScriptedMainWindow::Button::Left);
        step();
        window().mouseUp(ScriptedMainWindow::Button::Left);
        step();
        steps(3);
    };
    click(250, 150);  // beside the logo
    EXPECT_TRUE(urls.empty());
    EXPECT_FALSE(game().logoFrame->visible);

    click(115, 115);
    EXPECT_TRUE(game().logoFrame->visible);
    ASSERT_EQ(1u, urls.size());
    EXPECT_EQ(lookUp("[local_url]"), urls[0]);
    click(30, 50);
    EXPECT_EQ(2u, urls.size());

    // Not on the question screen.
    keys().tap(vk::Return);
    steps(4);
    ASSERT_EQ(&game().question, game().currentScene());
    click(115, 115);
    EXPECT_EQ(2u, urls.size());
}

// A click whose press and release both come between two steps (a touchpad tap) works
// as one held over a step does, in the same steps: the logo's page opens and the ask
// button asks.
TEST_F(AnswerGameSession, AClickBetweenTwoStepsActsInTheStepsOfAClickHeldOverOne) {
    // Steps from the press until the logo page opens, and until the coin spins.
    auto stepsUntil = [&](bool held, int32_t x, int32_t y, auto reached) {
        window().mouseMoveInFrame(x, y);
        window().mouseDown(ScriptedMainWindow::Button::Left);
        if (!held) window().mouseUp(ScriptedMainWindow::Button::Left);
        int taken = 0;
        for (; taken < 10 && !reached(); ++taken) {
            step();
            if (held && taken == 0) window().mouseUp(ScriptedMainWindow::Button::Left);
        }
        steps(3);
        return taken;
    };
    int logo[2] = {}, ask[2] = {};
    for (bool held : {true, false}) {
        session.reset();  // one program at a time
        start();
        reachIntro();
        const std::vector<std::string>& urls = session->platform.browser.urls;
        logo[held] = stepsUntil(held, 115, 115, [&] { return !urls.empty(); });
        EXPECT_EQ(1u, urls.size()) << (held ? "held" : "short");
        reachQuestion();
        typeKey('A');
        ask[held] =
            stepsUntil(held, 377, 250, [&] { return game().spinning || game().answerSprite->visible; });
    }
    EXPECT_EQ(logo[true], logo[false]);
    EXPECT_EQ(2, logo[false]);
    EXPECT_EQ(ask[true], ask[false]);
    EXPECT_EQ(1, ask[false]);
}

TEST_F(AnswerGameSession, ThePressEnterTextBlinksNineStepsOnSevenOff) {
    start();
    reachIntro();
    TextObject* prompt = static_cast<TextObject*>(game().intro.firstOf(4, 1));
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ(lookUp("[press_enter]"), firstRow(*prompt));
    // Find the first step of a visible run.
    for (int i = 0; i < 20 && !(prompt->visible && game().blinkCounter == 15); ++i) {
        step();
    }
    ASSERT_EQ(15, game().blinkCounter);
    std::string pattern;
    for (int i = 0; i < 16; ++i) {
        pattern.push_back(prompt->visible ? '#' : '.');
        step();
    }
    EXPECT_EQ("#########.......", pattern);
}

// What screen readers are told, in each language: the screen and its text, the question
// as typed, the answer word once.
struct SpokenLanguage {
    const char* name;
    uint16_t command;
    const char* disclaimer;
    const char* instruction;
    const char* yes;
    const char* no;
};

void PrintTo(const SpokenLanguage& language, std::ostream* out) { *out << language.name; }

// The intro's text read to the player: the disclaimer, then the prompt (the same in
// every language).
std::string introText(const SpokenLanguage& language) { return std::string(language.disclaimer) + " Tryck Enter"; }

const SpokenLanguage spokenLanguages[] = {
    {"Swedish", Shell::CommandSwedish,
     "OBS! Detta är inte ett pålitligt beslutsstödssystem och bör därför endast användas för "
     "privat bruk när du vill att Pellvik ska avgöra. För affärsmässiga beslut rekommenderas "
     "Kelvaros lösningar.",
     "Skriv in din fråga, så ger Pellvik dig sitt svar - besvaras endast med Ja eller Nej.", "Ja", "Nej"},
    {"Danish", Shell::CommandDanish,
     "OBS! Dette er ikke et troværdigt beslutningsstøttesystem og bør derfor udelukkende "
     "anvendes til privat brug, når du vil lade Pellvik råde. For professionel brug anbefales "
     "Kelvaros løsninger.",
     "Skriv dit spørgsmål, så giver Pellvik sit svar - besvares kun med Ja eller Nej.", "Ja", "Nej"},
    {"Norwegian", Shell::CommandNorwegian,
     "OBS! Dette er ikke et pålitelig beslutningstøttesystem og må derfor kun brukes privat når "
     "du vil at Pellvik skal ta avgjørelsen. I forretningsammenhenger anbefales Kelvaros "
     "løsninger.",
     "Skriv inn spørsmålet, så gir Pellvik sitt svar - svar bare med Ja eller Nei.", "Ja", "Nei"},
};

class SpokenScreens : public AnswerGameSession, public ::testing::WithParamInterface<SpokenLanguage> {
protected:
    ScriptedAccessibleFrame& spoken() { return session->platform.accessible; }

    // "år det sant?" on a Swedish keyboard.
    void typeTheQuestion() {
        const struct {
            int key;
            bool shift;
        } keysOf[] = {
            {KeyAring, false},  {'R', false}, {vk::Space, false}, {'D', false}, {'E', false}, {'T', false},
            {vk::Space, false}, {'S', false}, {'A', false},       {'N', false}, {'T', false}, {KeyPlus, true},
        };
        for (const auto& k : keysOf) {
            typeKey(k.key, k.shift);
        }
    }
};

TEST_P(SpokenScreens, NameTextQuestionAndOneAnnouncementPerAnswer) {
    const SpokenLanguage& language = GetParam();
    start();
    window().chooseMenu(language.command);
    reachIntro();
    EXPECT_EQ("Fråga Pellvik", spoken().name);
    EXPECT_EQ(introText(language), spoken().description);
    EXPECT_FALSE(spoken().hasEntry);

    keys().tap(vk::Return);
    steps(3);
    while (game().swallowKeys || game().question.held) {
        step();
    }
    EXPECT_EQ("Fråga Pellvik", spoken().name);
    EXPECT_EQ(language.instruction, spoken().description);
    EXPECT_TRUE(spoken().hasEntry);
    EXPECT_EQ("", spoken().question);

    typeTheQuestion();
    EXPECT_EQ("år det sant?", spoken().question);
    EXPECT_EQ("", spoken().answer);

    // Ask until both answers have been heard; each answer is announced exactly once,
    // in the step its word is drawn, and a new question takes it away.
    bool heardYes = false;
    bool heardNo = false;
    for (int asked = 1; asked <= 12 && !(heardYes && heardNo); ++asked) {
        ask();
        while (!game().answerShown) {
            EXPECT_EQ("", spoken().answer);
            step();
        }
        const char* word = game().answerIsYes ? language.yes : language.no;
        EXPECT_EQ(word, spoken().answer);
        (game().answerIsYes ? heardYes : heardNo) = true;
        steps(5);
        EXPECT_EQ(uint64_t(asked), spoken().announcements);
        EXPECT_EQ("announce " + std::string(word), spoken().lastCall);

        typeKey('X');
        EXPECT_EQ("", spoken().answer);
        EXPECT_EQ(uint64_t(asked), spoken().clears);
        EXPECT_EQ("x", spoken().question);
    }
    EXPECT_TRUE(heardYes && heardNo);

    // Back to the intro: its text again, no entry, no question.
    window().chooseMenu(Shell::CommandNewQuestion);
    steps(3);
    EXPECT_EQ(introText(language), spoken().description);
    EXPECT_FALSE(spoken().hasEntry);
    EXPECT_EQ("", spoken().question);
    // A screen is told with its text, never before it is printed.
    EXPECT_EQ(0u, spoken().emptyDescriptions);
}

std::string spokenName(const ::testing::TestParamInfo<SpokenLanguage>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Languages, SpokenScreens, ::testing::ValuesIn(spokenLanguages), spokenName);

TEST_F(AnswerGameSession, StepsThatChangeNoWordsTellScreenReadersNothing) {
    start();
    reachQuestion();
    typeKey('A');
    const uint64_t before = session->platform.accessible.calls;
    // The coin spins and the caret blinks, but no word changes.
    steps(30);
    EXPECT_EQ(before, session->platform.accessible.calls);
}

TEST_F(AnswerGameSession, ALanguageChosenOnTheIntroRetellsItsText) {
    start();
    reachIntro();
    window().chooseMenu(Shell::CommandDanish);
    steps(2);
    EXPECT_EQ(introText(spokenLanguages[1]), session->platform.accessible.description);
    window().chooseMenu(Shell::CommandSwedish);
    steps(2);
    EXPECT_EQ(introText(spokenLanguages[0]), session->platform.accessible.description);
}

// The sounds the scripted system was asked for: a play as the sound's number, a stop
// as ScriptedSoundSystem::StopBase minus it.
constexpr int32_t Tick = SoundDevice::Tick;
constexpr int32_t Whirr = SoundDevice::Whirr;
constexpr int32_t StopWhirr = ScriptedSoundSystem::StopBase - SoundDevice::Whirr;

bool nothingPlayed(const std::vector<int32_t>& events) {
    return std::none_of(events.begin(), events.end(), [](int32_t e) { return e >= 0; });
}

TEST_F(AnswerGameSession, TheIntroStartTicksAndAQuestionWhirrsUntilTheCoinStopsAndItsAnswerSounds) {
    bool sawYes = false;
    bool sawNo = false;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        start(seed);
        std::vector<int32_t>& events = session->platform.sound.events;
        reachQuestion();
        EXPECT_EQ(std::vector<int32_t>{Tick}, events) << "the intro's Enter";
        typeKey('A');
        steps(static_cast<int>(seed * 2));
        events.clear();
        ask();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ((std::vector<int32_t>{Tick, Whirr}), std::vector<int32_t>(events.begin(), events.begin() + 2))
            << "the asking step";
        const bool yes = game().answerIsYes;
        (yes ? sawYes : sawNo) = true;
        const int32_t stop = yes ? AnswerGame::CoinYesFrame : AnswerGame::CoinNoFrame;
        const int32_t coinSteps = ((stop - game().coin->currentFrame()) % 25 + 25) % 25;
        const int32_t answerSound = yes ? SoundDevice::YesChime : SoundDevice::NoTone;
        // The coin stops in the asking step when it already shows its stop frame.
        int32_t taken = 0;
        while (events.size() == 2 && taken < 30) {
            step();
            ++taken;
        }
        EXPECT_EQ((std::vector<int32_t>{Tick, Whirr, StopWhirr, answerSound}), events);
        EXPECT_EQ(coinSteps, taken) << "the answer sounds in the coin's stop step";
        EXPECT_TRUE(game().answerSprite->visible);
        waitForAnswer();
        steps(10);
        EXPECT_EQ(4u, events.size()) << "nothing more once the answer is shown";
        session.reset();
    }
    EXPECT_TRUE(sawYes);
    EXPECT_TRUE(sawNo);
}

TEST_F(AnswerGameSession, TheAskButtonTicksOncePerPressEvenWithAnEmptyQuestion) {
    start();
    reachQuestion();
    std::vector<int32_t>& events = session->platform.sound.events;
    events.clear();
    window().mouseMoveInFrame(377, 250);
    window().mouseDown(ScriptedMainWindow::Button::Left);
    steps(8);
    window().mouseUp(ScriptedMainWindow::Button::Left);
    steps(2);
    ask();
    EXPECT_EQ((std::vector<int32_t>{Tick, Tick}), events);
}

TEST_F(AnswerGameSession, TheSoundSwitchSilencesTheGameIsCheckedInTheMenuAndIsKeptAfterARestart) {
    start(2);
    const ScriptedMenuAccess::Item* item = window().menuBar()->findCommand(Shell::CommandSound);
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->checked) << "on by default";
    EXPECT_EQ(lookUp("[mnu_game_sound]"), item->text);
    session->shell->carryOut(Shell::CommandSound);
    EXPECT_FALSE(item->checked);
    reachQuestion();
    typeKey('A');
    ask();
    waitForAnswer();
    EXPECT_TRUE(nothingPlayed(session->platform.sound.events));

    // The next start finds the switch off, and on again once switched.
    const auto kept = session->settings.keys;
    session.reset();
    session = std::make_unique<ScriptedSession>(2);
    session->settings.keys = kept;
    session->startUp();
    item = window().menuBar()->findCommand(Shell::CommandSound);
    ASSERT_NE(nullptr, item);
    EXPECT_FALSE(item->checked);
    reachQuestion();
    typeKey('A');
    ask();
    waitForAnswer();
    EXPECT_TRUE(nothingPlayed(session->platform.sound.events));
    session->shell->carryOut(Shell::CommandSound);
    EXPECT_TRUE(item->checked);
    steps(2);
    typeKey('B');
    session->platform.sound.events.clear();
    ask();
    ASSERT_GE(session->platform.sound.events.size(), 2u);
    EXPECT_EQ(Whirr, session->platform.sound.events[1]);
}

TEST_F(AnswerGameSession, NoSoundStartsWithTheWindowInTheBackgroundAndWhatPlaysStops) {
    start(3);
    reachQuestion();
    typeKey('A');
    std::vector<int32_t>& events = session->platform.sound.events;
    events.clear();
    ask();
    ASSERT_EQ((std::vector<int32_t>{Tick, Whirr}), events);
    window().setForeground(false);
    const int stopsBefore = session->platform.sound.stopAlls;
    steps(40);
    EXPECT_GT(session->platform.sound.stopAlls, stopsBefore);
    EXPECT_EQ((std::vector<int32_t>{Tick, Whirr}), events) << "a sound started in the background";
}

}  // namespace
