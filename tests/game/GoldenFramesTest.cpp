// The committed golden frames: each replay script in docs/golden is played again and
// every frame it shoots must match the committed PNG pixel for pixel. After a wanted
// change of the game's look, write them anew with
//   pellvik-replay docs/golden/<name>.txt --out docs/golden
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/replay/FramePng.h"
#include "tools/replay/Replay.h"
#include "tools/replay/ReplayScript.h"
#include "tools/replay/ScriptedSession.h"
#include "game/AnswerGame.h"

namespace {

const std::filesystem::path goldenDir = PELLVIK_GOLDEN_DIR;
const std::filesystem::path outputDir = PELLVIK_GOLDEN_OUTPUT_DIR;

// Binary mode hands the bytes on unchanged, line ends and UTF-8 included. A file that cannot be
// opened gives an empty string and no error of its own.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class GoldenFrames : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenFrames, ReplayedFramesMatchTheCommittedOnes) {
    const std::string name = GetParam();
    const ReplayScript script = parseReplayScript(readText(goldenDir / (name + ".txt")));
    ASSERT_TRUE(script.error.empty()) << script.error;
    ASSERT_TRUE(script.seed.has_value()) << "a golden script fixes its answers";

    const std::filesystem::path out = outputDir / name;
    // Clears frames of an earlier run; otherwise a shot that this run failed to write could be
    // compared through its old PNG and pass.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::string error;
    ASSERT_TRUE(runReplay(script, out.string(), std::nullopt, &error)) << error;

    int shots = 0;
    for (const ReplayEvent& event : script.events) {
        if (event.kind != ReplayEvent::Kind::Shot) {
            continue;
        }
        ++shots;
        SCOPED_TRACE(event.file);
        // The golden frames of all scripts share one directory while each replay has its own, so a
        // shot's file name must be unique across the scripts.
        const FramePixels golden = readFramePng((goldenDir / event.file).string());
        const FramePixels replayed = readFramePng((out / event.file).string());
        // The sizes are asserted before the pixels. An unreadable PNG comes back as an empty
        // frame, so two of them would otherwise agree with no pixel compared, and a smaller
        // replayed frame would be indexed past its end.
        ASSERT_EQ(400, golden.width);
        ASSERT_EQ(320, golden.height);
        ASSERT_EQ(golden.width, replayed.width);
        ASSERT_EQ(golden.height, replayed.height);
        int32_t differing = 0;
        // Stays -1 until a pixel differs, then keeps the lowest differing index.
        int32_t first = -1;
        for (size_t i = 0; i < golden.pixels.size(); ++i) {
            if (golden.pixels[i] != replayed.pixels[i]) {
                ++differing;
                first = first < 0 ? static_cast<int32_t>(i) : first;
            }
        }
        // Pixels are stored row by row, so the index splits into column and row: at width 400,
        // index 805 is (5, 2).
        EXPECT_EQ(0, differing) << "first at (" << first % golden.width << ", " << first / golden.width
                                << "); replayed frame in " << (out / event.file).string();
    }
    // A script without a shot would skip the whole loop and pass with nothing compared.
    EXPECT_GT(shots, 0);
}

// Each name stands for a .txt script in the golden directory and names the folder its replayed
// frames go to.
INSTANTIATE_TEST_SUITE_P(Scripts, GoldenFrames, ::testing::Values("intro", "typed", "yes", "no"));

TEST(ReplayScriptSeed, ASeedLineFixesTheAnswersAndABadOneIsReported) {
    const ReplayScript script = parseReplayScript("# comment\nseed 42\n100 tap Return\n");
    ASSERT_TRUE(script.error.empty()) << script.error;
    EXPECT_EQ(42u, script.seed.value_or(0));
    // The comment and the seed line make no events; only the tap counts.
    ASSERT_EQ(1u, script.events.size());

    EXPECT_FALSE(parseReplayScript("100 tap Return\n").seed.has_value());
    // No number, not a number, below the range, and 2^32, which is one more than 32 bits hold.
    for (const char* bad : {"seed\n", "seed x\n", "seed -1\n", "seed 4294967296\n"}) {
        const ReplayScript refused = parseReplayScript(bad);
        EXPECT_EQ("line 1: expected a seed from 0 to 4294967295", refused.error) << bad;
        EXPECT_FALSE(refused.seed.has_value() && refused.error.empty());
    }
}

TEST(FramePng, AFileThatIsNoPngReadsAsAnEmptyFrame) {
    const std::filesystem::path path = outputDir / "not-a.png";
    // An ofstream creates no directories, and this test may run alone, before any replay has made
    // one.
    std::filesystem::create_directories(outputDir);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(path, std::ios::binary) << "not a png";
    const FramePixels frame = readFramePng(path.string());
    EXPECT_EQ(0, frame.width);
    EXPECT_TRUE(frame.pixels.empty());
    EXPECT_TRUE(readFramePng((outputDir / "missing.png").string()).pixels.empty());
}

}  // namespace

namespace {

// Typing through a script must not depend on where the step clock stands when the text
// starts: every character, shifted or not, reaches the question in its own step.
TEST(ReplayTyping, TextTypesTheSameAtEveryMomentOfTheStepClock) {
    const std::string typed = "Får Jag?\"=XY aa bB Åö";  // UTF-8, as scripts are
    // The question holds one byte per character: å is two bytes in the script and the single byte
    // E5 here. A hex escape swallows any hex digits after it, so a letter from a to f directly
    // behind one would need a split literal.
    const std::string expected = "F\xE5r Jag?\"=XY aa bB \xC5\xF6";
    for (int offset = 0; offset < 45; ++offset) {
        SCOPED_TRACE(testing::Message() << "typing starts at " << 400 + offset << " ms");
        const ReplayScript script =
            parseReplayScript("200 tap Return\n" + std::to_string(400 + offset) + " type " + typed + "\n");
        ASSERT_TRUE(script.error.empty()) << script.error;
        // A new session for each offset, so text typed in one pass cannot show up in the next.
        ScriptedSession session(1u);
        session.startUp();
        std::string error;
        ASSERT_TRUE(playReplay(session, script, "", &error)) << error;
        // Lets the game take in the last characters before the buffer is read.
        session.runFor(200);
        EXPECT_EQ(expected, std::string(session.game()->questionBuffer));
    }
}

// A text line is one commit (a paste, an input method): all of it in one event.
TEST(ReplayTyping, ATextLineIsCommittedTextInOneEvent) {
    const ReplayScript script = parseReplayScript("200 tap Return\n600 text Får jag en häst?\n");
    ASSERT_TRUE(script.error.empty()) << script.error;
    // The tap is one event and the whole sentence the other, however many characters it has.
    ASSERT_EQ(2u, script.events.size());
    ScriptedSession session(1u);
    session.startUp();
    std::string error;
    ASSERT_TRUE(playReplay(session, script, "", &error)) << error;
    session.runFor(200);
    EXPECT_EQ("F\xE5r jag en h\xE4st?", std::string(session.game()->questionBuffer));
}

}  // namespace
