/*
 * Exercises the scripted clock, resources, message boxes, GUIDs and native buttons directly,
 * without installing a platform. Each test makes its own object, sets it up through queued
 * answers, added entries or a succeed flag, makes the calls, and then checks the results or what
 * the object recorded. No state passes from one test to the next. Resource lookups have two
 * sources, entries added by the test and embedded data, and setUseEmbedded decides whether the
 * second one takes part.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/scripted/ScriptedClock.h"
#include "platform/scripted/ScriptedGuids.h"
#include "platform/scripted/ScriptedMessageBoxes.h"
#include "platform/scripted/ScriptedNativeButtons.h"
#include "platform/scripted/ScriptedResources.h"

namespace {

// The clock starts at 4294967285, so 25 ms of sleep and 5 ms of advance carry it past 2^32 to 19.
// The unsigned difference from the start is still 30. Only sleepMs counts as sleep, which is why
// the total is 25 and not 30.
TEST(ScriptedClock, SleepingAdvancesVirtualTimeAcrossTheWrap) {
    ScriptedClock clock(std::numeric_limits<uint32_t>::max() - 10);
    const uint32_t start = clock.nowMs();
    clock.sleepMs(25);
    clock.advance(5);
    EXPECT_EQ(clock.nowMs(), 19u);
    EXPECT_EQ(clock.nowMs() - start, 30u);
    EXPECT_EQ(clock.sleepCount, 1u);
    EXPECT_EQ(clock.totalSleptMs, 25u);
}

// A read returns the current time and adds the tick afterwards, so the first read still gives the
// starting value of 100.
TEST(ScriptedClock, TickPerReadModelsTimeSpentBetweenReads) {
    ScriptedClock clock(100);
    clock.setTickPerRead(3);
    EXPECT_EQ(clock.nowMs(), 100u);
    EXPECT_EQ(clock.nowMs(), 103u);
}

// With embedded data off, number 272 is not found, though the embedded data does have it. A null
// name is a plain miss.
TEST(ScriptedResources, ServesWhatTheTestAddedAndNothingElse) {
    ScriptedResources resources;
    resources.setUseEmbedded(false);
    resources.addNamed("ok.ani", {1, 2, 3});
    resources.addNumbered(7, {9});
    const uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(resources.findNamed("ok.ani", &data, &size));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(data[2], 3);
    ASSERT_TRUE(resources.findNumbered(7, &data, &size));
    EXPECT_EQ(size, 1);
    EXPECT_FALSE(resources.findNamed("missing.ani", &data, &size));
    EXPECT_FALSE(resources.findNamed(nullptr, &data, &size));
    EXPECT_FALSE(resources.findNumbered(272, &data, &size));
}

// Null never matches a name, and a prefix does not match in either direction. The bytes 0xC5 and
// 0xE5 differ only in bit 0x20, just as ASCII capitals and small letters do, so folding by that
// bit without a range check would wrongly make them equal.
TEST(ResourceNames, CompareWithoutAsciiCaseOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"ok.ani", "ok.ani", true},      {"OK.ANI", "ok.ani", true}, {"Ok.Ani", "oK.aNI", true},
        {"ok.ani", "ok.an", false},      {"ok", "ok.ani", false},    {"", "", true},
        {"\xC5.ani", "\xE5.ani", false},  // only ASCII letters fold
        {nullptr, "ok.ani", false},      {"ok.ani", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameResourceName(c.a, c.b), c.same) << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
    }
}

// The same rule is checked against both sources: first an added entry alone, then a name from the
// embedded data.
TEST(ScriptedResources, FindsNamesWithoutRegardToCaseAsEveryBackendDoes) {
    ScriptedResources resources;
    resources.setUseEmbedded(false);
    resources.addNamed("ok.ani", {1});
    const uint8_t* data = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(resources.findNamed("OK.ANI", &data, &size));
    EXPECT_EQ(size, 1);
    resources.setUseEmbedded(true);
    EXPECT_TRUE(resources.findNamed("PELLVIK.PNG", &data, &size));
}

// The single queued answer goes to the first box. Once the queue is empty, a YesNo box answers Yes
// and an Ok box answers Ok. A null caption is recorded as an empty string.
TEST(ScriptedMessageBoxes, RecordsAndAnswersFromTheQueue) {
    ScriptedMessageBoxes boxes;
    boxes.queueAnswer(MessageAnswer::No);
    EXPECT_EQ(boxes.show(5, "text", "caption", MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(boxes.show(5, "again", nullptr, MessageButtons::YesNo), MessageAnswer::Yes);
    EXPECT_EQ(boxes.show(0, "ok", "c", MessageButtons::Ok), MessageAnswer::Ok);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, "text");
    EXPECT_EQ(boxes.shown[0].owner, 5u);
    EXPECT_EQ(boxes.shown[1].caption, "");
}

// The first GUID runs from 1 in byte 0 to 16 in byte 15, and the next one differs from it.
TEST(ScriptedGuids, AreDeterministicAndCanFail) {
    ScriptedGuids guids;
    uint8_t first[16];
    uint8_t second[16];
    ASSERT_TRUE(guids.createGuid(first));
    ASSERT_TRUE(guids.createGuid(second));
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(first[15], 16);
    EXPECT_NE(std::memcmp(first, second, 16), 0);
    guids.succeed = false;
    EXPECT_FALSE(guids.createGuid(first));
}

// Changing the caption of an unknown id does nothing and creates no button. Id 0 means that
// creation failed, so a real button must have another id.
TEST(ScriptedNativeButtons, RecordCreationCaptionsAndMoves) {
    ScriptedNativeButtons buttons;
    WindowId id = buttons.createButton(9, "Hej", 402, 2, 135, 38, NativeButtons::Lines::Multi);
    ASSERT_NE(id, 0u);
    buttons.setCaption(id, "Nytt");
    buttons.moveButton(id, 410, 6, 135, 38);
    buttons.setCaption(99, "ignored");
    const ScriptedNativeButtons::Button* made = buttons.find(id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent, 9u);
    EXPECT_EQ(made->caption, "Nytt");
    EXPECT_EQ(made->x, 410);
    EXPECT_EQ(made->moves, 1);
    EXPECT_EQ(made->lines, NativeButtons::Lines::Multi);
    EXPECT_EQ(buttons.find(99), nullptr);
    buttons.succeed = false;
    EXPECT_EQ(buttons.createButton(9, "x", 0, 0, 1, 1, NativeButtons::Lines::Single), 0u);
}

}  // namespace

namespace {

TEST(ScriptedResources, ServesTheEmbeddedArchiveBehindWhatTheTestAdded) {
    ScriptedResources resources;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(resources.findNumbered(272, &data, &size));
    ASSERT_GT(size, 4);
    EXPECT_EQ(data[0], 'P');  // a ZIP archive
    EXPECT_EQ(data[1], 'K');
    // Number 272 now exists in both sources; size 1 shows that the added entry hides the archive.
    resources.addNumbered(272, {1});  // what the test adds comes first
    ASSERT_TRUE(resources.findNumbered(272, &data, &size));
    EXPECT_EQ(size, 1);
    resources.setUseEmbedded(false);
    resources.clear();
    EXPECT_FALSE(resources.findNumbered(272, &data, &size));
}

}  // namespace
