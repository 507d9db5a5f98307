/*
 * Checks the reader that the animation and archive code is built on: number reads in both byte
 * orders, string matching, RIFF chunks, and opening by name. Bytes given with useBytes are read in
 * place through a cursor. Reads beyond the end give zeros and raise atEnd rather than fail, so
 * callers can check once after several reads. Opening asks the process-wide resource table before
 * the disk, and a failed open leaves the earlier content in place.
 */
#include <gtest/gtest.h>
#include "gfx/Archive.h"
#include "gfx/DataFile.h"
#include "platform/Services.h"
#include "tests/gfx/Fixtures.h"

// A file that was never opened can be read like an exhausted one: the cursor is null and reads
// give 0.
TEST(DataFile, StartsEmptyAndAtEnd) {
    DataFile file;
    EXPECT_EQ(file.size(), 0);
    EXPECT_TRUE(file.atEnd);
    EXPECT_FALSE(file.ownsData);
    EXPECT_EQ(file.cursor(), nullptr);
    EXPECT_EQ(file.readU8(), 0);
    EXPECT_EQ(file.readU32LE(), 0u);
}

TEST(DataFile, ReadsBothByteOrders) {
    const std::vector<uint8_t> bytes = {0x12, 0x34, 0x12, 0x34, 0x01, 0x02,
                                        0x03, 0x04, 0x01, 0x02, 0x03, 0x04};
    DataFile file;
    file.useBytes(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(file.readU16BE(), 0x1234);
    EXPECT_EQ(file.readU16LE(), 0x3412);
    EXPECT_EQ(file.readU32BE(), 0x01020304u);
    EXPECT_EQ(file.readU32LE(), 0x04030201u);
    // The reads took 2 + 2 + 4 + 4 = 12 bytes, which is all of them, but none wanted more, so
    // atEnd is still false.
    EXPECT_FALSE(file.atEnd);
    EXPECT_EQ(file.readU8(), 0);
    EXPECT_TRUE(file.atEnd);
    // A single-byte read at the end does not move the position, unlike the four-byte read in the
    // next test.
    EXPECT_EQ(file.position, 12);
}

TEST(DataFile, ReadsPastTheEndGiveZeroAndStillAdvance) {
    const std::vector<uint8_t> bytes = {0xAB, 0xCD, 0xEF};
    DataFile file;
    file.useBytes(bytes.data(), int32_t(bytes.size()));
    file.readU16BE();
    // The bytes that do not exist count as 0, so 0xEF stays in the top place.
    EXPECT_EQ(file.readU32BE(), 0xEF000000u);  // only the first byte exists
    EXPECT_TRUE(file.atEnd);
    // The position advances by the full width, 2 + 4 = 6, although only 3 bytes exist. cursor()
    // and remaining() must therefore clamp.
    EXPECT_EQ(file.position, 6);
    EXPECT_EQ(file.cursor(), bytes.data() + 3);  // never beyond the bytes held
    EXPECT_EQ(file.remaining(), 0);
    file.rewind();
    EXPECT_FALSE(file.atEnd);
    EXPECT_EQ(file.readU8(), 0xAB);
}

TEST(DataFile, MatchStringNeedsTheTerminatorAndMovesOnlyOnSuccess) {
    const std::vector<uint8_t> bytes = {'p', 'x', 'f', 0, 'p', 'x'};
    DataFile file;
    file.useBytes(bytes.data(), int32_t(bytes.size()));
    // "px" is only the start of "pxf": where its NUL should be there is an 'f'.
    EXPECT_FALSE(file.matchString("px"));
    EXPECT_FALSE(file.matchString("PXF"));
    EXPECT_EQ(file.position, 0);
    EXPECT_TRUE(file.matchString("pxf"));
    // Three letters and the NUL are passed over.
    EXPECT_EQ(file.position, 4);
    EXPECT_FALSE(file.matchString("px"));  // the NUL lies beyond the end
    EXPECT_EQ(file.position, 4);
}

TEST(DataFile, RiffHeaderAndChunks) {
    const std::vector<uint8_t> bytes = {'R',  'I',  'F', 'F', 20,  0,   0, 0, 'P', 'A',
                                        'L',  ' ',  'd', 'a', 't', 'a', 2, 0, 0,   0,
                                        0xAA, 0xBB, 'n', 'e', 'x', 't', 0, 0, 0,   0};
    DataFile file;
    file.useBytes(bytes.data(), int32_t(bytes.size()));
    // Tags are returned with the first letter in the top byte, so "PAL " is 0x50414C20.
    EXPECT_EQ(file.readRiffHeader(), 0x50414C20u);
    EXPECT_EQ(file.riffSize, 20);
    EXPECT_EQ(file.chunkStart, 12);
    EXPECT_EQ(file.nextChunk(), 0x64617461u);
    EXPECT_EQ(file.chunkSize, 2);
    // The chunk's tag and size take bytes 12 to 19, so its data starts at 20. With a size of 2,
    // the next chunk is looked for at 22.
    EXPECT_EQ(file.chunkStart, 20);
    EXPECT_EQ(file.nextChunk(), 0x6E657874u);
    EXPECT_EQ(file.nextChunk(), DataFile::EndOfData);
}

TEST(DataFile, RiffHeaderOfAnotherFileIsAnErrorButMovesTwelveBytes) {
    const std::vector<uint8_t> bytes(16, 'x');
    DataFile file;
    file.useBytes(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(file.readRiffHeader(), DataFile::RiffError);
    // The twelve header bytes are consumed even when they are wrong; a caller that wants to try
    // another format must rewind.
    EXPECT_EQ(file.position, 12);
}

TEST(DataFile, EndOfDataAfterTheLastByte) {
    const std::vector<uint8_t> bytes = {1};
    DataFile file;
    file.useBytes(bytes.data(), 1);
    file.readU8();
    EXPECT_EQ(file.readU8(), 0);
    EXPECT_TRUE(file.atEnd);
    EXPECT_EQ(file.nextChunk(), DataFile::EndOfData);
}

TEST(DataFile, HugeChunkSizeLandsPastTheEndWithoutReadingThere) {
    const std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 0,    0,    0,    0,    'P', 'A', 'L', ' ',
                                        'd', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0x7F, 1,   2,   3,   4};
    for (uint8_t top : {uint8_t(0x7F), uint8_t(0xFF)}) {
        std::vector<uint8_t> copy = bytes;
        // Byte 19 is the top byte of the chunk size, giving 0x7FFFFFF0 or 0xFFFFFFF0. Adding the
        // first to the data start at 20 passes the int32_t range, and the second is negative when
        // taken as signed.
        copy[19] = top;
        DataFile file;
        file.useBytes(copy.data(), int32_t(copy.size()));
        file.readRiffHeader();
        // This call only reads the huge size; the next one has to step over that many bytes.
        file.nextChunk();
        EXPECT_EQ(file.nextChunk(), DataFile::EndOfData) << int(top);
        EXPECT_EQ(file.readU32BE(), 0u);
    }
}

TEST(DataFile, OpenLooksAtResourcesBeforeFiles) {
    ScratchDirectory folder;
    TestResources resources;
    resources.named["both.ani"] = {'r', 'e', 's'};
    folder.write("both.ani", {'d', 'i', 's', 'k'});
    folder.write("disk.ani", {'d', 'i', 's', 'k'});
    DataFile file;
    ASSERT_TRUE(file.open("both.ani"));
    // Three bytes mean the resource answered; the file on disk has four.
    EXPECT_EQ(file.size(), 3);
    EXPECT_FALSE(file.ownsData);  // resource memory is used in place
    EXPECT_EQ(file.cursor(), resources.named["both.ani"].data());
    ASSERT_TRUE(file.open("disk.ani"));
    EXPECT_EQ(file.size(), 4);
    EXPECT_TRUE(file.ownsData);
    EXPECT_EQ(file.readU8(), 'd');
    EXPECT_FALSE(file.open("missing.ani"));
}

TEST(DataFile, EmptyOrMissingFileIsNotOpenedAndKeepsTheOldContent) {
    ScratchDirectory folder;
    folder.write("empty.ani", {});
    folder.write("one.ani", {7});
    DataFile file;
    ASSERT_TRUE(file.open("one.ani"));
    // An empty file on disk is refused like one that does not exist, and the byte from one.ani
    // stays readable.
    EXPECT_FALSE(file.open("empty.ani"));
    EXPECT_FALSE(file.open("nowhere.ani"));
    EXPECT_EQ(file.size(), 1);
    EXPECT_EQ(file.readU8(), 7);
}

TEST(DataFile, WithoutResourceTableFilesAreStillFound) {
    ScratchDirectory folder;
    folder.write("loose.pal", {1, 2});
    Resources* saved = DataFile::resources();
    DataFile::setResources(nullptr);
    DataFile file;
    // EXPECT rather than ASSERT, so a failure still reaches the line that puts the process-wide
    // table back.
    EXPECT_TRUE(file.open("loose.pal"));
    DataFile::setResources(saved);
    EXPECT_EQ(file.size(), 2);
}
