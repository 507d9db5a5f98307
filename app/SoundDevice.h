#pragma once
#include <cstdint>

#include "platform/WindowId.h"

class SoundSystem;

// The SystemContext's holder of the audio device: probed when the context is built,
// opened on the main window when the window is created, released when the context is
// destroyed. Nothing plays through it; a machine without sound runs the same.
class SoundDevice {
public:
    // Bit 0 of the wave-out support flags: the device has pitch control.
    static constexpr uint32_t PitchControlFlag = 0x0001;

    SoundDevice() = default;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;
    // Releases the device when open succeeded; a device never opened releases nothing.
    virtual ~SoundDevice();

    // Called by the SystemContext constructor. Reads the support flags of wave-out
    // device 0 through services().sound; no device leaves them 0.
    void probe();
    // Called once by the main window after it has created its window.
    void open(WindowId window);

    bool probed = false;
    bool noPitchControl = false;
    uint32_t supportFlags = 0;      // the wave-out capabilities' support flags
    bool ready = false;             // open on the window at the normal cooperative level
    SoundSystem* device = nullptr;  // the system the device was opened through; released at the end
};
