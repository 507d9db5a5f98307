#include "app/Shell.h"

#include "app/PlayTime.h"
#include "app/ProcessObjects.h"
#include "app/RunStats.h"
#include "app/ServiceShell.h"
#include "game/AnswerGame.h"
#include "game/ScoreDisplay.h"
#include "platform/AccessibleFrame.h"
#include "platform/Clock.h"
#include "platform/Foreground.h"
#include "platform/InputEvents.h"
#include "platform/KeyState.h"
#include "platform/MainWindow.h"
#include "platform/Services.h"
#include "platform/VirtualKeys.h"
#include "settings/BuiltInSettings.h"
#include "settings/SettingsKeyPath.h"
#include "text/BuiltInTables.h"

namespace {

// The button column beside the game view, relative to the view's top-left corner.
constexpr int32_t ButtonColumnX = 402;
constexpr int32_t ButtonColumnY = 2;
constexpr int32_t ButtonColumnWidth = 135;

// How long start-up waits between two looks at the Enter key.
constexpr uint32_t EnterPollMs = 5;
// A system that still reports Enter held long after it went up (Wine after the Enter
// that chose Quit) must not keep the program from starting: past this, it starts.
constexpr uint32_t EnterWaitLimitMs = 1500;

}  // namespace

Shell::Shell(ProcessObjects& objects, WindowFactory makeWindow)
    : objects(objects), makeWindow(std::move(makeWindow)) {}

Shell::~Shell() {
    // A shell that never shut down (a test stopping early) still lets go of its window
    // pointer before the window goes.
    if (mainWindow() == mainWindowOwned.get()) {
        setMainWindow(nullptr);
    }
}

void Shell::setRandomSeed(unsigned value) {
    hasSeed = true;
    seed = value;
}

int Shell::run() {
    startUp();
    while (runPass()) {}
    shutDown();
    return 0;
}

void Shell::startUp() {
    char keyPath[SettingsKeyPathSize];
    buildSettingsKeyPath(Title, keyPath, sizeof keyPath);
    objects.settings.open(keyPath);
    builtInSettings().overrideFrom(objects.settings);

    waitForEnterRelease();

    service =
        std::make_unique<ServiceShell>(objects.settings, objects.bestRecord, objects.context.stringTable,
                                       services().dialogs, services().http);
    service->startUp();

    storedTime = objects.settings.readInt("time");

    mainWindowOwned = makeWindow(objects.context.frameImage, required(services().input), Title);
    MainWindow& window = *mainWindowOwned;
    window.setMenu(MenuResource);
    window.setIcon(IconResource);
    window.setFrameSize(FrameWidth, FrameHeight);
    layOutButtons();
    window.setButtonColumn(&bar);
    window.create();
    objects.context.soundDevice.open(window.window());
    setMainWindow(&window);

    objects.context.stringTable.attachWindow(&window);
    objects.context.stringTable.setButtonBar(&bar);
    loadLanguage(objects.settings.readInt("language"));

    answerGame = std::make_unique<AnswerGame>(&objects.context,
                                              hasSeed ? std::optional<unsigned>(seed) : std::nullopt);
    attachServiceShell();
}

void Shell::attachServiceShell() {
    AnswerGame* game = answerGame.get();
    MainWindow* window = mainWindowOwned.get();
    game->beforeSteps = [window] {
        window->pumpMessages();
        return !window->quitRequested();
    };
    ServiceShell::Game hooks;
    hooks.idle = [game] { return game->idle; };
    hooks.currentSceneHeld = [game] { return game->currentScene() && game->currentScene()->held; };
    hooks.score = [] { return static_cast<GuardedInt*>(scoreCounter()); };
    // Called after every modal dialog: what was typed or clicked in it belongs to it.
    hooks.resyncClock = [game] {
        game->resyncClock();
        required(services().input).discardWaiting();
    };
    hooks.swallowKeys = [game] { game->swallowKeys = true; };
    hooks.questionPlayTime = [] { return playTime().question; };
    hooks.accumulatedPlayTime = [] { return playTime().accumulated; };
    hooks.storedPlayTime = [this] { return storedTime; };
    service->attach(mainWindowOwned.get(), std::move(hooks));
}

void Shell::waitForEnterRelease() {
    // A start with Enter still held must not leave the intro screen at once.
    Clock& clock = required(services().clock);
    const uint32_t start = clock.nowMs();
    while (required(services().keys).asyncKeyState(vk::Return) != 0 && clock.nowMs() - start < EnterWaitLimitMs) {
        clock.sleepMs(EnterPollMs);
    }
}

void Shell::layOutButtons() {
    bar.init(ButtonColumnX, ButtonColumnY, ButtonColumnWidth);
    bar.add(new BarButton("[bgrp_clientwww]", ServiceShell::CommandMakerSite), 38);
    bar.add(new BarButton("[bgrp_send]", ServiceShell::CommandSendGame), 49);
    // A blank filler for the rest of the column; it issues nothing.
    bar.add(new BarButton("", 0), 261);
}

void Shell::loadLanguage(uint32_t language) {
    const char* table = builtInTable(static_cast<int>(language));
    if (table) {
        objects.context.stringTable.load(table);
    }
}

void Shell::chooseLanguage(uint32_t language) {
    objects.settings.writeInt("language", language);
    loadLanguage(language);
}

bool Shell::runPass() {
    MainWindow& window = *mainWindowOwned;
    // The game pumps the window's messages once per pass, after its sleep.
    answerGame->runSteps();
    if (window.quitRequested()) {
        return false;
    }
    if (AccessibleFrame* accessible = services().accessible) {
        accessibleFeed.update(*answerGame, objects.context.stringTable, Title, *accessible);
    }
    window.present();
    runStats().afterPresent(answerGame->stepCount, answerGame->answerShown);
    // What the first frame did not show, decoded once it is on the screen: well within
    // the time to the next step.
    answerGame->finishLoading();
    carryOut(window.takeCommand());
    afterCommandChecks();
    return !window.quitRequested();
}

void Shell::carryOut(uint16_t command) {
    switch (command) {
    case CommandNewQuestion:
        answerGame->newQuestion();
        break;
    case CommandStart:
        if (answerGame->startAllowed) {
            answerGame->resyncClock();
            answerGame->startRequested = true;
        }
        break;
    case CommandQuit:
        mainWindowOwned->close();
        break;
    case CommandSwedish:
        chooseLanguage(LanguageSwedish);
        break;
    case CommandDanish:
        chooseLanguage(LanguageDanish);
        break;
    case CommandNorwegian:
        chooseLanguage(LanguageNorwegian);
        break;
    default:
        service->handleServiceCommand(command);
        break;
    }
}

void Shell::afterCommandChecks() {
    service->runChecks();
    if (!required(services().foreground).mainWindowIsForeground()) {
        answerGame->swallowKeys = true;
    }
    // Holding F1 repeats the new question every pass.
    if (required(services().keys).asyncKeyState(vk::F1) != 0) {
        answerGame->newQuestion();
    }
}

void Shell::shutDown() {
    // A play segment still running is not counted.
    objects.settings.writeInt("time", storedTime + playTime().accumulated);
    runStats().atShutDown(answerGame->stepCount);
    setMainWindow(nullptr);
    mainWindowOwned.reset();
    answerGame.reset();
    service.reset();
}
