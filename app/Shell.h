#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "app/AccessibleFeed.h"
#include "app/ButtonBar.h"

class AnswerGame;
class FrameSource;
class MainWindow;
class ServiceShell;
class InputEvents;
struct ProcessObjects;

// The program's spine, shared by every platform: the start-up sequence, the main loop
// with its command table and after-command checks, and the shut-down that stores the
// accumulated play time. Each program's entry installs its platform backend, builds the
// process-wide objects and hands them to a Shell with a way to make its main window.
//
// Everything runs on the thread that calls run(); the replay tool and the tests drive
// the same code pass by pass through startUp(), runPass() and shutDown().
class Shell {
public:
    static constexpr const char* Title = "Fråga Pellvik";
    static constexpr int MenuResource = 128;
    static constexpr int IconResource = 341;
    static constexpr int32_t FrameWidth = 400;
    static constexpr int32_t FrameHeight = 320;

    static constexpr uint16_t CommandNewQuestion = 40001;
    static constexpr uint16_t CommandStart = 40028;
    static constexpr uint16_t CommandQuit = 40024;
    static constexpr uint16_t CommandSwedish = 40026;
    static constexpr uint16_t CommandDanish = 40036;
    static constexpr uint16_t CommandNorwegian = 40037;

    // Makes the platform's main window on the frame it shows and the input events it
    // writes; both outlive the window.
    using WindowFactory = std::function<std::unique_ptr<MainWindow>(FrameSource& frame, InputEvents& input,
                                                                    const char* className)>;
    Shell(ProcessObjects& objects, WindowFactory makeWindow);
    ~Shell();

    // Replaces the timer value the game's random answers are seeded with (tests, replays).
    void setRandomSeed(unsigned seed);

    int run();
    void startUp();
    // One pass of the main loop. False once the window asked to quit.
    bool runPass();
    void shutDown();

    void carryOut(uint16_t command);

    AnswerGame* game() { return answerGame.get(); }
    MainWindow* window() { return mainWindowOwned.get(); }
    ButtonBar& buttonBar() { return bar; }
    ServiceShell* serviceShell() { return service.get(); }
    uint32_t storedPlayTime() const { return storedTime; }

private:
    void waitForEnterRelease();
    void layOutButtons();
    void loadLanguage(uint32_t language);
    void chooseLanguage(uint32_t language);
    void afterCommandChecks();
    void attachServiceShell();

    ProcessObjects& objects;
    WindowFactory makeWindow;
    // Declared before the window, which shows it, so it outlives the window.
    ButtonBar bar;
    std::unique_ptr<MainWindow> mainWindowOwned;
    std::unique_ptr<ServiceShell> service;
    std::unique_ptr<AnswerGame> answerGame;
    AccessibleFeed accessibleFeed;
    uint32_t storedTime = 0;
    bool hasSeed = false;
    unsigned seed = 0;
};
