/*
 * Takes the sound device through probe, open and destruction against a scripted sound system and
 * counts the releases. probe() comes first and settles noPitchControl; open() sets ready if a
 * device could be had, and only then does the destructor release anything. The last test checks
 * that a system context probes the sound and registers its frame image for as long as it lives.
 */
#include <gtest/gtest.h>

#include "app/SoundDevice.h"
#include "app/SystemContext.h"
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
    // An absent device counts as having no pitch control even though its flags, 1, would grant it.
    const Case cases[] = {{true, 1, false}, {true, 0x20, true}, {false, 1, true}};
    for (const Case& c : cases) {
        platform.sound.present = c.present;
        platform.sound.supportFlags = c.flags;
        SoundDevice device;
        device.probe();
        EXPECT_TRUE(device.probed);
        EXPECT_EQ(device.noPitchControl, c.noPitch) << c.flags;
        EXPECT_FALSE(device.ready);
    }
}

TEST(SoundDevice, NeverOpenedReleasesNothing) {
    ScriptedPlatform platform;
    {
        // The inner scope makes the destructor run before the releases are counted.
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
    EXPECT_EQ(platform.sound.releases, 0);
}

TEST(SoundDevice, NoSoundSystemAtAllIsHarmless) {
    ScriptedPlatform platform;
    // Set after the platform's construction, so that both calls meet a null service.
    services().sound = nullptr;
    SoundDevice device;
    device.probe();
    device.open(1);
    EXPECT_TRUE(device.noPitchControl);
    EXPECT_FALSE(device.ready);
}

TEST(SystemContext, RegistersItsFrameImageAndProbesTheSound) {
    ScriptedPlatform platform;
    {
        SystemContext context;
        EXPECT_EQ(frameImage(), &context.frameImage);
        EXPECT_TRUE(context.soundDevice.probed);
        EXPECT_EQ(platform.sound.probes, 1);
        EXPECT_FALSE(context.mouse.isPointer == context.keyboard.isPointer);
    }
    EXPECT_EQ(frameImage(), nullptr);
}

}  // namespace
