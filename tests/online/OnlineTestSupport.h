/*
 * Gives the online tests an identity store in memory, a clock that advances by being read, and
 * settings with a known key. A test can take a sent body apart with formFields and turn scrambled
 * values back with unscramble, using the key that testSettings put in.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/CalendarClock.h"
#include "online/OnlineSettings.h"
#include "platform/IdentityStore.h"

// The shared identity store in memory.
class MemoryIdentityStore : public IdentityStore {
public:
    bool open() override {
        ++opens;
        isOpen = openable;
        return openable;
    }
    bool readId(uint8_t id[IdSize]) override {
        // Fails while closed, when nothing is stored or at any size but IdSize, and then leaves id
        // untouched.
        if (!isOpen || !stored || stored->size() != size_t(IdSize)) return false;
        for (int i = 0; i < IdSize; ++i) id[i] = (*stored)[size_t(i)];
        return true;
    }
    bool writeId(const uint8_t id[IdSize]) override {
        if (!isOpen) return false;
        stored = std::vector<uint8_t>(id, id + IdSize);
        return true;
    }
    void close() override {
        isOpen = false;
        ++closes;
    }

    bool openable = true;
    bool isOpen = false;
    std::optional<std::vector<uint8_t>> stored;
    int opens = 0;
    int closes = 0;
};

// A calendar clock that moves on by one second every `readsPerSecond` reads.
class SteppingCalendar : public CalendarClock {
public:
    explicit SteppingCalendar(int64_t perSecond = 10, int64_t start = 1000)
        : readsPerSecond(perSecond), startSeconds(start) {}
    // With the defaults, reads 1 to 10 give 1000 and the 11th gives 1001, so code that waits on
    // this clock needs no real time to pass. readsPerSecond must not be 0.
    int64_t nowSeconds() override { return startSeconds + reads++ / readsPerSecond; }

    int64_t readsPerSecond;
    int64_t startSeconds;
    int64_t reads = 0;
};

inline const uint8_t TestKey[OnlineSettings::KeySize] = {0x5A, 0x3C, 0x91, 0x07, 0xE4, 0x6B, 0x28, 0xD3};

// The report server's side of the scrambling.
inline std::string unscramble(const std::string& hex, const uint8_t key[OnlineSettings::KeySize]) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int b = std::stoi(hex.substr(i, 2), nullptr, 16);
        // XOR undoes itself, and the key repeats by byte index: "41" with a key byte of 0x20 gives
        // 0x61.
        out.push_back(char(b ^ key[(i / 2) % OnlineSettings::KeySize]));
    }
    return out;
}

// name=value pairs of a form body in the order sent.
inline std::vector<std::pair<std::string, std::string>> formFields(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t start = 0;
    // An empty body gives no pairs, but "a=1&" gives a second, empty one. Only the first = splits:
    // "a=b=c" is a with b=c.
    while (start <= body.size() && !body.empty()) {
        size_t amp = body.find('&', start);
        std::string part = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        size_t eq = part.find('=');
        fields.emplace_back(part.substr(0, eq), eq == std::string::npos ? "" : part.substr(eq + 1));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return fields;
}

inline OnlineSettings testSettings() {
    OnlineSettings s;
    s.makerWebAddress = "http://www.kelvaros.example";
    s.serviceWebAddress = "http://spel.vorra.example";
    s.reportHost = "rapport.vorra.example";
    for (int i = 0; i < OnlineSettings::KeySize; ++i) s.reportKey[i] = TestKey[i];
    return s;
}
