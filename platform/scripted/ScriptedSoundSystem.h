#pragma once
#include <cstdint>

#include "platform/SoundSystem.h"

// A sound system whose probe answer and open result the test chooses; it counts calls
// so tests can see what was opened and released.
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

    bool present = true;
    uint32_t supportFlags = 1;  // pitch control
    bool openSucceeds = true;
    bool isOpen = false;
    WindowId openedOn = 0;
    int probes = 0;
    int opens = 0;
    int releases = 0;
};
