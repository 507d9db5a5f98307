#pragma once
#include <cstdint>

#include "platform/WindowId.h"

// One of the game's sounds as the sound device hands it to the system: 16-bit mono
// samples that stay valid, unchanged, as long as the sound device. `id` is small and
// stable, so a backend can keep what it made of a clip (a buffer) from one play to
// the next.
struct SoundClip {
    int32_t id = 0;
    const int16_t* samples = nullptr;
    int32_t count = 0;
    int32_t sampleRate = 0;
};

// The audio device the sound device holds: probed when the process-wide objects are
// built, opened on the main window, released at exit. The game's sounds play through
// it; while nothing plays it costs nothing (no stream runs).
class SoundSystem {
public:
    virtual ~SoundSystem() = default;
    // Probes wave-out device 0. Returns the support flags of its capabilities (bit 0:
    // pitch control), 0 when there is no device.
    virtual uint32_t probeSupportFlags() = 0;
    // Opens the device on the window at the normal cooperative level; false without one.
    // A system that connects only when the first sound plays says true here.
    virtual bool open(WindowId window) = 0;
    virtual void release() = 0;
    // Starts the clip from its beginning, over whatever else plays; a clip that is
    // already playing starts again. Never blocks the caller; a device that fails plays
    // nothing. Only called between open and release.
    virtual void play(const SoundClip& clip) = 0;
    // Stops the clip with this id, or every clip; nothing playing is not an error.
    virtual void stop(int32_t id) = 0;
    virtual void stopAll() = 0;
};
