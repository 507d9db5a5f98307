// The Linux sound system where there is nothing to play into: no library, or a library
// and no server. It stays silent, says so once on standard error and keeps no stream.
// Playing into a real server is the e2e test's (linux_e2e_sound).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/LinuxSound.h"

namespace {

SoundClip clipOf(const std::vector<int16_t>& samples, int32_t id) {
    SoundClip clip;
    clip.id = id;
    clip.samples = samples.data();
    clip.count = static_cast<int32_t>(samples.size());
    clip.sampleRate = 22050;
    return clip;
}

int linesSaying(const std::string& text, const std::string& what) {
    int lines = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++lines;
    return lines;
}

TEST(LinuxSound, WithoutItsLibraryItIsSilentAndSaysSoOnce) {
    static const char* const missing[] = {"libpulse-simple-not-here.so.0"};
    const std::vector<int16_t> samples(2205, 1000);
    testing::internal::CaptureStderr();
    {
        LinuxSound sound;
        sound.setLibraryNames(missing, 1);
        EXPECT_TRUE(sound.open(0)) << "opening never fails: the library is looked for at the first play";
        for (int i = 0; i < 3; ++i) sound.play(clipOf(samples, i));
        sound.stopAll();
        EXPECT_FALSE(sound.streaming());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, linesSaying(said, "no sound")) << said;
    EXPECT_NE(std::string::npos, said.find("libpulse-simple")) << said;
}

TEST(LinuxSound, WithoutAServerItIsSilentAndSaysSoOnce) {
    const char* before = std::getenv("PULSE_SERVER");
    const std::string kept = before ? before : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/pellvik-test/native", 1);
    const std::vector<int16_t> samples(2205, 1000);
    testing::internal::CaptureStderr();
    {
        LinuxSound sound;
        sound.play(clipOf(samples, 0));
        // The connection is tried on the sound's own thread: wait for its answer.
        for (int i = 0; i < 300 && !sound.silenced(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(sound.silenced());
        sound.play(clipOf(samples, 1));
        sound.play(clipOf(samples, 0));
        EXPECT_FALSE(sound.streaming());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, linesSaying(said, "no sound")) << said;
    if (before) {
        setenv("PULSE_SERVER", kept.c_str(), 1);
    } else {
        unsetenv("PULSE_SERVER");
    }
}

}  // namespace
