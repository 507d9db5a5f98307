#pragma once
#include "platform/IdentityStore.h"

// The computer identity in the registry: key SOFTWARE\vorra\ComputerID (class "classx")
// under HKEY_LOCAL_MACHINE, value "ID" of type REG_BINARY, 16 bytes, shared by every game
// of the service. Like the settings, it falls back to HKEY_CURRENT_USER when the machine
// key cannot be opened for writing.
class Win32IdentityStore : public IdentityStore {
public:
    static constexpr const char* KeyPath = "SOFTWARE\\vorra\\ComputerID";

    ~Win32IdentityStore() override;

    bool open() override;
    bool readId(uint8_t id[IdSize]) override;
    bool writeId(const uint8_t id[IdSize]) override;
    void close() override;

    // Test hook: behave as if the machine key were not writable.
    bool machineRefused = false;

private:
    void* key = nullptr;  // HKEY
};
