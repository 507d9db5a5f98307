/*
 * Wires a shell to the scripted platform and drives it one pass at a time. startUp comes first and
 * notes the clock, from which elapsedMs counts; runFor and runSteps repeat pass and stop early
 * once it returns false.
 */
#include "tools/replay/ScriptedSession.h"

#include "game/AnswerGame.h"
#include "platform/Services.h"
#include "platform/scripted/ScriptedMainWindow.h"

ScriptedSession::ScriptedSession(std::optional<unsigned> seed) : platform(ClockStartMs) {
    services().newSettingsBackend = settings.factory();
    objects = std::make_unique<ProcessObjects>();
    shell = std::make_unique<Shell>(*objects, [this](FrameSource& frame, InputEvents& pointer, const char*) {
        auto made = std::make_unique<ScriptedMainWindow>(frame, pointer, platform);
        // The shell takes ownership, so only a plain pointer is kept; shutDown clears it.
        window = made.get();
        return std::unique_ptr<MainWindow>(std::move(made));
    });
    if (seed) {
        shell->setRandomSeed(*seed);
    }
}

ScriptedSession::~ScriptedSession() {
    if (started && !stopped) {
        shutDown();
    }
    // The shell was built on a reference to the process objects, so it must go first.
    shell.reset();
    objects.reset();
}

void ScriptedSession::startUp() {
    shell->startUp();
    started = true;
    loopStart = platform.clock.nowMs();
}

bool ScriptedSession::pass() {
    // Real passes take time; a pass in which nothing slept and no step was due would
    // otherwise leave the virtual clock where it was for ever.
    const uint32_t before = platform.clock.nowMs();
    const bool running = shell->runPass();
    if (platform.clock.nowMs() == before) {
        platform.clock.advance(1);
    }
    return running;
}

bool ScriptedSession::runFor(uint32_t ms) {
    const uint32_t until = platform.clock.nowMs() + ms;
    // The signed difference stays right when the 32-bit clock wraps: until 0x10 and now 0xFFFFFFF0
    // leave 32 ms.
    do {
        if (!pass()) {
            return false;
        }
    } while (static_cast<int32_t>(until - platform.clock.nowMs()) > 0);
    return true;
}

bool ScriptedSession::runSteps(uint32_t steps) {
    const uint32_t target = game()->stepCount + steps;
    // Zero steps run no pass at all, unlike runFor with 0.
    while (static_cast<int32_t>(target - game()->stepCount) > 0) {
        if (!pass()) {
            return false;
        }
    }
    return true;
}

void ScriptedSession::shutDown() {
    shell->shutDown();
    window = nullptr;
    stopped = true;
}

uint32_t ScriptedSession::elapsedMs() { return platform.clock.nowMs() - loopStart; }
