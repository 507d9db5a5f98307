/*
 * Converts the identity between its fields, its 16 stored bytes and its text, and loads it from
 * the shared store. Loading reads the stored bytes first and creates a new GUID only when that
 * fails. Once the store has been opened, each path leads to its close.
 */
#include "online/ComputerId.h"

#include <cstdio>

#include "platform/GuidSource.h"
#include "platform/IdentityStore.h"
#include "platform/Services.h"

void ComputerId::fromBytes(const uint8_t b[16]) {
    // Assembled byte by byte, so the result does not depend on the machine's byte order: 78 56 34
    // 12 gives 0x12345678, printed as 12345678.
    data1 = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    data2 = uint16_t(b[4] | b[5] << 8);
    data3 = uint16_t(b[6] | b[7] << 8);
    for (int i = 0; i < 8; ++i) data4[i] = b[8 + i];
}

// The exact inverse of fromBytes, so an identity survives storing and loading unchanged.
void ComputerId::toBytes(uint8_t b[16]) const {
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(data1 >> (8 * i));
    b[4] = uint8_t(data2);
    b[5] = uint8_t(data2 >> 8);
    b[6] = uint8_t(data3);
    b[7] = uint8_t(data3 >> 8);
    for (int i = 0; i < 8; ++i) b[8 + i] = data4[i];
}

void ComputerIdText(const ComputerId& id, char* out) {
    std::snprintf(out, ComputerId::TextSize, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  unsigned(id.data1), unsigned(id.data2), unsigned(id.data3), id.data4[0], id.data4[1],
                  id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
}

void loadComputerId(ComputerId& id) {
    IdentityStore* store = services().identity;
    if (!store || !store->open()) return;
    uint8_t bytes[IdentityStore::IdSize] = {};
    if (store->readId(bytes)) {
        id.fromBytes(bytes);
    } else {
        // An identity that cannot be stored would be a new one at every lookup: the run
        // goes on with the all-zero identity instead, as without access to the store.
        GuidSource* guids = services().guids;
        if (guids && guids->createGuid(bytes)) {
            // The new identity is taken over only after it has been written. When no GUID can be
            // created, `id` keeps its earlier contents.
            if (store->writeId(bytes)) {
                id.fromBytes(bytes);
            } else {
                id = ComputerId{};
            }
        }
    }
    store->close();
}
