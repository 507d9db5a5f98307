#pragma once
#include <cstdint>

// The computer's identity at the game service: a GUID created once per computer and
// shared by every game of the service there. Sent with every report and service link.
struct ComputerId {
    static constexpr int TextSize = 37;  // 36 characters and the terminator

    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    // The GUID's in-memory layout: data1, data2, data3 little-endian, then data4.
    void fromBytes(const uint8_t bytes[16]);
    void toBytes(uint8_t bytes[16]) const;
};

// Text form: upper-case hex, five hyphen-separated groups (8-4-4-4-12), no braces.
// `out` holds at least ComputerId::TextSize bytes.
void ComputerIdText(const ComputerId& id, char* out);

// Brings `id` up to date from the shared store (services().identity), creating and
// storing a new identity (services().guids) when none can be read. When the store cannot
// be opened, `id` keeps its contents (all zero until a load has succeeded); when a new
// identity cannot be stored, `id` becomes all zero.
void loadComputerId(ComputerId& id);
