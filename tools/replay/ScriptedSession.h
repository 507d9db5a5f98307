#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "app/ProcessObjects.h"
#include "app/Shell.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "platform/scripted/ScriptedSettingsHive.h"

class AnswerGame;
class ScriptedMainWindow;

// The whole program on the scripted platform: virtual clock, scripted keys and mouse,
// settings in memory, the real shell and game. The frame replay tool and the game's
// tests drive it pass by pass. Members are built in the order the real programs build
// theirs: the platform first, then the process-wide objects, then the shell.
class ScriptedSession {
public:
    static constexpr uint32_t ClockStartMs = 1000;

    // `seed` fixes the random answers; the settings hive may be preset by the caller.
    explicit ScriptedSession(std::optional<unsigned> seed = std::nullopt);
    ~ScriptedSession();

    // The shell's start-up: settings, window, buttons, string table, game.
    void startUp();
    // One pass of the main loop; false once the program asked to quit.
    bool pass();
    // Runs passes until the virtual clock has advanced by `ms` (at least one pass).
    bool runFor(uint32_t ms);
    // Runs passes until the game has taken `steps` more steps.
    bool runSteps(uint32_t steps);
    void shutDown();

    uint32_t elapsedMs();

    ScriptedPlatform platform;
    ScriptedSettingsHive settings;
    std::unique_ptr<ProcessObjects> objects;
    std::unique_ptr<Shell> shell;
    ScriptedMainWindow* window = nullptr;  // owned by the shell
    AnswerGame* game() { return shell->game(); }

private:
    bool started = false;
    bool stopped = false;
    uint32_t loopStart = 0;
};
