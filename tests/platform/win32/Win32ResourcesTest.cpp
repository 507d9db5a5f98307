/*
 * Looks resources up by number and by name, checking the bytes and size a hit hands back and that
 * a miss leaves the caller's outputs alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/Win32Resources.h"

TEST(Win32Resources, ArchiveIsFoundByNumberAsAZip) {
    Win32Resources resources;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(resources.findNumbered(272, &data, &size));
    // Ends the test when fewer than four bytes came back, since the memcmp below reads four.
    ASSERT_GE(size, 4);
    EXPECT_EQ(std::memcmp(data, "PK\x03\x04", 4), 0);
}

TEST(Win32Resources, NamedResourceIsFoundWhateverTheCase) {
    Win32Resources resources;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(resources.findNamed("ok.ani", &data, &size));
    ASSERT_EQ(size, 5);
    EXPECT_EQ(std::memcmp(data, "hello", 5), 0);
    EXPECT_TRUE(resources.findNamed("OK.ANI", &data, &size));
}

TEST(Win32Resources, AbsentResourcesAreAnOrdinaryFalse) {
    Win32Resources resources;
    const uint8_t* data = nullptr;
    // Neither the null nor the -1 may change: the last two checks show that five misses wrote
    // nothing.
    int32_t size = -1;
    EXPECT_FALSE(resources.findNamed("none.ani", &data, &size));
    EXPECT_FALSE(resources.findNamed("", &data, &size));
    EXPECT_FALSE(resources.findNumbered(9999, &data, &size));
    EXPECT_FALSE(resources.findNumbered(0, &data, &size));
    EXPECT_FALSE(resources.findNumbered(128, &data, &size));  // the menu, not data
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, -1);
}
