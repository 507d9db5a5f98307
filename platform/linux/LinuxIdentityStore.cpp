#include "platform/linux/LinuxIdentityStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t DirectoryMode = 0700;
constexpr mode_t FileMode = 0600;

bool makeDirectory(const std::string& dir) {
    return ::mkdir(dir.c_str(), DirectoryMode) == 0 || errno == EEXIST;
}

// Creates every missing directory of an absolute path.
bool makeDirectories(const std::string& dir) {
    for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        if (!makeDirectory(dir.substr(0, slash))) return false;
    }
    return makeDirectory(dir);
}

std::string dataHomeFromEnvironment() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;  // relative values are invalid and ignored
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}
}  // namespace

LinuxIdentityStore::LinuxIdentityStore(std::string home) : dataHome(std::move(home)) {}

bool LinuxIdentityStore::open() {
    std::string home = dataHome.empty() ? dataHomeFromEnvironment() : dataHome;
    if (home.empty()) return false;
    std::string dir = home + "/vorra";
    if (!makeDirectories(dir)) return false;
    path = dir + "/ComputerID";
    isOpen = true;
    return true;
}

bool LinuxIdentityStore::readId(uint8_t id[IdSize]) {
    if (!isOpen) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t buffer[IdSize + 1];
    size_t total = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer + total, sizeof buffer - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += size_t(n);
        if (total == sizeof buffer) break;
    }
    ::close(fd);
    if (total != IdSize) return false;  // absent, short or longer than an identity
    for (int i = 0; i < IdSize; ++i) id[i] = buffer[i];
    return true;
}

bool LinuxIdentityStore::writeId(const uint8_t id[IdSize]) {
    if (!isOpen) return false;
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, FileMode);
    if (fd < 0) return false;
    bool written = writeAll(fd, id, IdSize) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

void LinuxIdentityStore::close() { isOpen = false; }
