#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "online/ComputerId.h"
#include "platform/Services.h"
#include "platform/linux/LinuxIdentityStore.h"
#include "platform/scripted/ScriptedGuids.h"
#include "tests/posix/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

const uint8_t Sample[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class LinuxIdentityFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pellvik-identity-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        home = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    std::string folder() const { return home + "/vorra"; }
    std::string idFile() const { return folder() + "/ComputerID"; }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string home;
};

// A link planted where a temporary file might be written never has its target changed.
TEST_F(LinuxIdentityFiles, PlantedLinksAreNotFollowed) {
    fs::create_directories(folder());
    const std::string victim = home + "/victim";
    std::ofstream(victim) << "precious";
    // The names a temporary of this process could have had before.
    for (const std::string& name :
         {"ComputerID.tmp" + std::to_string(::getpid()), std::string(".ComputerID.tmp-XXXXXX")}) {
        fs::create_symlink(victim, folder() + "/" + name);
    }
    LinuxIdentityStore store(home);
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.writeId(Sample));
    EXPECT_EQ("precious", contents(victim));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Sample), 16), contents(idFile()));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(idFile())));
}

// A temporary left by a game killed mid-write goes at the next write.
TEST_F(LinuxIdentityFiles, LeftoverTemporariesAreRemovedAtTheNextWrite) {
    fs::create_directories(folder());
    const std::string leftover = folder() + "/.ComputerID.tmp-a1B2c3";
    std::ofstream(leftover) << "half";
    LinuxIdentityStore store(home);
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.writeId(Sample));
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(idFile()));
}

// A FIFO (or a folder) at the identity's path is no identity; reading it never waits
// for a writer, and a new identity takes its place.
TEST_F(LinuxIdentityFiles, ANonRegularFileIsNoIdentityAndNeverBlocks) {
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        fs::remove_all(folder());
        fs::create_directories(folder());
        if (fifo) {
            ASSERT_EQ(0, ::mkfifo(idFile().c_str(), 0600));
        } else {
            fs::create_directories(idFile());
        }
        const int result = runInChild([this] {
            LinuxIdentityStore store(home);
            uint8_t id[16];
            if (!store.open()) return 1;
            return store.readId(id) ? 2 : 0;
        });
        EXPECT_EQ(0, result);
    }
    // The FIFO case again through the whole lookup: it ends with a stored identity.
    fs::remove_all(folder());
    fs::create_directories(folder());
    ASSERT_EQ(0, ::mkfifo(idFile().c_str(), 0600));
    const int result = runInChild([this] {
        LinuxIdentityStore store(home);
        ScriptedGuids guids;
        services().identity = &store;
        services().guids = &guids;
        ComputerId id;
        loadComputerId(id);
        return id.data1 != 0 && guids.made == 1 ? 0 : 1;
    });
    EXPECT_EQ(0, result);
    EXPECT_TRUE(fs::is_regular_file(idFile()));
}

// A file where the identity's folder should be: the identity cannot be stored, so the run
// keeps the all-zero identity at every lookup instead of a new random one each time.
TEST_F(LinuxIdentityFiles, AFileInPlaceOfTheFolderGivesTheZeroIdentity) {
    std::ofstream(folder()) << "in the way";
    LinuxIdentityStore store(home);
    ScriptedGuids guids;
    IdentityStore* previousStore = services().identity;
    GuidSource* previousGuids = services().guids;
    services().identity = &store;
    services().guids = &guids;
    for (int lookup = 0; lookup < 3; ++lookup) {
        ComputerId id;
        loadComputerId(id);
        char text[ComputerId::TextSize];
        ComputerIdText(id, text);
        EXPECT_STREQ("00000000-0000-0000-0000-000000000000", text);
    }
    EXPECT_EQ("in the way", contents(folder()));
    services().identity = previousStore;
    services().guids = previousGuids;
}

}  // namespace
