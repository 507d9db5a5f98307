#pragma once
#include <cstdint>
#include <functional>

class Scene;
class SystemContext;

// The base class of a game: a fixed-step clock of 40 ms, the input polls of every step,
// safe switching between scenes, the render of the current scene into the frame image
// once per pass, and the play timer. The main loop calls runSteps once per pass; the
// concrete game supplies the per-step logic in update and owns its scenes.
class GameBase {
public:
    static constexpr uint32_t DefaultStepMs = 40;
    // How long past a step's due time an early pass sleeps.
    static constexpr uint32_t WakeMarginMs = 1;

    // Reads the clock (services().clock) as the start of the step count.
    explicit GameBase(SystemContext* context);
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;
    // Releases nothing: the scenes belong to the concrete game.
    virtual ~GameBase() = default;

    // One fixed step of the concrete game's logic; runs after the scene's own update.
    virtual void update() = 0;

    // One pass of the main loop: the play timer; a sleep when the next step is not yet
    // due; then `beforeSteps` (the window's messages); then every step that is due; then
    // the render of the current scene (every pass; the scene draws only what changed and
    // reports it to the frame image). A pass that sleeps thus takes the step it slept
    // for, with the input that arrived meanwhile: one wake-up per step.
    void runSteps();
    void setStepLength(uint32_t ms);
    // Drops the steps that fell due meanwhile: time spent outside the loop (a modal
    // dialog, a granted start) is not caught up afterwards.
    void resyncClock();
    Scene* currentScene() const { return activeScene; }
    // The switch happens in a later step, once the current scene is not held.
    void requestScene(Scene* scene) { requestedScene = scene; }
    // Clears the tamper flag and the question's play time and drops a running play
    // segment uncounted; the game is idle at its start screen, accepting a start.
    void resetForNewQuestion();
    void startPlayTimer();
    void stopPlayTimer();

    // Run once in every pass, after the sleep and before the steps; the shell pumps the
    // window's messages here. False ends the pass at once (no step, no render): the
    // window is closing. Unset, the pass goes straight on.
    std::function<bool()> beforeSteps;

    bool startRequested = false;       // set by the shell when a start is granted
    bool startAllowed = false;         // set by the game while its start screen accepts one
    bool idle = false;                 // the game is not in play (its intro screen)
    bool playing = false;              // the play timer runs while set
    SystemContext* context = nullptr;  // not owned
    uint32_t stepCount = 0;            // steps taken (or, after a resync, due) since clockStart
    uint32_t stepLength = DefaultStepMs;
    uint32_t clockStart = 0;          // never changed after construction
    Scene* activeScene = nullptr;     // not owned; null until the first switch
    Scene* requestedScene = nullptr;  // not owned
    uint32_t playSegmentStart = 0;    // 0: no segment runs

private:
    void step();
    void render();
    // Milliseconds the step clock is ahead of (negative) or behind (positive) the timer.
    int32_t lag() const;
};
