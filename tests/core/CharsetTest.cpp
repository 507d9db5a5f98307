#include <gtest/gtest.h>

#include <cstring>

// The program's texts are Windows Latin-1 bytes even though the sources are UTF-8.
TEST(Charset, LiteralsAreWindowsLatin1) {
    const char text[] = "Fråga";
    const unsigned char expected[] = {0x46, 0x72, 0xE5, 0x67, 0x61};
    ASSERT_EQ(sizeof(text) - 1, sizeof(expected));
    EXPECT_EQ(0, std::memcmp(text, expected, sizeof(expected)));
}
