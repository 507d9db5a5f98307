/*
 * Turns the archive's WAV files into sample buffers and plays them through the platform's sound
 * system. Loading and opening are independent: clips can be read with no device open, and playback
 * needs both a loaded clip and the pointer that a successful open stores. Each failure along the
 * way ends in silence, not an error.
 */
#include "app/SoundDevice.h"

#include "gfx/DataFile.h"
#include "platform/Foreground.h"
#include "platform/Services.h"
#include "platform/SoundSystem.h"

namespace {

// The file of each sound in the data archive, in the order of SoundDevice::Sound.
const char* const SoundFiles[SoundDevice::SoundCount] = {"whirr.wav", "yes.wav", "no.wav", "tick.wav"};

constexpr uint32_t WaveForm = 0x57415645;     // "WAVE"
constexpr uint32_t FormatChunk = 0x666D7420;  // "fmt "
constexpr uint32_t DataChunk = 0x64617461;    // "data"
constexpr uint32_t EndOfData = 0x454F4421;    // "EOD!", nextChunk at the end
constexpr uint32_t PcmFormat = 1;
constexpr uint32_t SampleBits = 16;
constexpr int32_t MinFormatSize = 16;
// The sounds are short; anything longer than this is not one of ours.
constexpr int32_t MaxSeconds = 4;
constexpr uint32_t MinRate = 8000;
constexpr uint32_t MaxRate = 48000;

// Reads a 16-bit mono PCM WAV file; false for anything else.
bool readWave(const char* name, std::vector<int16_t>* samples, int32_t* rate) {
    DataFile file;
    if (!file.open(name) || file.readRiffHeader() != WaveForm) return false;
    uint32_t sampleRate = 0;
    bool formatOk = false;
    for (uint32_t chunk = file.nextChunk(); chunk != EndOfData; chunk = file.nextChunk()) {
        // A chunk that claims more bytes than the file has left rejects the whole file, so the
        // sample loop below stays inside the data.
        if (file.chunkSize < 0 || file.chunkSize > file.size() - file.position) return false;
        if (chunk == FormatChunk && file.chunkSize >= MinFormatSize) {
            const uint32_t format = file.readU16LE();
            const uint32_t channels = file.readU16LE();
            sampleRate = file.readU32LE();
            file.readU32LE();  // bytes per second
            file.readU16LE();  // block align
            const uint32_t bits = file.readU16LE();
            formatOk = format == PcmFormat && channels == 1 && bits == SampleBits && sampleRate >= MinRate &&
                       sampleRate <= MaxRate;
        } else if (chunk == DataChunk) {
            const int32_t count = file.chunkSize / 2;
            // The format chunk has to come before the data, since formatOk is still false
            // otherwise. At 22050 Hz the limit is 4 * 22050 = 88200 samples, or 176400 bytes.
            if (!formatOk || count == 0 || count > MaxSeconds * static_cast<int32_t>(sampleRate)) return false;
            samples->resize(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) {
                (*samples)[static_cast<size_t>(i)] = static_cast<int16_t>(file.readU16LE());
            }
            *rate = static_cast<int32_t>(sampleRate);
            return true;
        }
    }
    return false;
}

}  // namespace

SoundDevice::~SoundDevice() {
    // Runs before the clips are destroyed, so the device is let go while the sample memory it was
    // handed still exists.
    if (device) device->release();
    device = nullptr;
}

void SoundDevice::probe() {
    probed = true;
    if (SoundSystem* system = services().sound) supportFlags = system->probeSupportFlags();
    noPitchControl = (supportFlags & PitchControlFlag) == 0;
    // Forgets the device without releasing it, so probing belongs before open().
    device = nullptr;
    ready = false;
}

void SoundDevice::open(WindowId window) {
    SoundSystem* system = services().sound;
    if (!system || device) return;
    // A refused open leaves device null, so a later call may try again; after a success, further
    // calls do nothing.
    if (!system->open(window)) return;
    device = system;
    ready = true;
}

int32_t SoundDevice::loadSounds() {
    int32_t loaded = 0;
    for (int32_t i = 0; i < SoundCount; ++i) {
        Clip& clip = clips[i];
        // Clips already read are counted but not read again, so a repeated call only retries the
        // missing ones.
        if (!clip.samples.empty()) {
            ++loaded;
            continue;
        }
        std::vector<int16_t> samples;
        int32_t rate = 0;
        if (readWave(SoundFiles[i], &samples, &rate)) {
            clip.samples = std::move(samples);
            clip.sampleRate = rate;
            ++loaded;
        }
    }
    return loaded;
}

bool SoundDevice::hasSound(Sound sound) const {
    return sound >= 0 && sound < SoundCount && !clips[sound].samples.empty();
}

void SoundDevice::play(Sound sound) {
    if (!soundOn || !device || !hasSound(sound)) return;
    Foreground* foreground = services().foreground;
    // Where no foreground service is installed, the window counts as being in front.
    if (foreground && !foreground->mainWindowIsForeground()) return;
    const Clip& clip = clips[sound];
    SoundClip handed;
    handed.id = sound;
    // Points into the clip's own buffer without copying; loadSounds() never replaces a filled
    // clip, so the pointer holds for this object's life.
    handed.samples = clip.samples.data();
    handed.count = static_cast<int32_t>(clip.samples.size());
    handed.sampleRate = clip.sampleRate;
    device->play(handed);
}

void SoundDevice::stop(Sound sound) {
    if (device) device->stop(sound);
}

void SoundDevice::stopAll() {
    if (device) device->stopAll();
}

void SoundDevice::setEnabled(bool on) {
    // Switching on again only permits later plays; nothing that was stopped resumes.
    soundOn = on;
    if (!on) stopAll();
}
