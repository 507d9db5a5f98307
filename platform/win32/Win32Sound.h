#pragma once
#include "platform/SoundSystem.h"

struct IDirectSound;
struct IDirectSoundBuffer;

// The wave-out probe (winmm) and a DirectSound device opened on the main window at the
// normal cooperative level. dsound.dll is loaded at run time, so a system without it
// is an ordinary "no device" result. Each of the game's sounds gets a secondary buffer
// of its own at its first play; the buffers lose focus with the window (no global
// focus), and a stopped buffer costs nothing. A buffer that cannot be made stays silent.
class Win32Sound : public SoundSystem {
public:
    Win32Sound() = default;
    ~Win32Sound() override;
    Win32Sound(const Win32Sound&) = delete;
    Win32Sound& operator=(const Win32Sound&) = delete;

    uint32_t probeSupportFlags() override;
    bool open(WindowId window) override;
    void release() override;
    void play(const SoundClip& clip) override;
    void stop(int32_t id) override;
    void stopAll() override;

    bool isOpen() const { return device != nullptr; }
    // The clip's buffer is playing (for the tests).
    bool isPlaying(int32_t id) const;

private:
    void* library = nullptr;  // the HMODULE of dsound.dll, once loaded
    IDirectSound* device = nullptr;
    static constexpr int32_t MaxClips = 8;
    IDirectSoundBuffer* buffers[MaxClips] = {};
    bool unusable[MaxClips] = {};  // making or filling the clip's buffer failed
};
