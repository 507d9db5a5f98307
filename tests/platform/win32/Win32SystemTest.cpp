/*
 * Checks the system facts, GUID creation and the closed state of a sound device, without creating
 * a window.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/Win32Guids.h"
#include "platform/win32/Win32Sound.h"
#include "platform/win32/Win32SystemFacts.h"

TEST(Win32SystemFacts, ReportsTheRunningProgramAndAnNtVersion) {
    Win32SystemFacts facts;
    const std::string path = facts.executablePath();
    // With under four characters, size() - 4 would wrap round and substr would throw.
    ASSERT_GT(path.size(), 4u);
    EXPECT_EQ(path.substr(path.size() - 4), ".exe");
    EXPECT_GE(facts.osVersion().major, 5u);
    EXPECT_NE(facts.processorType(), 0u);
}

TEST(Win32Guids, EveryGuidIsNewAndRandomlyMade) {
    Win32Guids guids;
    uint8_t first[16] = {};
    uint8_t second[16] = {};
    ASSERT_TRUE(guids.createGuid(first));
    ASSERT_TRUE(guids.createGuid(second));
    EXPECT_NE(std::memcmp(first, second, 16), 0);
    // Data3 lies low byte first in bytes 6 and 7, so 0x4A in byte 7 gives 4.
    EXPECT_EQ(first[7] >> 4, 4);  // version 4 in the high nibble of Data3
}

TEST(Win32Sound, DeviceNeverOpenedReleasesNothingAndProbeAnswers) {
    Win32Sound sound;
    sound.probeSupportFlags();  // any answer, also 0 without a device
    EXPECT_FALSE(sound.isOpen());
    sound.release();
    // Repeated on purpose: release must also be harmless after a release.
    sound.release();
    EXPECT_FALSE(sound.isOpen());
}
