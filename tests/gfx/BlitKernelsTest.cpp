#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "gfx/BlitKernels.h"

namespace {

// The blend written out plainly, independently of the library, as the reference.
uint32_t reference(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const uint32_t dc = (d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
        out |= ((dc * (256 - a) + sc * a) >> 8) << shift;
    }
    return out;
}

const blitkernels::Level AllLevels[] = {blitkernels::Level::Scalar, blitkernels::Level::Sse2,
                                        blitkernels::Level::Avx2};

// Restores the automatically chosen level after a test forced one.
class LevelGuard {
public:
    LevelGuard() : saved(blitkernels::level()) {}
    ~LevelGuard() { blitkernels::setLevel(saved); }
    blitkernels::Level saved;
};

// One test per level; a level this CPU lacks reports itself skipped.
class BlitKernelLevel : public ::testing::TestWithParam<blitkernels::Level> {
protected:
    void SetUp() override {
        if (!blitkernels::setLevel(GetParam())) GTEST_SKIP() << "this CPU lacks level " << int(GetParam());
    }
    LevelGuard guard;
};

std::string levelName(const ::testing::TestParamInfo<blitkernels::Level>& info) {
    static const char* const names[] = {"Scalar", "Sse2", "Avx2"};
    return names[int(info.param)];
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Levels, BlitKernelLevel, ::testing::ValuesIn(AllLevels), levelName);

TEST(BlitKernels, DocumentedValues) {
    EXPECT_EQ(blitkernels::overPixel(0xFF000000, 0x80FFFFFF), 0xFF7F7F7Fu);  // white 128 over black
    EXPECT_EQ(blitkernels::overPixel(0xFFFFFFFF, 0xFEFFFFFF), 0xFFFFFFFFu);  // white 254 over white
    EXPECT_EQ(blitkernels::overPixel(0xFFFFFFFF, 0x01000000), 0xFFFEFEFEu);  // black 1 over white
    EXPECT_EQ(blitkernels::overPixel(0x12345678, 0x00ABCDEF), 0x12345678u);  // alpha 0 leaves
    EXPECT_EQ(blitkernels::overPixel(0x12345678, 0xFFABCDEF), 0xFFABCDEFu);  // alpha 255 copies
}

// Every alpha, every pair of source and destination channel values, in all three
// channels at once (each channel sees all 65536 pairs across the span), against the
// reference; the span starts unaligned and has a ragged tail.
TEST_P(BlitKernelLevel, BitExactForEveryAlphaAndChannelPair) {
    const blitkernels::Level level = GetParam();
    constexpr int32_t Pairs = 65536;
    std::vector<uint32_t> src(Pairs + 3), dst(Pairs + 3), expected(Pairs + 3);
    for (uint32_t a = 0; a < 256; ++a) {
        for (int32_t i = 0; i < Pairs; ++i) {
            const uint32_t s = uint32_t(i) >> 8, d = uint32_t(i) & 0xFF;
            src[size_t(i) + 1] = a << 24 | s << 16 | (d ^ 0x5A) << 8 | (255 - s);
            dst[size_t(i) + 1] = (d * 7) << 24 | d << 16 | (s ^ 0xA5) << 8 | (255 - d);
            expected[size_t(i) + 1] = reference(dst[size_t(i) + 1], src[size_t(i) + 1]);
        }
        std::vector<uint32_t> over = dst;
        blitkernels::overSpan(over.data() + 1, src.data() + 1, Pairs + 1);
        ASSERT_TRUE(std::equal(over.begin() + 1, over.end() - 2, expected.begin() + 1))
            << "overSpan level " << int(level) << " alpha " << a;
        if (a == 0 || a == 255) continue;
        std::vector<uint32_t> blended = dst;
        blitkernels::blendSpan(blended.data() + 1, src.data() + 1, Pairs + 1);
        ASSERT_TRUE(std::equal(blended.begin() + 1, blended.end() - 2, expected.begin() + 1))
            << "blendSpan level " << int(level) << " alpha " << a;
    }
}

// Mixed alphas within one vector, at every span length and offset that the vector
// widths and the scalar tails produce; nothing outside the span is touched.
TEST_P(BlitKernelLevel, MixedAlphasAtEveryLengthAndOffset) {
    const blitkernels::Level level = GetParam();
    const uint32_t alphas[] = {0, 255, 1, 128, 254, 0, 0, 255, 255, 64, 0, 200, 255, 3, 0, 255, 17};
    std::vector<uint32_t> src(64), dst(64);
    for (size_t i = 0; i < src.size(); ++i) {
        src[i] = alphas[i % std::size(alphas)] << 24 | uint32_t(i * 0x010305);
        dst[i] = 0x40000000u | uint32_t(i * 0x070503);
    }
    for (int32_t offset = 0; offset < 8; ++offset) {
        for (int32_t length = 0; length + offset <= 40; ++length) {
            std::vector<uint32_t> out = dst, expected = dst;
            for (int32_t i = offset; i < offset + length; ++i)
                expected[size_t(i)] = reference(dst[size_t(i)], src[size_t(i)]);
            blitkernels::overSpan(out.data() + offset, src.data() + offset, length);
            ASSERT_EQ(out, expected) << "level " << int(level) << " offset " << offset << " length "
                                     << length;
            // The same span with every alpha moved into 1 to 254, through the blend alone.
            std::vector<uint32_t> soft = src, blended = dst, softExpected = dst;
            for (int32_t i = offset; i < offset + length; ++i) {
                soft[size_t(i)] = (soft[size_t(i)] & 0xFFFFFF) | ((soft[size_t(i)] >> 24) % 254 + 1) << 24;
                softExpected[size_t(i)] = reference(dst[size_t(i)], soft[size_t(i)]);
            }
            blitkernels::blendSpan(blended.data() + offset, soft.data() + offset, length);
            ASSERT_EQ(blended, softExpected)
                << "blend level " << int(level) << " offset " << offset << " length " << length;
        }
    }
}

TEST(BlitKernels, AutomaticChoiceIsTheBestSupportedLevel) {
    const blitkernels::Level chosen = blitkernels::level();
    EXPECT_TRUE(blitkernels::supports(chosen));
    if (blitkernels::supports(blitkernels::Level::Avx2)) {
        EXPECT_EQ(chosen, blitkernels::Level::Avx2);
    }
}

// The rectangle drawn around a hole in each row equals overRect / copyRect outside it,
// and leaves the hole as it was: holes inside, at either edge, past both edges, empty
// and reversed, with the shift that turns frame columns into the rectangle's.
TEST_P(BlitKernelLevel, AroundAHoleDrawsEverythingButTheHole) {
    constexpr int32_t Columns = 21, Stride = 27, Shift = 100;
    const ColumnSpan holes[] = {{103, 110}, {100, 104}, {115, 121}, {90, 130},  {105, 105},
                                {112, 108}, {0, 0},     {99, 101},  {120, 140}, {108, 109}};
    constexpr int32_t Rows = int32_t(std::size(holes));
    std::vector<uint32_t> src(size_t(Stride) * Rows), dst(size_t(Stride) * Rows);
    const uint32_t alphas[] = {0, 255, 1, 128, 254, 255, 0};
    for (size_t i = 0; i < src.size(); ++i) {
        src[i] = alphas[i % std::size(alphas)] << 24 | uint32_t(i * 0x010305);
        dst[i] = 0xFF000000u | uint32_t(i * 0x070503);
    }
    for (const bool copy : {true, false}) {
        std::vector<uint32_t> out = dst, expected = dst;
        for (int32_t r = 0; r < Rows; ++r)
            for (int32_t c = 0; c < Columns; ++c) {
                const size_t i = size_t(r) * Stride + size_t(c);
                const bool inHole = c + Shift >= holes[r].left && c + Shift < holes[r].right;
                if (!inHole) expected[i] = copy ? src[i] : reference(dst[i], src[i]);
            }
        if (copy)
            blitkernels::copyRectAround(out.data(), Stride, src.data(), Stride, Columns, Rows, holes, Shift);
        else
            blitkernels::overRectAround(out.data(), Stride, src.data(), Stride, Columns, Rows, holes, Shift);
        EXPECT_EQ(out, expected) << (copy ? "copy" : "over") << " level " << int(GetParam());
    }
}
