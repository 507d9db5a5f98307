/*
 * Exercises SoundDevice on a scripted platform, whose recorded counters, clips and events show
 * what the device asked of the sound system. The tests take the device through probe(), open(),
 * loadSounds() and play(), leaving steps out to see what still holds. For loading, format() and
 * wave() build WAV bytes and storedZip() packs them into an archive in memory, which has to be
 * mounted in the shared archive() before loadSounds() and is unmounted straight after. The last
 * test checks that a SystemContext registers its frame image and probes the sound for as long as
 * it lives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/SoundDevice.h"
#include "app/SystemContext.h"
#include "assets/EmbeddedResources.h"
#include "gfx/Archive.h"
#include "gfx/FrameImage.h"
#include "platform/Services.h"
#include "platform/scripted/ScriptedPlatform.h"

namespace {

TEST(SoundDevice, ProbeReadsPitchControlFromTheSupportFlags) {
    ScriptedPlatform platform;
    struct Case {
        bool present;
        uint32_t flags;
        bool noPitch;
    };
    // The first and third rows share the flags value 1, so the third shows that absence alone is
    // enough to set noPitchControl.
    const Case cases[] = {{true, 1, false}, {true, 0x20, true}, {false, 1, true}};
    for (const Case& c : cases) {
        platform.sound.present = c.present;
        platform.sound.supportFlags = c.flags;
        SoundDevice device;
        device.probe();
        EXPECT_TRUE(device.probed);
        EXPECT_EQ(device.noPitchControl, c.noPitch) << c.flags;
        // Probing only queries: ready stays false even when a device is present.
        EXPECT_FALSE(device.ready);
    }
}

TEST(SoundDevice, NeverOpenedReleasesNothing) {
    ScriptedPlatform platform;
    {
        // The inner scope destroys the device while the platform is still alive, so the release
        // count read afterwards includes what the destructor did.
        SoundDevice device;
        device.probe();
    }
    EXPECT_EQ(platform.sound.releases, 0);
}

TEST(SoundDevice, OpenedDeviceIsReleasedOnceAtTheEnd) {
    ScriptedPlatform platform;
    {
        SoundDevice device;
        device.probe();
        device.open(42);
        EXPECT_TRUE(device.ready);
        EXPECT_EQ(platform.sound.openedOn, 42u);
    }
    EXPECT_EQ(platform.sound.releases, 1);
}

TEST(SoundDevice, AbsentOrFailingDeviceLeavesReadyFalse) {
    ScriptedPlatform platform;
    platform.sound.present = false;
    {
        SoundDevice device;
        device.probe();
        device.open(42);
        EXPECT_FALSE(device.ready);
        EXPECT_EQ(device.device, nullptr);
    }
    // The failed open() acquired nothing, so the destructor has nothing to give back.
    EXPECT_EQ(platform.sound.releases, 0);
}

TEST(SoundDevice, NoSoundSystemAtAllIsHarmless) {
    ScriptedPlatform platform;
    // Cleared before the device exists, so probe() and open() both meet a null service, and the
    // result must equal that of an absent device.
    services().sound = nullptr;
    SoundDevice device;
    device.probe();
    device.open(1);
    EXPECT_TRUE(device.noPitchControl);
    EXPECT_FALSE(device.ready);
}

// A WAV file's bytes: RIFF header, then the chunks given (id, declared size, bytes).
struct Chunk {
    // Needs at least four characters, because wave() copies exactly four; hence the trailing space
    // in "fmt ".
    const char* id;
    // Written to the chunk header as given and never compared with bytes.size(), so a case can
    // claim 4000 bytes while supplying 200.
    uint32_t declared;
    std::vector<uint8_t> bytes;
};

// Appends the low 16 bits, least significant byte first; higher bits are dropped.
void putU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so 0x04034B50 comes out as the bytes 50 4B 03 04.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

// Builds the 16-byte PCM form of the fmt chunk; the leading 1 is the PCM format tag.
std::vector<uint8_t> format(uint32_t channels, uint32_t bits, uint32_t rate) {
    std::vector<uint8_t> f;
    putU16(f, 1);
    putU16(f, channels);
    putU32(f, rate);
    // Bytes per second: 22050 Hz, mono, 16 bits gives 22050 * 1 * 16 / 8 = 44100. The next field,
    // bytes per sample frame, is then 2.
    putU32(f, rate * channels * bits / 8);
    putU16(f, channels * bits / 8);
    putU16(f, bits);
    return f;
}

std::vector<uint8_t> wave(const char* riff, const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> out(riff, riff + 4);
    // The overall RIFF size stays zero. Files expected to load carry it too, so loading must not
    // depend on it.
    putU32(out, 0);
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    for (const Chunk& c : chunks) {
        out.insert(out.end(), c.id, c.id + 4);
        putU32(out, c.declared);
        // No pad byte is added, so chunk contents should have an even length, as RIFF requires;
        // those used here have 4, 16 or 200 bytes.
        out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    }
    return out;
}

// An archive of stored entries, as the game's archive reader walks it.
std::vector<uint8_t> storedZip(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
    std::vector<uint8_t> out;
    for (const auto& [name, bytes] : entries) {
        putU32(out, 0x04034B50);
        putU16(out, 10);
        putU16(out, 0);
        // Method 0 means stored, which is why the two sizes below, compressed and uncompressed,
        // are the same number.
        putU16(out, 0);
        putU32(out, 0);
        putU32(out, 0);  // CRC, not checked by the reader
        putU32(out, static_cast<uint32_t>(bytes.size()));
        putU32(out, static_cast<uint32_t>(bytes.size()));
        putU16(out, static_cast<uint32_t>(name.size()));
        putU16(out, 0);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // The central directory signature marks the end of the local entries. No directory records
    // follow, so this suits only a reader that walks the local headers.
    putU32(out, 0x02014B50);
    return out;
}

TEST(SoundDevice, ReadsTheGamesFourSoundsFromTheBuiltArchiveAndHandsThemOver) {
    ScriptedPlatform platform;
    int32_t count = 0;
    const EmbeddedResource* table = embeddedResources(&count);
    const EmbeddedResource* zip = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].id == Archive::GameArchiveId) zip = &table[i];
    }
    ASSERT_NE(zip, nullptr);
    ASSERT_TRUE(archive().mountBytes(zip->data, zip->size));
    SoundDevice device;
    // Opened without a probe() first: loading and playing must not depend on one.
    device.open(1);
    EXPECT_EQ(SoundDevice::SoundCount, device.loadSounds());
    // Unmounted before anything is played, so the clips must remain usable without the archive.
    archive().unmount();
    // Longest first: the whirr covers the longest spin of the coin (24 steps, 0.96 s).
    const int32_t shortest[SoundDevice::SoundCount] = {22050, 11025, 11025, 441};
    for (int32_t s = 0; s < SoundDevice::SoundCount; ++s) {
        device.play(static_cast<SoundDevice::Sound>(s));
        ASSERT_EQ(platform.sound.lastClip.id, s);
        EXPECT_EQ(platform.sound.lastClip.sampleRate, 22050);
        EXPECT_GE(platform.sound.lastClip.count, shortest[s]) << s;
        // The upper bound is 33075 samples, 1.5 s at 22050 Hz.
        EXPECT_LT(platform.sound.lastClip.count, 22050 * 3 / 2) << s;
    }
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), platform.sound.events);
}

TEST(SoundDevice, OnlySixteenBitMonoPcmInItsBoundsIsRead) {
    // Equal bytes make every 16-bit sample 0x1111, and 200 bytes make 100 samples.
    const std::vector<uint8_t> samples(200, 0x11);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool read;
    };
    // The huge size is chosen near the 32-bit limit: the fmt contents start at offset 20, and 20 +
    // 0xFFFFFFF0 wraps to 4 in 32 bits, which would pass a careless bounds check.
    const Case cases[] = {
        {"16-bit mono", wave("RIFF", {{"fmt ", 16, format(1, 16, 22050)}, {"data", 200, samples}}), true},
        {"a chunk before fmt", wave("RIFF", {{"LIST", 4, {1, 2, 3, 4}}, {"fmt ", 16, format(1, 16, 22050)},
                                             {"data", 200, samples}}), true},
        {"8-bit", wave("RIFF", {{"fmt ", 16, format(1, 8, 22050)}, {"data", 200, samples}}), false},
        {"stereo", wave("RIFF", {{"fmt ", 16, format(2, 16, 22050)}, {"data", 200, samples}}), false},
        {"a rate of 1 Hz", wave("RIFF", {{"fmt ", 16, format(1, 16, 1)}, {"data", 200, samples}}), false},
        {"data before fmt", wave("RIFF", {{"data", 200, samples}, {"fmt ", 16, format(1, 16, 22050)}}), false},
        {"data longer than the file", wave("RIFF", {{"fmt ", 16, format(1, 16, 22050)}, {"data", 4000, samples}}),
         false},
        {"a huge chunk size", wave("RIFF", {{"fmt ", 0xFFFFFFF0u, format(1, 16, 22050)}}), false},
        {"no data", wave("RIFF", {{"fmt ", 16, format(1, 16, 22050)}}), false},
        {"not RIFF", wave("RIFX", {{"fmt ", 16, format(1, 16, 22050)}, {"data", 200, samples}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform platform;
        // Only one of the four sounds is in the archive, so loadSounds() must count what it read
        // and tolerate the missing ones.
        const std::vector<uint8_t> zip = storedZip({{"tick.wav", c.file}});
        ASSERT_TRUE(archive().mountBytes(zip.data(), static_cast<int32_t>(zip.size())));
        SoundDevice device;
        device.open(1);
        EXPECT_EQ(c.read ? 1 : 0, device.loadSounds());
        archive().unmount();
        EXPECT_EQ(c.read, device.hasSound(SoundDevice::Tick));
        EXPECT_FALSE(device.hasSound(SoundDevice::Whirr));
        device.play(SoundDevice::Tick);
        // Playing a sound that was not loaded must be ignored, so at most the Tick is recorded.
        device.play(SoundDevice::Whirr);
        EXPECT_EQ(c.read ? 1u : 0u, platform.sound.events.size());
        if (c.read) {
            EXPECT_EQ(100, platform.sound.lastClip.count);
            // Index 99 is the last sample, so this also checks that the data was taken to its end.
            EXPECT_EQ(0x1111, platform.sound.lastClip.samples[99]);
        }
    }
}

TEST(SoundDevice, NothingPlaysWhenSwitchedOffInTheBackgroundOrNeverOpened) {
    const std::vector<uint8_t> samples(200, 0x11);
    const std::vector<uint8_t> zip = storedZip(
        {{"tick.wav", wave("RIFF", {{"fmt ", 16, format(1, 16, 22050)}, {"data", 200, samples}})}});
    struct Case {
        const char* what;
        bool on;
        bool inFront;
        bool opened;
        bool plays;
    };
    // Each row after the first turns off a single condition, showing that any one of them is
    // enough to silence play().
    const Case cases[] = {{"on, in front", true, true, true, true},
                          {"switched off", false, true, true, false},
                          {"in the background", true, false, true, false},
                          {"never opened", true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform platform;
        platform.foreground.setForeground(c.inFront);
        ASSERT_TRUE(archive().mountBytes(zip.data(), static_cast<int32_t>(zip.size())));
        SoundDevice device;
        if (c.opened) device.open(1);
        // The count is not checked here, since the row that never opens the device runs this line
        // too.
        device.loadSounds();
        archive().unmount();
        device.setEnabled(c.on);
        device.play(SoundDevice::Tick);
        EXPECT_EQ(c.plays ? 1u : 0u, platform.sound.events.size());
    }
}

TEST(SoundDevice, SwitchingOffStopsWhatPlays) {
    ScriptedPlatform platform;
    SoundDevice device;
    device.open(1);
    device.setEnabled(false);
    // The stop request is expected although nothing was started, so setEnabled(false) issues it
    // without regard to what is playing.
    EXPECT_EQ(1, platform.sound.stopAlls);
    EXPECT_FALSE(device.enabled());
}

TEST(SystemContext, RegistersItsFrameImageAndProbesTheSound) {
    ScriptedPlatform platform;
    {
        SystemContext context;
        EXPECT_EQ(frameImage(), &context.frameImage);
        EXPECT_TRUE(context.soundDevice.probed);
        EXPECT_EQ(platform.sound.probes, 1);
        // Exactly one of the two input devices may be the pointer.
        EXPECT_FALSE(context.mouse.isPointer == context.keyboard.isPointer);
    }
    // The context has been destroyed by now and must have withdrawn its frame image, or the global
    // would dangle.
    EXPECT_EQ(frameImage(), nullptr);
}

}  // namespace
