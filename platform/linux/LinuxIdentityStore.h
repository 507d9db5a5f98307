#pragma once
#include <string>

#include "platform/IdentityStore.h"

// The computer identity on Linux: a 16-byte file "vorra/ComputerID" in the user's data
// directory ($XDG_DATA_HOME, else ~/.local/share), shared by every game of the service
// that this user runs. Written to a temporary file and renamed into place, so a reader
// never sees half an identity.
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
    std::string path;
    bool isOpen = false;
};
