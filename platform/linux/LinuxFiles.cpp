/*
 * Reads regular files up to a size limit, creates folder chains, replaces files whole and keeps
 * writers apart with a lock file. replaceFile writes a temporary file beside the target and
 * renames it over the target; a process that dies in between leaves the temporary behind for
 * removeStaleTemporaries, which knows it by its name. That cleanup cannot tell a leftover from a
 * temporary still being written, and neither function takes the lock itself, so callers need to
 * hold a WriteLock around both.
 */
#include "platform/linux/LinuxFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace linuxfiles {

namespace {

constexpr mode_t FolderMode = 0700;
constexpr mode_t LockMode = 0600;
// mkstemp's pattern: six characters it replaces.
constexpr const char* TemporaryMark = ".tmp-";
// Used both to build the mkostemp pattern and to recognise leftovers, so the two always agree.
constexpr size_t TemporaryTail = 6;
constexpr long LockPollNs = 5 * 1000 * 1000;

// "a.cfg" gives ".a.cfg.tmp-", and the six characters of the tail make a name of 17.
std::string temporaryPrefix(const std::string& name) { return "." + name + TemporaryMark; }

bool writeAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        // A write may take fewer bytes than offered, so the loop goes on from done. A result of 0
        // counts as failure, which keeps the loop from spinning.
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The content is filled only when the result is Ok; on any other result it is left empty, never
// partly read.
ReadResult readRegularFile(const std::string& path, size_t maxSize, std::string* content) {
    content->clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    struct stat info {};
    // Asks the open descriptor rather than the path, so the answer is about the very file that is
    // read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::Unreadable;
    }
    ReadResult result = ReadResult::Ok;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = ReadResult::Unreadable;
        if (n <= 0) break;
        content->append(buffer, static_cast<size_t>(n));
        // Counts the bytes really read, so a file that grows meanwhile is caught too. With a limit
        // of 10, a file of 10 bytes is Ok and one of 11 is TooLarge.
        if (content->size() > maxSize) {
            result = ReadResult::TooLarge;
            break;
        }
    }
    ::close(fd);
    if (result != ReadResult::Ok) content->clear();
    return result;
}

bool makeFolders(const std::string& path) {
    // Starts at 1 so that a leading slash is not taken for a folder: "/a/b" makes "/a" and then
    // "/a/b".
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string prefix = path.substr(0, at);
        if (::mkdir(prefix.c_str(), FolderMode) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the end result is
    // checked here. An empty path fails here as well.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool replaceFile(const std::string& folder, const std::string& name, const std::string& content) {
    std::string temp = folder + "/" + temporaryPrefix(name) + std::string(TemporaryTail, 'X');
    const std::string file = folder + "/" + name;
    // mkostemp creates the file exclusively (mode 0600), so nothing planted at the name
    // is followed or reused.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The data must be on the disk before the rename, or a crash could leave the name pointing at
    // an incomplete file.
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    // The close comes first in the expression so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    // Both names are in one folder, so the rename is a single step: a reader opens either the old
    // file or the new one.
    if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk only with the folder.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // The new file is in place either way; a folder that cannot be flushed only
        // leaves the rename to the next flush of the file system.
        const int flushed = ::fsync(dirFd);
        static_cast<void>(flushed);
        ::close(dirFd);
    }
    return true;
}

void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    const std::string prefix = temporaryPrefix(name);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        // The exact length spares files that merely begin with the same prefix.
        if (length == prefix.size() + TemporaryTail &&
            std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

WriteLock::WriteLock(const std::string& folder, const std::string& name, int waitMs)
    : lockPath(folder + "/." + name + ".lock") {
    // The lock belongs to the open file, not to the file's existence, so a lock file left from an
    // earlier run does no harm and is not deleted.
    const int lockFd =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, LockMode);
    if (lockFd < 0) {
        // O_NOFOLLOW refuses a link with ELOOP; a folder cannot be opened for writing.
        result = errno == ELOOP || errno == EISDIR ? Outcome::NotAFile : Outcome::Failed;
        return;
    }
    struct stat info {};
    if (::fstat(lockFd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(lockFd);
        result = Outcome::NotAFile;
        return;
    }
    result = Outcome::Busy;
    // At least one attempt is made, even with waitMs 0. With waitMs 12 the tries come at 0, 5, 10
    // and 15 ms, and the result then stays Busy.
    for (int waitedMs = 0;; waitedMs += int(LockPollNs / 1000000)) {
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            fd = lockFd;
            result = Outcome::Held;
            return;
        }
        // EWOULDBLOCK means another holder and EINTR a signal; both are worth another try, other
        // errors are not.
        if (errno != EWOULDBLOCK && errno != EINTR) result = Outcome::Failed;
        if (result == Outcome::Failed || waitedMs >= waitMs) break;
        const timespec pause{0, LockPollNs};
        ::nanosleep(&pause, nullptr);
    }
    ::close(lockFd);
}

WriteLock::~WriteLock() {
    // Closing the descriptor releases the lock.
    if (fd >= 0) ::close(fd);
}

}  // namespace linuxfiles
