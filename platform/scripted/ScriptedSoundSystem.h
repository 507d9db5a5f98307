#pragma once
#include <cstdint>
#include <vector>

#include "platform/SoundSystem.h"

// A sound system whose probe answer and open result the test chooses; it counts calls
// so tests can see what was opened and released, and records what was played and stopped.
class ScriptedSoundSystem : public SoundSystem {
public:
    uint32_t probeSupportFlags() override {
        ++probes;
        return present ? supportFlags : 0;
    }
    bool open(WindowId window) override {
        ++opens;
        openedOn = window;
        isOpen = present && openSucceeds;
        return isOpen;
    }
    void release() override {
        ++releases;
        isOpen = false;
    }

    void play(const SoundClip& clip) override {
        events.push_back(clip.id);
        lastClip = clip;
    }
    void stop(int32_t id) override { events.push_back(StopBase - id); }
    void stopAll() override { ++stopAlls; }

    // A stop of clip n is recorded as StopBase - n, a play as n.
    static constexpr int32_t StopBase = -100;
    bool present = true;
    uint32_t supportFlags = 1;  // pitch control
    bool openSucceeds = true;
    bool isOpen = false;
    WindowId openedOn = 0;
    int probes = 0;
    int opens = 0;
    int releases = 0;
    int stopAlls = 0;
    std::vector<int32_t> events;
    SoundClip lastClip;
};
