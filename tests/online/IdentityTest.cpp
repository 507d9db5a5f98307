/*
 * Checks the computer identity: its text and byte forms, and how loadComputerId reads it from the
 * store or makes and stores a new one. The loading tests alter the in-memory store or the GUID
 * source between calls and compare identities by their text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "online/ComputerId.h"
#include "tests/online/OnlineFixture.h"

namespace {

// Every byte differs, so a swapped or dropped one shows; 0x0708 also tests the leading zero.
ComputerId sampleId() {
    ComputerId id;
    id.data1 = 0x1A2B3C4D;
    id.data2 = 0x5E6F;
    id.data3 = 0x0708;
    const uint8_t d4[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::memcpy(id.data4, d4, 8);
    return id;
}

TEST(ComputerIdText, WritesFiveUpperCaseGroups) {
    char text[ComputerId::TextSize];
    ComputerIdText(sampleId(), text);
    EXPECT_STREQ(text, "1A2B3C4D-5E6F-0708-0123-456789ABCDEF");
    ComputerIdText(ComputerId{}, text);
    EXPECT_STREQ(text, "00000000-0000-0000-0000-000000000000");
}

TEST(ComputerIdText, BytesFollowTheGuidMemoryLayout) {
    uint8_t bytes[16];
    sampleId().toBytes(bytes);
    // The first three fields lie low byte first, 0x1A2B3C4D as 4D 3C 2B 1A; the last eight bytes
    // keep their order.
    const uint8_t expected[16] = {0x4D, 0x3C, 0x2B, 0x1A, 0x6F, 0x5E, 0x08, 0x07,
                                  0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 16));
    ComputerId back;
    back.fromBytes(bytes);
    char a[ComputerId::TextSize], b[ComputerId::TextSize];
    ComputerIdText(back, a);
    ComputerIdText(sampleId(), b);
    EXPECT_STREQ(a, b);
}

using LoadComputerId = OnlineFixture;

TEST_F(LoadComputerId, FirstStartStoresANewIdentityThatLaterStartsReadBack) {
    platform.guids.useFixed = true;
    sampleId().toBytes(platform.guids.fixed);
    loadComputerId(computerId);
    ASSERT_TRUE(identity.stored.has_value());
    EXPECT_EQ(identity.closes, 1);

    platform.guids.useFixed = false;  // a second GUID would differ
    ComputerId again;
    loadComputerId(again);
    char a[ComputerId::TextSize], b[ComputerId::TextSize];
    ComputerIdText(again, a);
    ComputerIdText(sampleId(), b);
    EXPECT_STREQ(a, b);
    // Still one: the second load found the stored value and asked for no GUID.
    EXPECT_EQ(platform.guids.made, 1u);
}

TEST_F(LoadComputerId, DeletedOrDamagedValueGetsANewIdentity) {
    loadComputerId(computerId);
    char first[ComputerId::TextSize];
    ComputerIdText(computerId, first);

    identity.stored.reset();
    loadComputerId(computerId);
    char second[ComputerId::TextSize];
    ComputerIdText(computerId, second);
    EXPECT_STRNE(first, second);

    // The store refuses any size but 16, so this counts as missing; the new write replaces all 17
    // bytes.
    identity.stored = std::vector<uint8_t>(17, 0xAA);  // longer than an identity
    loadComputerId(computerId);
    char third[ComputerId::TextSize];
    ComputerIdText(computerId, third);
    EXPECT_STRNE(second, third);
    EXPECT_EQ(identity.stored->size(), 16u);
}

TEST_F(LoadComputerId, UnopenableStoreLeavesTheIdentityAsItWas) {
    identity.openable = false;
    loadComputerId(computerId);
    char text[ComputerId::TextSize];
    ComputerIdText(computerId, text);
    EXPECT_STREQ(text, "00000000-0000-0000-0000-000000000000");
    // Loading gives up before making a GUID that it could not keep.
    EXPECT_EQ(platform.guids.made, 0u);
}

}  // namespace
