/*
 * Mixes the playing clips to 16-bit mono and feeds them to a PulseAudio stream from a worker
 * thread. Callers edit the voice list under the lock and return; the worker takes one chunk at a
 * time from that list and drops the lock around connect, write, flush and drain, so a slow server
 * does not hold up the game. After such a gap the voices may have changed, so it looks at them
 * again. The worker starts at the first accepted play and ends only through release, after which
 * further plays are ignored.
 */
#include "platform/linux/LinuxSound.h"

#include <algorithm>
#include <cstdio>

#include "platform/linux/PulseSimpleLibrary.h"

namespace {

// The stream holds about two steps of sound: a sound starts and stops within a step of
// the game's asking for it (the server's default is about two seconds).
constexpr int32_t BufferedMs = 60;
// The mixer writes this much at a time, and looks for new or stopped sounds in between.
constexpr int32_t ChunkMs = 10;
constexpr int32_t BytesPerSample = 2;

int16_t saturate(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

LinuxSound::LinuxSound()
    : libraryNames(PulseSimpleLibrary::SystemNames), libraryNameCount(std::size(PulseSimpleLibrary::SystemNames)) {}

LinuxSound::~LinuxSound() { release(); }

// Keeps the pointer, not a copy: the array must last until the first play has tried the names.
void LinuxSound::setLibraryNames(const char* const* names, int count) {
    libraryNames = names;
    libraryNameCount = count;
}

// Called with the lock held, which guards the flag.
void LinuxSound::sayOnce(const char* what, const char* detail) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "fraga-pellvik: no sound: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
}

void LinuxSound::play(const SoundClip& clip) {
    if (clip.samples == nullptr || clip.count <= 0 || clip.sampleRate <= 0) return;
    std::unique_lock<std::mutex> held(lock);
    if (unavailable || quitting) return;
    if (!library) {
        library = PulseSimpleLibrary::open(libraryNames, libraryNameCount);
        if (!library) {
            unavailable = true;
            sayOnce("the library libpulse-simple.so.0 is not installed", nullptr);
            return;
        }
    }
    // Started only once the library has loaded, so run() uses it without a check.
    if (!worker.joinable()) worker = std::thread([this] { run(); });
    // A clip whose id is already playing starts again from its beginning instead of sounding
    // twice.
    auto same = std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.clip.id == clip.id; });
    if (same != voices.end()) voices.erase(same);
    voices.push_back(Voice{clip, 0});
    wake.notify_one();
}

void LinuxSound::stop(int32_t id) {
    std::lock_guard<std::mutex> held(lock);
    auto same = std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.clip.id == id; });
    if (same == voices.end()) return;
    voices.erase(same);
    // Part of the removed voice may already be queued at the server; the worker discards it before
    // its next write.
    flushWanted = true;
}

void LinuxSound::stopAll() {
    std::lock_guard<std::mutex> held(lock);
    if (voices.empty()) return;
    voices.clear();
    flushWanted = true;
}

bool LinuxSound::streaming() const {
    std::lock_guard<std::mutex> held(lock);
    return streamOpen;
}

bool LinuxSound::silenced() const {
    std::lock_guard<std::mutex> held(lock);
    return unavailable;
}

void LinuxSound::release() {
    {
        std::lock_guard<std::mutex> held(lock);
        quitting = true;
        voices.clear();
        wake.notify_one();
    }
    // Joined outside the lock, because the worker needs the lock to see the flag and leave. A
    // second call finds nothing to join.
    if (worker.joinable()) worker.join();
}

bool LinuxSound::mixChunk(std::vector<int16_t>& chunk) {
    if (voices.empty()) return false;
    const int32_t rate = voices.front().clip.sampleRate;
    // At 22050 Hz a chunk is 22050 * 10 / 1000 = 220 samples. It starts as zeros, so a voice that
    // ends inside it is followed by silence.
    chunk.assign(static_cast<size_t>(rate * ChunkMs / 1000), 0);
    // Summed in 32 bits and clamped once at the end: two samples of 30000 make 60000, which
    // becomes 32767 instead of wrapping to a negative value.
    std::vector<int32_t> sum(chunk.size(), 0);
    for (Voice& v : voices) {
        // The stream runs at the first voice's rate; ours all share one.
        if (v.clip.sampleRate != rate) {
            v.position = v.clip.count;
            continue;
        }
        const int32_t n = std::min<int32_t>(static_cast<int32_t>(sum.size()), v.clip.count - v.position);
        for (int32_t i = 0; i < n; ++i) sum[static_cast<size_t>(i)] += v.clip.samples[v.position + i];
        v.position += n;
    }
    for (size_t i = 0; i < sum.size(); ++i) chunk[i] = saturate(sum[i]);
    // Finished voices go at once, so the list can be empty although this chunk still has to be
    // written.
    voices.erase(std::remove_if(voices.begin(), voices.end(), [](const Voice& v) { return v.position >= v.clip.count; }),
                 voices.end());
    return true;
}

void LinuxSound::run() {
    pa_simple* stream = nullptr;
    int32_t streamRate = 0;
    std::vector<int16_t> chunk;
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        wake.wait(held, [this] { return quitting || !voices.empty(); });
        if (quitting) break;
        const int32_t rate = voices.front().clip.sampleRate;
        if (stream && streamRate != rate) {
            library->disconnect(stream);
            stream = nullptr;
        }
        if (!stream) {
            pa_sample_spec sampleFormat{};
            sampleFormat.format = PA_SAMPLE_S16LE;
            sampleFormat.rate = static_cast<uint32_t>(rate);
            sampleFormat.channels = 1;
            pa_buffer_attr attributes{};
            attributes.maxlength = static_cast<uint32_t>(-1);
            // In bytes: at 22050 Hz, 1323 samples or 2646 bytes. The fields set to -1 leave the
            // choice to the server.
            attributes.tlength = static_cast<uint32_t>(rate * BufferedMs / 1000 * BytesPerSample);
            attributes.prebuf = static_cast<uint32_t>(-1);
            attributes.minreq = static_cast<uint32_t>(-1);
            attributes.fragsize = static_cast<uint32_t>(-1);
            int error = 0;
            held.unlock();
            stream = library->connect(nullptr, "Fraga Pellvik", PA_STREAM_PLAYBACK, nullptr, "game sounds", &sampleFormat,
                                      nullptr, &attributes, &error);
            held.lock();
            if (!stream) {
                unavailable = true;
                voices.clear();
                sayOnce("the sound server does not answer", library->errorText ? library->errorText(error) : nullptr);
                // The voices are gone and play() now refuses new ones, so the thread sleeps here
                // until release.
                continue;
            }
            streamRate = rate;
            streamOpen = true;
            // A stop during the connect has nothing to discard, as nothing was written to this
            // stream yet.
            flushWanted = false;
        }
        bool flush = false;
        const bool more = mixChunk(chunk);
        flush = flushWanted;
        flushWanted = false;
        held.unlock();
        int error = 0;
        // Flush comes before the write, so that it drops the old sound and not the chunk just
        // mixed.
        if (flush) library->flush(stream, &error);
        // Blocks while the server's buffer is full, which paces the loop to the speed of playback.
        if (more) library->write(stream, chunk.data(), chunk.size() * BytesPerSample, &error);
        held.lock();
        if (voices.empty() && !quitting) {
            // The last sound has been handed over: let it play out (or drop the rest
            // of a stopped one), then close the stream, unless another sound starts
            // first.
            const bool dropRest = flushWanted;
            flushWanted = false;
            held.unlock();
            if (dropRest) {
                library->flush(stream, &error);
            } else {
                library->drain(stream, &error);
            }
            held.lock();
            // A sound may have started while the lock was free; the stream then stays open for it.
            if (voices.empty()) {
                library->disconnect(stream);
                stream = nullptr;
                streamOpen = false;
            }
        }
    }
    // Reached on quitting with a stream still open: closed without a drain, so the exit does not
    // wait for queued sound.
    if (stream) {
        held.unlock();
        library->disconnect(stream);
        held.lock();
        streamOpen = false;
    }
}
