#pragma once
#include <string>

#include "platform/IdentityStore.h"

// The computer identity on Linux: a 16-byte file "vorra/ComputerID" in the user's data
// directory ($XDG_DATA_HOME, else ~/.local/share), shared by every game of the service
// that this user runs. Written as LinuxFiles.h writes: a unique temporary file renamed
// into place under the file's lock, so a reader never sees half an identity and a link
// planted in the folder is never followed. Anything but a regular file at the path
// reads as no identity, without blocking.
class LinuxIdentityStore : public IdentityStore {
public:
    // `dataHome` empty: the directory from the environment, looked up at each open.
    explicit LinuxIdentityStore(std::string dataHome = {});

    bool open() override;
    bool readId(uint8_t id[IdSize]) override;
    bool writeId(const uint8_t id[IdSize]) override;
    void close() override;

    // The identity file of the last successful open.
    const std::string& filePath() const { return path; }

private:
    std::string dataHome;
    std::string folder;
    std::string path;
    bool isOpen = false;
};
