#pragma once
#include "platform/SoundSystem.h"

// No sound back end: nothing in the game plays a sound, so the device is reported
// absent and never opens.
class LinuxSound : public SoundSystem {
public:
    uint32_t probeSupportFlags() override { return 0; }
    bool open(WindowId) override { return false; }
    void release() override {}
};
