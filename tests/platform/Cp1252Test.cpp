#include <gtest/gtest.h>

#include <string>

#include "platform/Cp1252.h"

namespace {

TEST(Cp1252, TheHighRowAndLatin1MapBothWays) {
    struct Case {
        uint8_t byte;
        uint32_t codePoint;
    };
    const Case cases[] = {
        {'A', 'A'},     {0x7F, 0x7F}, {0x80, 0x20AC}, {0x8A, 0x0160}, {0x93, 0x201C},
        {0x9F, 0x0178}, {0xA0, 0xA0}, {0xE5, 0xE5},   {0xF8, 0xF8},   {0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1252::toCodePoint(c.byte), c.codePoint) << int(c.byte);
        uint8_t back = 0;
        ASSERT_TRUE(cp1252::toByte(c.codePoint, &back)) << c.codePoint;
        EXPECT_EQ(back, c.byte);
    }
}

TEST(Cp1252, TheFiveUnassignedBytesAreTheirOwnC1Controls) {
    for (uint8_t byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(cp1252::toCodePoint(byte), byte);
        uint8_t back = 0;
        ASSERT_TRUE(cp1252::toByte(byte, &back));
        EXPECT_EQ(back, byte);
    }
    // The other C1 controls have a character of their own in 1252, so no byte.
    uint8_t unused = 0;
    EXPECT_FALSE(cp1252::toByte(0x80, &unused));
    EXPECT_FALSE(cp1252::toByte(0x9F, &unused));
}

TEST(Cp1252, EveryByteSurvivesARoundTripThroughUtf8) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all += char(byte);
    EXPECT_EQ(cp1252::fromUtf8(cp1252::toUtf8(all.c_str()).c_str()), all);
}

TEST(Cp1252, WhatItCannotHoldBecomesAQuestionMark) {
    struct Case {
        const char* utf8;
        const char* expected;
    };
    const Case cases[] = {
        {"\xE2\x98\x83", "?"},                   // a snowman
        {"\xF0\x9F\x98\x80", "?"},               // beyond 16 bits
        {"\xC2\x85", "?"},                       // a C1 control 1252 gives a character to
        {"a\xC3", "a?"},                         // cut short
        {"\xA5x", "?x"},                         // stray continuation
        {"\xF8\x88\x80\x80\x80", "?????"},       // no such lead byte
        {"\xE2\x82\xAC \xC3\xA5", "\x80 \xE5"},  // and the ordinary case beside them
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252::fromUtf8(c.utf8), c.expected) << c.utf8;
    EXPECT_EQ(cp1252::toUtf8(nullptr), "");
    EXPECT_EQ(cp1252::fromUtf8(nullptr), "");
}

}  // namespace
