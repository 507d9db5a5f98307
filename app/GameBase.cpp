#include "app/GameBase.h"

#include "app/PlayTime.h"
#include "app/SystemContext.h"
#include "engine/Scene.h"
#include "game/TamperFlag.h"
#include "platform/Clock.h"
#include "platform/InputEvents.h"
#include "platform/Services.h"

namespace {
uint32_t now() { return required(services().clock).nowMs(); }
}  // namespace

GameBase::GameBase(SystemContext* systemContext) : context(systemContext), clockStart(now()) {
    setStepLength(DefaultStepMs);
}

void GameBase::setStepLength(uint32_t ms) {
    stepLength = ms;
    resyncClock();
}

void GameBase::resyncClock() {
    if (stepLength == 0) return;  // a zero step has no count to resynchronise
    stepCount = (now() - clockStart) / stepLength;
}

// Both the timer difference and the step total wrap in 32 bits; their difference stays
// small, so the signed view of it is right across either wrap.
int32_t GameBase::lag() const {
    const uint32_t elapsed = now() - clockStart;
    const uint32_t due = stepCount * stepLength;
    return int32_t(elapsed - due);
}

void GameBase::runSteps() {
    if (playing)
        startPlayTimer();
    else
        stopPlayTimer();

    const int32_t ahead = -lag();
    if (ahead > 0) {
        // Wake one millisecond past the due time: waking on the due millisecond itself
        // finds the step neither early nor late, and the loop would spin through it.
        required(services().clock).sleepMs(uint32_t(ahead) + WakeMarginMs);
    }
    if (beforeSteps && !beforeSteps()) return;
    if (lag() > 0 && stepLength > 0) {
        do {
            step();
        } while (lag() > 0);
    }
    render();
}

void GameBase::step() {
    if (context) {
        // The events that arrived since the previous step are this step's.
        required(services().input).beginStep();
        context->keyboard.poll();
        context->mouse.poll();
    }
    if (requestedScene) {
        if (activeScene) activeScene->update();
        if ((!activeScene || !activeScene->held) && requestedScene != activeScene) {
            activeScene = requestedScene;
            activeScene->mergePending();
            if (context) {
                context->keyboard.reset();
                context->mouse.reset();
            }
        }
    }
    update();
    ++stepCount;
}

void GameBase::render() {
    if (!activeScene) return;
    if (context) context->frameImage.setPalette(activeScene->palette);
    activeScene->render();
}

void GameBase::resetForNewQuestion() {
    clearTamperFlag();
    playTime().question = 0;
    playSegmentStart = 0;
    playing = false;
    startRequested = false;
    startAllowed = true;
    idle = true;
}

void GameBase::startPlayTimer() {
    if (playSegmentStart == 0) playSegmentStart = now();
}

void GameBase::stopPlayTimer() {
    if (playSegmentStart == 0) return;
    const uint32_t segment = now() - playSegmentStart;
    playTime().question += segment;
    playTime().accumulated += segment;
    playSegmentStart = 0;
}
