#include "platform/linux/LinuxIdentityStore.h"

#include <cstdlib>
#include <cstring>

#include "platform/linux/LinuxFiles.h"

namespace {
constexpr const char* FolderName = "/vorra";
constexpr const char* FileName = "ComputerID";

std::string dataHomeFromEnvironment() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;  // relative values are invalid and ignored
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return {};
}
}  // namespace

LinuxIdentityStore::LinuxIdentityStore(std::string home) : dataHome(std::move(home)) {}

bool LinuxIdentityStore::open() {
    isOpen = false;
    std::string home = dataHome.empty() ? dataHomeFromEnvironment() : dataHome;
    if (home.empty()) return false;
    // A file in the way of the folder fails the open, as a key without access does.
    folder = home + FolderName;
    if (!linuxfiles::makeFolders(folder)) return false;
    path = folder + "/" + FileName;
    isOpen = true;
    return true;
}

bool LinuxIdentityStore::readId(uint8_t id[IdSize]) {
    if (!isOpen) return false;
    std::string content;
    // Absent, unreadable, short or longer than an identity: no identity.
    if (linuxfiles::readRegularFile(path, IdSize, &content) != linuxfiles::ReadResult::Ok ||
        content.size() != size_t(IdSize)) {
        return false;
    }
    std::memcpy(id, content.data(), IdSize);
    return true;
}

bool LinuxIdentityStore::writeId(const uint8_t id[IdSize]) {
    if (!isOpen) return false;
    // Every game of the service writes here; they take turns.
    linuxfiles::WriteLock lock(folder, FileName);
    if (!lock.held()) return false;
    linuxfiles::removeStaleTemporaries(folder, FileName);
    return linuxfiles::replaceFile(folder, FileName, std::string(reinterpret_cast<const char*>(id), IdSize));
}

void LinuxIdentityStore::close() { isOpen = false; }
