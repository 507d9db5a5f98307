#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "app/GameBase.h"
#include "engine/Scene.h"
#include "game/CountdownClock.h"
#include "gfx/Animation.h"

class Image;
class ScoreDisplay;
class Sprite;
class SystemContext;
class TextObject;

// The answer game: an intro screen (logo, disclaimer, blinking prompt) and a question
// screen where a typed question is answered by a spinning coin that stops on a random
// yes or no, followed by the answer animation and the answer word.
//
// Created by the shell after the window and the string table exist; the shell grants
// its start request (command 40028), calls newQuestion for 40001 and F1, and sets
// swallowKeys when keys typed elsewhere must not reach the question.
class AnswerGame : public GameBase {
public:
    static constexpr int32_t MaxQuestionLength = 42;
    static constexpr uint16_t StartCommand = 40028;
    static constexpr int32_t CoinYesFrame = 12;
    static constexpr int32_t CoinNoFrame = 24;
    static constexpr int32_t AnswerLastFrame = 12;

    // `seed` replaces the timer value the random answers are seeded with (tests).
    explicit AnswerGame(SystemContext* context, std::optional<unsigned> seed = std::nullopt);
    ~AnswerGame() override;

    void update() override;
    // Back to the intro screen; a question on screen is dropped.
    void newQuestion();
    // A fresh coin and answer for the question screen, and an empty question.
    void prepareQuestion();
    // Decodes the pictures that only the question screen shows (the coin and the
    // answers), which the game leaves out before its first frame. The shell calls it once
    // the first frame is on the screen; everything that needs them calls it first. Once
    // only: later calls do nothing.
    void finishLoading();
    void placeCaret();

    int32_t questionLength() const;

    bool swallowKeys = false;

    // The game's own images painted at start-up. Declared before the scenes so they
    // outlive the backdrops that show them.
    std::unique_ptr<Image> introBackdropImage;
    std::unique_ptr<Image> questionBackdropImage;

    Scene intro;
    Scene question;
    TextObject* disclaimerText = nullptr;
    TextObject* worldText = nullptr;
    Sprite* logoFrame = nullptr;
    Sprite* startFrame = nullptr;
    TextObject* questionText = nullptr;
    char questionBuffer[100] = {};
    Sprite* caret = nullptr;
    Sprite* askButton = nullptr;
    TextObject* answerText = nullptr;
    int32_t askButtonHold = 0;
    Sprite* coin = nullptr;
    Sprite* answerSprite = nullptr;
    bool answerIsYes = true;
    bool spinning = false;
    bool answerShown = false;
    CountdownClock clock;
    int32_t blinkCounter = 0;
    Animation font;
    Animation monster;
    Animation coinFrames;
    Animation yesFrames;
    Animation noFrames;
    Animation logo;
    Animation button;

private:
    // prepareQuestion without the pictures: the coin and the answer are added once they
    // are loaded.
    void resetQuestion();
    void addCoinAndAnswer();
    void loadLaterPictures();
    void loadAssets();
    void buildIntro();
    void buildQuestion();
    TextObject* makeText(int32_t columns, int32_t rows);
    Sprite* makeHoverFrame(int32_t width, int32_t height, uint32_t fillColour);
    void updateIntro();
    void requestStart();
    void updateQuestion();
    // Enters what the step's input events typed, in their order: each key press its
    // character, Backspace, Space, committed text; up to an Enter that will ask. Drops
    // them instead while swallowKeys is set, and clears it.
    void scanKeys();
    // Enters one character of committed text (a paste, an input method).
    void enterTextCharacter(uint8_t c);
    void appendCharacter(char c);
    const char* text(const char* key) const;

    bool picturesLoaded = false;
    // The frame palette while the other pictures were decoded.
    uint32_t laterPalette[Palette::EntryCount] = {};
};

// The score counter the game creates, for the shell's best-record check; it lives
// until the process ends. Null before the first game is made.
ScoreDisplay* scoreCounter();
