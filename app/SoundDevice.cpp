/*
 * Keeps the platform's sound system from a successful open until destruction, when it is released;
 * a missing system or a failed open leaves the holder unopened, with no error raised.
 */
#include "app/SoundDevice.h"

#include "platform/Services.h"
#include "platform/SoundSystem.h"

SoundDevice::~SoundDevice() {
    if (device) device->release();
    device = nullptr;
}

void SoundDevice::probe() {
    probed = true;
    if (SoundSystem* system = services().sound) supportFlags = system->probeSupportFlags();
    noPitchControl = (supportFlags & PitchControlFlag) == 0;
    device = nullptr;
    ready = false;
}

void SoundDevice::open(WindowId window) {
    SoundSystem* system = services().sound;
    if (!system || device) return;
    if (!system->open(window)) return;
    device = system;
    ready = true;
}
