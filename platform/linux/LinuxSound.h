#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/SoundSystem.h"

struct PulseSimpleLibrary;

// The game's sounds through a PulseAudio (or PipeWire) server with libpulse-simple,
// loaded at the first play. A thread of its own mixes the playing clips into one
// short-buffered stream, which it opens when a sound starts and closes when the last
// one has ended, so nothing runs while the game is silent. No library or no server:
// silence, and one line on standard error saying so.
class LinuxSound : public SoundSystem {
public:
    LinuxSound();
    ~LinuxSound() override;
    LinuxSound(const LinuxSound&) = delete;
    LinuxSound& operator=(const LinuxSound&) = delete;

    // The library names tried at the first play (tests point it at a missing one).
    void setLibraryNames(const char* const* names, int count);

    uint32_t probeSupportFlags() override { return 0; }
    // Connects at the first play, so always true.
    bool open(WindowId) override { return true; }
    void release() override;
    void play(const SoundClip& clip) override;
    void stop(int32_t id) override;
    void stopAll() override;

    // The stream is open (a sound plays or is draining); for the tests of idleness.
    bool streaming() const;
    // The library or the server failed: silent for the rest of the run.
    bool silenced() const;

private:
    struct Voice {
        SoundClip clip;
        int32_t position = 0;
    };
    void run();
    // Mixes the next chunk of every voice into `chunk`; false when nothing plays. Called
    // with the lock held.
    bool mixChunk(std::vector<int16_t>& chunk);
    void sayOnce(const char* what, const char* detail);

    const char* const* libraryNames;
    int libraryNameCount;
    std::unique_ptr<const PulseSimpleLibrary> library;
    bool unavailable = false;  // the library or the server failed: silent from then on
    bool said = false;

    mutable std::mutex lock;
    std::condition_variable wake;
    std::vector<Voice> voices;
    bool flushWanted = false;
    bool quitting = false;
    bool streamOpen = false;
    std::thread worker;
};
