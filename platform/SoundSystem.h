#pragma once
#include <cstdint>

#include "platform/WindowId.h"

// The audio device the sound device holds: probed when the process-wide objects are
// built, opened on the main window, released at exit. Nothing plays through it.
class SoundSystem {
public:
    virtual ~SoundSystem() = default;
    // Probes wave-out device 0. Returns the support flags of its capabilities (bit 0:
    // pitch control), 0 when there is no device.
    virtual uint32_t probeSupportFlags() = 0;
    // Opens the device on the window at the normal cooperative level; false without one.
    virtual bool open(WindowId window) = 0;
    virtual void release() = 0;
};
