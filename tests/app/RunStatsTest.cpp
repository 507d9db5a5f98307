/*
 * Points the statistics file at a missing path, a FIFO and a folder in turn, runs the writer
 * through runInChild and checks what is left at the path. Only the missing path may end up as a
 * file with lines in it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/RunStats.h"
#include "tests/posix/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// The measuring hook's file: lines go to a regular file; a FIFO, a device or a folder at
// the path is left alone and never waited for.
TEST(RunStatsFile, WritesOnlyToARegularFileAndNeverWaits) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/pellvik-stats-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string dir = pattern;
    const std::string path = dir + "/stats";
    struct Case {
        const char* what;
        int (*make)(const char*);
        bool expectLines;
    } cases[] = {
        {"no file yet", [](const char*) { return 0; }, true},
        {"a FIFO", [](const char* p) { return ::mkfifo(p, 0600); }, false},
        {"a folder", [](const char* p) { return ::mkdir(p, 0700); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case made; mkdir would fail on a leftover FIFO.
        fs::remove_all(path);
        ASSERT_EQ(0, c.make(path.c_str()));
        const int result = runInChild([&] {
            ::setenv(RunStats::Variable, path.c_str(), 1);
            // Constructed after the variable is set, so that it can find the path.
            RunStats stats;
            stats.afterPresent(1, false);
            stats.atShutDown(2);
            return 0;
        });
        EXPECT_EQ(0, result);
        if (c.expectLines) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(0u, text.str().find("present "));
            EXPECT_NE(std::string::npos, text.str().find("\nexit "));
        } else {
            EXPECT_FALSE(fs::is_regular_file(path));
        }
    }
    fs::remove_all(dir);
}

}  // namespace
