#pragma once
#include <string>

#include <sys/types.h>

// Small files the program keeps for itself (a settings key, the computer identity) and
// the rules every one of them follows: a path holding a FIFO, a device or a folder is
// refused without blocking; a write goes to a temporary file of a unique name in the
// same folder, created exclusively (a link planted there is never followed), flushed and
// renamed over the old file; writers of one file take turns through an advisory lock on
// a lock file beside it, and the one holding the lock removes temporary files that a
// killed writer left behind.
namespace linuxfiles {

enum class ReadResult {
    Ok,
    Missing,     // nothing at the path
    TooLarge,    // a regular file larger than the caller's limit: not one of ours
    Unreadable,  // something is there that cannot be read or is not a regular file
};

// The whole regular file at `path`, up to `maxSize` bytes.
ReadResult readRegularFile(const std::string& path, size_t maxSize, std::string* content);

// Creates every missing folder of an absolute path (mode 0700); false unless the path
// is a folder afterwards.
bool makeFolders(const std::string& path);

// Replaces folder/name by `content` through a temporary file; the old file stays when
// anything fails. The file gets mode 0600.
bool replaceFile(const std::string& folder, const std::string& name, const std::string& content);

// Removes the temporary files replaceFile makes for folder/name. Only for a caller
// holding that file's WriteLock, so no live writer's temporary is removed.
void removeStaleTemporaries(const std::string& folder, const std::string& name);

// The advisory lock of folder/name (the file folder/.name.lock), held for the object's
// lifetime. Waits at most `waitMs` for another holder, so a stuck copy of the program
// cannot block this one for longer.
class WriteLock {
public:
    static constexpr int WaitMs = 2000;

    enum class Outcome {
        Held,
        Busy,      // another holder kept it for the whole wait
        NotAFile,  // a FIFO, a link, a folder or the like at the lock's path
        Failed,    // the lock file cannot be opened (no folder, no permission)
    };

    WriteLock(const std::string& folder, const std::string& name, int waitMs = WaitMs);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool held() const { return fd >= 0; }
    Outcome outcome() const { return result; }
    const std::string& path() const { return lockPath; }

private:
    int fd = -1;
    Outcome result = Outcome::Failed;
    std::string lockPath;
};

}  // namespace linuxfiles
