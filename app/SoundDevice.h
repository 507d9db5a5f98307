#pragma once
#include <cstdint>
#include <vector>

#include "platform/WindowId.h"

class SoundSystem;

// The SystemContext's holder of the audio device: probed when the context is built,
// opened on the main window when the window is created, released when the context is
// destroyed. It keeps the game's four sounds, read from the data archive, and plays
// them through the device while sound is switched on and the main window is in front.
// A machine without sound runs the same, silently.
class SoundDevice {
public:
    // Bit 0 of the wave-out support flags: the device has pitch control.
    static constexpr uint32_t PitchControlFlag = 0x0001;

    // The game's sounds; their numbers are the clip ids the system sees.
    enum Sound : int32_t { Whirr, YesChime, NoTone, Tick, SoundCount };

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

    // Reads the sounds' WAV files (16-bit mono PCM) through the data files, so with the
    // archive mounted. A missing or malformed file leaves that sound silent. Returns
    // how many were read.
    int32_t loadSounds();
    bool hasSound(Sound sound) const;
    // Starts the sound; nothing when sound is switched off, the window is not in front,
    // the device is not open or the sound was not loaded.
    void play(Sound sound);
    void stop(Sound sound);
    void stopAll();
    // The player's switch; turning it off stops what plays.
    void setEnabled(bool on);
    bool enabled() const { return soundOn; }

    bool probed = false;
    bool noPitchControl = false;
    uint32_t supportFlags = 0;      // the wave-out capabilities' support flags
    bool ready = false;             // open on the window at the normal cooperative level
    SoundSystem* device = nullptr;  // the system the device was opened through; released at the end

private:
    struct Clip {
        std::vector<int16_t> samples;
        int32_t sampleRate = 0;
    };
    Clip clips[SoundCount];
    bool soundOn = true;
};
