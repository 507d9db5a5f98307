#pragma once
#include <cstdint>

// The computer's identity at the game service: one 16-byte value shared by every game of
// the service for this user on this computer (the registry key
// SOFTWARE\vorra\ComputerID, value "ID", on Windows; a file in the user's data directory
// elsewhere). One open at a time; the caller closes what it opened.
class IdentityStore {
public:
    static constexpr int IdSize = 16;

    virtual ~IdentityStore() = default;
    // Opens the store, creating it when needed. False when it cannot be opened.
    virtual bool open() = 0;
    // True only when exactly 16 bytes are stored; anything else reads as absent.
    virtual bool readId(uint8_t id[IdSize]) = 0;
    // Stores the 16 bytes, replacing what was there. False when they could not be written.
    virtual bool writeId(const uint8_t id[IdSize]) = 0;
    virtual void close() = 0;
};
