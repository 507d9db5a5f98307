#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/SystemContext.h"
#include "engine/Sprite.h"
#include "game/AnswerGame.h"
#include "platform/VirtualKeys.h"
#include "platform/scripted/ScriptedMainWindow.h"
#include "settings/SettingsKeyPath.h"
#include "text/BuiltInTables.h"
#include "tools/replay/ScriptedSession.h"

// What the whole program does when something around it fails: the settings storage,
// the sound device, the focus. Each case runs the real shell and game on the scripted
// platform through start-up, a question and its answer, and shut-down.

namespace {

using Type = SettingsBackend::Type;

std::string programKey() {
    char path[SettingsKeyPathSize];
    buildSettingsKeyPath(Shell::Title, path, sizeof path);
    return path;
}

std::vector<uint8_t> dword(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// From start-up to the question screen, then `question` typed and asked.
void askQuestion(ScriptedSession& session, const char* question) {
    AnswerGame& game = *session.game();
    session.runSteps(3);
    session.platform.keys.tap(vk::Return);
    session.runSteps(4);
    ASSERT_EQ(game.currentScene(), &game.question);
    // Letters by their key codes (upper case), typed without Shift: lower case.
    for (const char* c = question; *c; ++c) {
        session.platform.keys.tap(*c == ' ' ? vk::Space : std::toupper(static_cast<unsigned char>(*c)));
        session.runSteps(1);
    }
    ASSERT_STREQ(game.questionBuffer, question);
    session.platform.keys.tap(vk::Return);
    session.runSteps(1);
}

// Runs until the answer word is written; false if it does not come within `steps`.
bool waitForAnswer(ScriptedSession& session, uint32_t steps) {
    for (uint32_t i = 0; i < steps && !session.game()->answerShown; ++i) session.runSteps(1);
    return session.game()->answerShown;
}

struct SettingsFault {
    const char* name;
    bool failOpen;
    bool failWrites;
    std::vector<uint8_t> language;  // stored before start-up; empty: none
    std::vector<uint8_t> time;
    const char* expectedNo;  // the no word in the language the program starts in
    bool timeStored;         // the play time reaches the storage at shut-down
    uint32_t storedTimeAfter;
};

TEST(Faults, SettingsStorageThatFailsOrHoldsGarbageLeavesTheProgramRunning) {
    const SettingsFault cases[] = {
        // The key cannot be opened (no folder, no registry access): defaults, nothing stored.
        {"unopenable", true, false, {}, {}, "NEJ", false, 0},
        // Read-only storage: the stored language is used, writes change nothing.
        {"read-only", false, true, dword(LanguageNorwegian), dword(5000), "NEI", true, 5000},
        // Garbage values: both too long for a dword, so both read as 0.
        {"corrupt", false, false, {1, 2, 3, 4, 5}, {7, 7, 7, 7, 7, 7}, "NEJ", true, 0},
        // A language other than 0, 1 or 2 loads no table: every text shows as missing
        // until a language is chosen from the menu.
        {"language out of range", false, false, dword(0xFFFFFFFF), dword(0), "[translation missing]", true,
         0},
        // A value shorter than a dword reads as its bytes.
        {"short time", false, false, dword(LanguageSwedish), {0x10, 0x27}, "NEJ", true, 10000},
    };
    for (const SettingsFault& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSession session(1);
        const std::string key = programKey();
        if (!c.language.empty()) session.settings.put(key, "language", Type::Dword, c.language);
        if (!c.time.empty()) session.settings.put(key, "time", Type::Dword, c.time);
        session.settings.failOpen = c.failOpen;
        session.settings.failWrites = c.failWrites;
        session.startUp();
        AnswerGame& game = *session.game();
        EXPECT_STREQ(session.objects->context.stringTable.find("[no_caps]"), c.expectedNo);

        askQuestion(session, "kan jag");
        ASSERT_TRUE(waitForAnswer(session, 40));
        // A language chosen from the menu takes effect even when it cannot be stored.
        ASSERT_TRUE(session.window->chooseMenu(Shell::CommandDanish));
        session.runSteps(1);
        EXPECT_STREQ(session.objects->context.stringTable.find("[no_caps]"), "NEJ");
        EXPECT_EQ(game.currentScene(), &game.question);

        session.shutDown();
        const ScriptedSettingsHive::Value* time = session.settings.find(key, "time");
        if (!c.timeStored) {
            EXPECT_EQ(time, nullptr);
        } else {
            ASSERT_NE(time, nullptr);
            EXPECT_EQ(time->data, dword(c.storedTimeAfter));
        }
    }
}

TEST(Faults, NoSoundDeviceOrNoSoundSystemChangesNothingInPlay) {
    for (bool systemMissing : {false, true}) {
        SCOPED_TRACE(systemMissing ? "no sound system" : "no sound device");
        ScriptedSession session(2);
        session.platform.sound.present = false;
        if (systemMissing) services().sound = nullptr;
        session.objects->context.soundDevice.probe();
        session.startUp();
        EXPECT_FALSE(session.objects->context.soundDevice.ready);
        askQuestion(session, "nu");
        EXPECT_TRUE(waitForAnswer(session, 40));
        session.shutDown();
        EXPECT_EQ(session.platform.sound.releases, 0);
    }
}

TEST(Faults, FocusLostMidAnswerHoldsTheAnswerAndDropsTheKeysTypedElsewhere) {
    for (bool coinStopped : {false, true}) {
        SCOPED_TRACE(coinStopped ? "focus lost while the answer plays" : "focus lost while the coin spins");
        // A seed whose coin is still turning in the step of asking.
        ScriptedSession session(9);
        session.startUp();
        AnswerGame& game = *session.game();
        askQuestion(session, "regnar det");
        // Wait for the phase: the coin still spinning, or the answer three frames in.
        auto inPhase = [&] {
            return coinStopped ? game.answerSprite->visible && game.answerSprite->currentFrame() == 3
                               : game.spinning;
        };
        for (int i = 0; i < 40 && !inPhase(); ++i) session.runSteps(1);
        ASSERT_TRUE(inPhase());

        session.window->setForeground(false);
        const int32_t framesBefore = session.window->presentedFrames();
        // Typed into another window, and far longer than any answer takes.
        for (int k : {int('X'), int('Y'), vk::Back, vk::Return}) {
            session.platform.keys.tap(k);
            session.runSteps(10);
        }
        session.runSteps(50);
        EXPECT_FALSE(game.answerShown);
        EXPECT_EQ(game.spinning, !coinStopped);
        EXPECT_STREQ(game.questionBuffer, "regnar det");
        EXPECT_GE(session.window->presentedFrames(), framesBefore + 90);  // it keeps presenting, once a step

        session.window->setForeground(true);
        // In front again: the coin stops, or the looping answer reaches its last frame.
        ASSERT_TRUE(waitForAnswer(session, 40));
        EXPECT_EQ(game.answerSprite->currentFrame(), AnswerGame::AnswerLastFrame);
        EXPECT_STREQ(game.questionBuffer, "regnar det");
        // The next key typed here starts a new question with just that key.
        session.runSteps(1);
        session.platform.keys.tap('O');  // typed without Shift
        session.runSteps(1);
        EXPECT_STREQ(game.questionBuffer, "o");
        session.shutDown();
    }
}

// Keys typed while another window is in front belong to that window: neither a letter
// nor Space reaches the question once the window is back in front.
TEST(Faults, KeysTypedElsewhereDoNotCountBackInFront) {
    ScriptedSession session(4);
    session.startUp();
    AnswerGame& game = *session.game();
    askQuestion(session, "ja");
    ASSERT_TRUE(waitForAnswer(session, 40));
    session.runSteps(1);
    session.platform.keys.tap('B');  // a new question "b"
    session.runSteps(1);
    ASSERT_STREQ(game.questionBuffer, "b");

    session.window->setForeground(false);
    session.platform.keys.tap('Q');
    session.platform.keys.tap(vk::Space);
    session.runSteps(10);
    EXPECT_STREQ(game.questionBuffer, "b");
    session.window->setForeground(true);
    session.runSteps(2);
    EXPECT_STREQ(game.questionBuffer, "b");
    session.shutDown();
}

}  // namespace
