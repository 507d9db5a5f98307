/*
 * Plays a yes-or-no question game on two scenes, an intro and a question screen. The constructor
 * builds both once; resetQuestion then begins each round, drawing the answer before anything is
 * typed. In updateQuestion a round passes from typing to `spinning`, then to the answer's
 * animation and at last to `answerShown`, after which a key or a click in the entry box begins the
 * next. `swallowKeys` drops one key scan where the game changes state, so that earlier key presses
 * do not type.
 */
#include "game/AnswerGame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/SystemContext.h"
#include "engine/Backdrop.h"
#include "engine/FontLetters.h"
#include "engine/Sprite.h"
#include "engine/TextObject.h"
#include "game/QuestionKeys.h"
#include "game/ScoreDisplay.h"
#include "gfx/Archive.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "gfx/Palette.h"
#include "online/WebLinks.h"
#include "platform/Clock.h"
#include "platform/Foreground.h"
#include "platform/InputEvents.h"
#include "platform/MainWindow.h"
#include "platform/Services.h"
#include "platform/VirtualKeys.h"

namespace {

constexpr uint32_t OpaqueWhite = 0xFFFFFFFF;
// The painted boxes are drawn by plain copy, so an alpha byte of 0 still shows the
// colour: the window ignores alpha when it presents the frame.
constexpr uint32_t White = 0x00FFFFFF;
constexpr uint32_t Black = 0x00000000;
constexpr uint32_t InkBlack = 0xFF000000;

// The kind under which text objects are filed; updateIntro finds the prompt by this and
// PromptGroup.
constexpr int32_t TextKind = 4;
constexpr int32_t PromptGroup = 1;
// The counter runs from 15 down to 0 and the prompt shows while it is above 6: 9 steps visible (15
// to 7), then 7 hidden (6 to 0).
constexpr int32_t PromptBlinkReload = 15;
constexpr int32_t PromptVisibleAbove = 6;
constexpr int32_t CaretBlinkSteps = 6;
constexpr int32_t AskButtonHoldSteps = 5;
constexpr int32_t CoinFrameCount = 25;
constexpr int32_t MsPerClockSecond = 40;

std::unique_ptr<ScoreDisplay>& scoreSlot() {
    static std::unique_ptr<ScoreDisplay> score;
    return score;
}

// Strict bounds, as the click areas are written: lo < v < hi.
bool inside(int32_t v, int32_t lo, int32_t hi) { return v > lo && v < hi; }

}  // namespace

// Null until the first game is constructed. The counter is not dropped with the game; the next
// constructor replaces it.
ScoreDisplay* scoreCounter() { return scoreSlot().get(); }

AnswerGame::AnswerGame(SystemContext* context, std::optional<unsigned> seed) : GameBase(context) {
    scoreSlot() = std::make_unique<ScoreDisplay>();
    // A given seed makes the sequence of answers repeatable.
    std::srand(seed ? *seed : static_cast<unsigned>(required(services().clock).nowMs()));
    swallowKeys = false;
    spinning = false;
    blinkCounter = 0;
    answerIsYes = true;
    askButtonHold = 0;

    // Assets come first because the scenes are built on them, and the scenes come before
    // resetQuestion, which uses the caret, the texts and the ask button.
    loadAssets();
    buildIntro();
    buildQuestion();

    // As prepareQuestion, but the coin and the answer wait for their pictures.
    resetQuestion();
    newQuestion();
}

AnswerGame::~AnswerGame() = default;

void AnswerGame::loadAssets() {
    archive().mount(Archive::GameArchiveId);

    intro.palette.load("palette.pal");
    question.palette.load("palette.pal");
    // Applied before the pictures are loaded, because they are decoded through the frame's
    // palette.
    intro.palette.applyToFrame();
    question.palette.applyToFrame();

    logo.load("kelvlogo.ani");
    monster.load("monster.ani");
    button.load("ok.ani");
    // The coin and the answers, most of the pictures, are shown only on the question
    // screen: they are decoded after the first frame (finishLoading), through the palette
    // they would have been decoded through now.
    if (const FrameImage* frame = frameImage()) std::copy_n(frame->framePalette, Palette::EntryCount, laterPalette);
    font.load("stdfont.ani");

    // The ask button takes its colours from the question screen's own palette.
    question.palette.load("ok2.pal");
    // `laterPalette` was copied before this, so the coin and the answers keep clear of the
    // button's colours.
    question.palette.applyToFrame();
    button.load("ok.ani");

    archive().unmount();
}

// Runs at every update of the question screen; after the first load it returns at once.
void AnswerGame::finishLoading() {
    if (picturesLoaded) return;
    loadLaterPictures();
    // The question prepared before the pictures were there gets its coin and answer.
    addCoinAndAnswer();
}

void AnswerGame::loadLaterPictures() {
    // Set whatever the loads below give, so they are not tried again.
    picturesLoaded = true;
    archive().mount(Archive::GameArchiveId);
    coinFrames.load("mynt.ani", laterPalette);
    yesFrames.load("yes.ani", laterPalette);
    noFrames.load("no.ani", laterPalette);
    archive().unmount();
}

// The caller hands the new text to a scene, which then owns it. Where the texts share the glyphs
// of `font`, setColour recolours them for all; that does no harm here because each text asks for
// the same ink.
TextObject* AnswerGame::makeText(int32_t columns, int32_t rows) {
    auto* text = new TextObject();
    text->setFont(&font);
    text->setColour(InkBlack);
    text->setGridSize(columns, rows);
    return text;
}

// A hidden box with a two-pixel black border, shown while the pointer is over an area.
Sprite* AnswerGame::makeHoverFrame(int32_t width, int32_t height, uint32_t fillColour) {
    auto* box = new Image(width, height);
    box->fill(fillColour);
    box->drawRect(0, 0, width, height, Black);
    box->drawRect(1, 1, width - 2, height - 2, Black);
    auto* frame = new Sprite(box);
    // The image was made for this sprite alone. Sprites built on `logo` or `button` use pictures
    // that belong to the game.
    frame->ownsImage = true;
    frame->visible = false;
    return frame;
}

void AnswerGame::buildIntro() {
    auto* logoSprite = new Sprite(&logo);
    // Smaller z is nearer: at -2 the logo is drawn over its hover frame at -1, whose fill would
    // otherwise hide it.
    logoSprite->setPosition(115, 115, -2);
    intro.addMember(logoSprite);

    logoFrame = makeHoverFrame(186, 152, OpaqueWhite);
    logoFrame->setPosition(115, 115, -1);
    intro.addMember(logoFrame);

    startFrame = makeHoverFrame(130, 40, White);
    startFrame->setPosition(210, 290, -1);
    intro.addMember(startFrame);

    disclaimerText = makeText(22, 12);
    disclaimerText->setXY(220, 40);
    intro.addMember(disclaimerText);

    introBackdropImage = std::make_unique<Image>(400, 350);
    introBackdropImage->fill(White);
    auto* backdrop = new Backdrop(introBackdropImage.get());
    backdrop->setXY(0, 0);
    intro.addMember(backdrop);

    TextObject* prompt = makeText(35, 1);
    prompt->setPosition(160, 283, -100);
    // Has to be set before the text joins the scene, since the table list is chosen at that
    // moment.
    prompt->group = PromptGroup;
    intro.addMember(prompt);
}

void AnswerGame::buildQuestion() {
    questionBackdropImage = std::make_unique<Image>(400, 350);
    questionBackdropImage->fill(White);
    // The entry box: x 5 to 354, y 240 to 259.
    questionBackdropImage->drawRect(5, 240, 350, 20, InkBlack);
    auto* backdrop = new Backdrop(questionBackdropImage.get());
    backdrop->setXY(0, 0);
    question.addMember(backdrop);

    auto* monsterSprite = new Sprite(&monster);
    monsterSprite->setXY(110, 100);
    question.addMember(monsterSprite);

    worldText = makeText(50, 2);
    worldText->setXY(5, 205);
    question.addMember(worldText);

    questionText = makeText(43, 1);
    questionText->setXY(8, 243);
    question.addMember(questionText);

    auto* caretImage = new Image(8, 10);
    caretImage->fill(Black);
    caret = new Sprite(caretImage);
    caret->ownsImage = true;
    placeCaret();
    caret->setBlinkPeriod(CaretBlinkSteps);
    caret->setBlinking(true);
    question.addMember(caret);

    answerText = makeText(8, 1);
    answerText->setPosition(290, 140, -1);
    answerText->clear();
    question.addMember(answerText);

    askButton = new Sprite(&button);
    askButton->setPosition(377, 250, -5);
    question.addMember(askButton);
}

// Counted from the buffer each time, so every change to the buffer must leave it NUL-terminated.
int32_t AnswerGame::questionLength() const { return static_cast<int32_t>(std::strlen(questionBuffer)); }

void AnswerGame::placeCaret() {
    // The text starts at x 8 with 8 pixels to a character, so 12 is the middle of the first cell.
    // After three characters the caret stands at 36, the middle of the fourth.
    caret->setPosition(static_cast<float>(12 + 8 * questionLength()), 250, -100);
}

void AnswerGame::newQuestion() {
    resetForNewQuestion();
    requestScene(&intro);
}

void AnswerGame::prepareQuestion() {
    // Loads the pictures without adding sprites, because resetQuestion adds them itself once they
    // are loaded.
    if (!picturesLoaded) loadLaterPictures();
    resetQuestion();
}

void AnswerGame::resetQuestion() {
    // Deletes the coin and answer sprite of the last round, which were added without being
    // members. `coin` and `answerSprite` dangle until they are set below, so nothing in between
    // may use them.
    question.reset();

    answerShown = false;
    answerText->clear();

    // An odd number means yes, an even one no. This has to precede addCoinAndAnswer, which picks
    // the answer's pictures by it.
    answerIsYes = (std::rand() % 2) != 0;
    coin = nullptr;
    answerSprite = nullptr;
    if (picturesLoaded) addCoinAndAnswer();

    questionBuffer[0] = '\0';
    caret->setBlinking(true);
    placeCaret();
    askButton->showFrame(0);
    clock.msPerSecond = MsPerClockSecond;
}

void AnswerGame::addCoinAndAnswer() {
    coin = new Sprite(&coinFrames);
    coin->setXY(310, 90);
    coin->setFrameRange(0, CoinFrameCount - 1);
    coin->setAnimating(true);
    coin->visible = true;
    // Through add, not addMember, so the next question.reset lets go of it.
    question.add(coin);

    answerSprite = new Sprite(answerIsYes ? &yesFrames : &noFrames);
    // The answer takes the coin's place and stays hidden until the coin stops.
    answerSprite->setPosition(coin->position);
    answerSprite->setFrameRange(0, AnswerLastFrame);
    answerSprite->visible = false;
    question.add(answerSprite);
}

const char* AnswerGame::text(const char* key) const { return context->stringTable.find(key); }

void AnswerGame::update() {
    playing = currentScene() == &question;
    // The question screen needs its pictures before its first render, also when it is
    // shown without the intro's start (which prepares a question and loads them).
    if (playing) finishLoading();
    // A held scene takes no input, just as its own update does not move its objects.
    if (currentScene() == nullptr || currentScene()->held) {
        return;
    }
    // Cleared at every step and set again by updateIntro alone.
    startAllowed = false;
    if (currentScene() == &intro) {
        updateIntro();
    } else if (currentScene() == &question) {
        updateQuestion();
    }
}

void AnswerGame::updateIntro() {
    const KeyboardDevice& keyboard = context->keyboard;
    const MouseDevice& mouse = context->mouse;
    const int32_t x = mouse.x;
    const int32_t y = mouse.y;

    // Also returns the cursor to (0, 0); without it every step would print on behind the text of
    // the last.
    disclaimerText->clear();
    disclaimerText->print(text("[intro_disclaimer]"));

    // x 28 to 202 and y 45 to 185, with its middle at (115, 115), the position of the logo and its
    // frame.
    if (inside(x, 27, 203) && inside(y, 44, 186)) {
        logoFrame->visible = true;
        if (mouse.primaryPressed) {
            openInBrowser(text("[local_url]"));
        }
    } else {
        logoFrame->visible = false;
    }

    startAllowed = true;

    if (keyboard.primaryPressed || keyboard.secondaryPressed) {
        requestStart();
    }

    if (inside(x, 145, 275) && inside(y, 270, 310)) {
        startFrame->visible = true;
        if (mouse.primaryPressed) {
            requestStart();
        }
    } else {
        startFrame->visible = false;
    }

    // requestStart just posts a command; the round begins here, once this flag is found set.
    // Clearing it makes one request start one round.
    if (startRequested) {
        startRequested = false;
        idle = false;
        // Done before the scene is requested, so the question screen appears with its pictures
        // loaded and a fresh round.
        prepareQuestion();
        requestScene(&question);
        swallowKeys = true;
        return;
    }

    auto* prompt = static_cast<TextObject*>(intro.firstOf(TextKind, PromptGroup));
    // Null until the intro's pending objects have been joined.
    if (prompt) {
        prompt->clear();
        prompt->print(text("[press_enter]"));
        // Starting from 0, the first step reaches -1 and reloads to 15, so the prompt begins
        // visible.
        blinkCounter -= 1;
        if (blinkCounter < 0) {
            blinkCounter = PromptBlinkReload;
        }
        prompt->visible = blinkCounter > PromptVisibleAbove;
    }
}

// The Enter that picks a menu item reaches the key poll too; the user's own command of
// this pass must not be replaced by a start request (quit from the menu would start).
void AnswerGame::requestStart() {
    MainWindow* window = mainWindow();
    if (window && !window->hasPendingCommand()) {
        window->postCommand(StartCommand);
    }
}

void AnswerGame::updateQuestion() {
    if (!required(services().foreground).mainWindowIsForeground()) {
        // The first scan after the window returns to the foreground is dropped, along with the
        // keys of that step.
        swallowKeys = true;
        return;
    }
    const KeyboardDevice& keyboard = context->keyboard;
    const MouseDevice& mouse = context->mouse;
    const int32_t x = mouse.x;
    const int32_t y = mouse.y;

    worldText->clear();
    worldText->print(text("[world_text]"));

    // The scan types Space among the other keys; while it does not run, the keyboard
    // device's Space press still types its blank.
    const bool scanned = (!answerSprite->visible && !spinning) || answerShown;
    // Scanning stops while the coin spins and the answer plays, and resumes once the answer is
    // shown, so that a key can begin the next round.
    if (scanned) {
        // May begin a new round, which replaces the coin and the answer sprite. The code below
        // must therefore read them from the members, not from a pointer taken earlier.
        scanKeys();
    }

    if (keyboard.primaryPressed && !scanned) {
        if (answerShown) {
            prepareQuestion();
        }
        appendCharacter(' ');
    }

    // The inside of the entry box: x 6 to 354, y 241 to 259.
    if (answerShown && mouse.primaryPressed && inside(x, 5, 355) && inside(y, 240, 260)) {
        prepareQuestion();
    }

    questionText->clear();
    questionText->print(questionBuffer);
    placeCaret();

    // Pressed at step n, the button gets a hold of 5, which counts down to 1 at step n + 4. At n +
    // 5 it reaches 0 and the branch further down shows frame 0 again, in the same step.
    if (askButtonHold > 0) {
        askButtonHold -= 1;
        askButton->showFrame(1);
    }

    // Tests the button being down, not the click, so holding it keeps renewing the hold.
    const bool askClick = mouse.primaryDown && inside(x, 360, 393) && inside(y, 233, 267);
    if (keyboard.secondaryPressed || askClick) {
        // An empty question, a spinning coin or a visible answer refuses the request, though the
        // button is still shown pressed.
        if (questionLength() > 0 && !answerSprite->visible && !spinning) {
            spinning = true;
            caret->setBlinking(false);
            caret->visible = false;
        }
        askButton->showFrame(1);
        askButtonHold = AskButtonHoldSteps;
    } else if (askButtonHold == 0) {
        askButton->showFrame(0);
    }

    const int32_t stopFrame = answerIsYes ? CoinYesFrame : CoinNoFrame;
    // The coin has been turning since the round began. Asking does not start it but lets it stop
    // when its loop comes to the face that matches the answer.
    if (spinning && coin->currentFrame() == stopFrame) {
        spinning = false;
        coin->visible = false;
        answerSprite->showFrame(0);
        answerSprite->visible = true;
        answerSprite->setAnimating(true);
    }

    if (answerSprite->currentFrame() == AnswerLastFrame && !answerShown) {
        answerShown = true;
        // Stops the loop so that the answer rests on its last frame.
        answerSprite->setAnimating(false);
        // Scanning resumes at the next step; dropping that first scan keeps keys pressed during
        // the reveal from wiping the answer at once.
        swallowKeys = true;
    }

    if (answerShown) {
        answerText->clear();
        answerText->print(text(answerIsYes ? "[yes_caps]" : "[no_caps]"));
    }

    playing = true;
    clock.update();
}

void AnswerGame::appendCharacter(char c) {
    const int32_t length = questionLength();
    // A full buffer drops the character. The terminator lands at index MaxQuestionLength at most,
    // so the buffer needs one byte more than that length.
    if (length < MaxQuestionLength) {
        questionBuffer[length] = c;
        questionBuffer[length + 1] = '\0';
    }
}

void AnswerGame::enterTextCharacter(uint8_t c) {
    uint8_t entered = 0;
    if (c == ' ')
        entered = ' ';
    else if (questionkeys::takesLayoutChar(c))
        entered = fontletters::standIn(c);
    // Tested before the new round begins, so a character that cannot be entered leaves a shown
    // answer standing.
    if (entered == 0) return;
    // prepareQuestion empties the buffer, so it has to run before the append; the character then
    // opens the new question.
    if (answerShown) prepareQuestion();
    appendCharacter(static_cast<char>(entered));
}

void AnswerGame::scanKeys() {
    // Drops all events of this step, not just the first key.
    if (swallowKeys) {
        swallowKeys = false;
        return;
    }
    for (const InputEvent& event : required(services().input).step()) {
        if (event.kind == InputEvent::Kind::Text) {
            for (char c : event.text) enterTextCharacter(static_cast<uint8_t>(c));
            continue;
        }
        // Keys pressed with a shortcut modifier are commands and type nothing.
        if (event.kind != InputEvent::Kind::KeyDown || (event.modifiers & InputEvent::ShortcutHeld) != 0) {
            continue;
        }
        if (event.virtualKey == vk::Return) {
            // Enter asks this step; what follows it is typed while the coin spins.
            if (questionLength() > 0 && !answerShown && !spinning) break;
            // With an empty question, Enter is passed over and the rest of the step's events are
            // still typed.
            continue;
        }
        uint8_t typed = 0;
        if (event.virtualKey == vk::Space) {
            typed = ' ';
        } else if (event.virtualKey == vk::Back) {
            typed = questionkeys::Backspace;
        } else {
            typed = questionkeys::entered(event.unshifted, event.typed,
                                          (event.modifiers & InputEvent::ShiftHeld) != 0);
        }
        if (typed == 0) continue;
        // Backspace begins a new round as well; the buffer is then empty, and the length test
        // below leaves it so.
        if (answerShown) prepareQuestion();
        if (typed == questionkeys::Backspace) {
            const int32_t length = questionLength();
            if (length > 0) questionBuffer[length - 1] = '\0';
        } else {
            appendCharacter(static_cast<char>(typed));
        }
    }
}
