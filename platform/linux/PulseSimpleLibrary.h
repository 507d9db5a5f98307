#pragma once
#include <memory>

#include <pulse/simple.h>

// libpulse-simple, loaded at run time when the first sound plays (as libcurl is when the
// game service is first used): start-up does not load it or connect to a sound
// server, and the program runs on without it. PipeWire serves the same protocol. The
// functions the sound system calls, found once; a library that lacks one is not used.
struct PulseSimpleLibrary {
    static constexpr const char* SystemNames[] = {"libpulse-simple.so.0"};

    // The first of `names` that loads and has every function; null when none does. The
    // library stays loaded for the rest of the process.
    static std::unique_ptr<const PulseSimpleLibrary> open(const char* const* names, int count);

    pa_simple* (*connect)(const char* server, const char* name, pa_stream_direction_t direction,
                          const char* device, const char* streamName, const pa_sample_spec* sampleFormat,
                          const pa_channel_map* map, const pa_buffer_attr* attributes, int* error) = nullptr;
    void (*disconnect)(pa_simple* stream) = nullptr;
    int (*write)(pa_simple* stream, const void* data, size_t bytes, int* error) = nullptr;
    int (*drain)(pa_simple* stream, int* error) = nullptr;
    int (*flush)(pa_simple* stream, int* error) = nullptr;
    // From libpulse, which the simple library loads; null if not found.
    const char* (*errorText)(int error) = nullptr;
};
