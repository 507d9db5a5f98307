#pragma once
#include "platform/SoundSystem.h"

struct IDirectSound;

// The wave-out probe (winmm) and a DirectSound device opened on the main window at the
// normal cooperative level. dsound.dll is loaded at run time, so a system without it
// is an ordinary "no device" result. Nothing is ever played.
class Win32Sound : public SoundSystem {
public:
    Win32Sound() = default;
    ~Win32Sound() override;
    Win32Sound(const Win32Sound&) = delete;
    Win32Sound& operator=(const Win32Sound&) = delete;

    uint32_t probeSupportFlags() override;
    bool open(WindowId window) override;
    void release() override;

    bool isOpen() const { return device != nullptr; }

private:
    void* library = nullptr;  // the HMODULE of dsound.dll, once loaded
    IDirectSound* device = nullptr;
};
