/*
 * Carries the program's requests to the page through the pellvikPage calls: focus, links, message
 * boxes, random bytes, stored items and sound. Text for links and dialogs turns from code page
 * 1252 into UTF-8 on the way out. Settings and the identity share one way into storage: readItem
 * fetches the text, and the class that asked parses it and refuses malformed text. Settings values
 * pass through encode and decode, which must agree on the format, or values already stored stop
 * reading back.
 */
#include "platform/web/WebServices.h"

#include <cstdio>

#include "assets/EmbeddedResources.h"
#include "platform/Cp1252.h"
#include "platform/web/WebBridge.h"

namespace {

// Takes either letter case; callers must test for -1 before shifting the result into a byte.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Largest stored text: a value of the settings store is at most a few hundred bytes.
constexpr int StoredTextCapacity = 4096;

bool readItem(const char* name, std::string* text) {
    char buffer[StoredTextCapacity];
    // Only a negative result is a failure, and it leaves the caller's text untouched.
    if (pellvikPageStorageGet(name, buffer, sizeof buffer) < 0) return false;
    *text = buffer;
    return true;
}

}  // namespace

bool WebForeground::mainWindowIsForeground() { return pellvikPageForeground() != 0; }

bool WebResources::findNamed(const char* name, const uint8_t** data, int32_t* size) {
    return findEmbeddedNamed(name, data, size);
}

bool WebResources::findNumbered(int id, const uint8_t** data, int32_t* size) {
    return findEmbeddedNumbered(id, data, size);
}

bool WebBrowser::openUrl(const char* url) {
    return url && pellvikPageOpenUrl(cp1252::toUtf8(url).c_str()) != 0;
}

MessageAnswer WebMessageBoxes::show(WindowId, const char* text, const char* caption, MessageButtons buttons) {
    // The page gets 0 for Ok, 1 for OkCancel and 2 for any other button set; the numbers it
    // answers with are a separate code.
    const int kind = buttons == MessageButtons::Ok ? 0 : buttons == MessageButtons::OkCancel ? 1 : 2;
    const int answer = pellvikPageMessageBox(cp1252::toUtf8(text ? text : "").c_str(),
                                             cp1252::toUtf8(caption ? caption : "").c_str(), kind);
    switch (answer) {
    case 0:
        return MessageAnswer::Ok;
    case 2:
        return MessageAnswer::Yes;
    case 3:
        return MessageAnswer::No;
    // Any number besides 0, 2 and 3 counts as Cancel, so an unexpected answer is not taken for
    // consent.
    default:
        return MessageAnswer::Cancel;
    }
}

bool WebGuids::createGuid(uint8_t out[16]) {
    if (pellvikPageRandom(out, 16) == 0) return false;
    // Version 4 (random) and the standard variant, in the GUID's in-memory layout:
    // the version is the high nibble of the third field, stored little-endian.
    out[7] = uint8_t((out[7] & 0x0F) | 0x40);
    // Bytes 0xC7 and 0xE5 at positions 7 and 8 become 0x47 and 0xA5: the remaining bits stay
    // random.
    out[8] = uint8_t((out[8] & 0x3F) | 0x80);
    return true;
}

bool WebSettings::open(const char*) {
    opened = true;
    return true;
}

std::string WebSettings::encode(Type type, const uint8_t* data, uint32_t size) {
    char hex[4];
    switch (type) {
    case Type::Dword: {
        uint32_t value = 0;
        // The first byte is the lowest on any host: 1f 00 00 00 becomes "dword:0000001f". Missing
        // bytes of shorter data count as zero.
        for (uint32_t i = 0; i < 4 && i < size; ++i) value |= uint32_t(data[i]) << (8 * i);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", unsigned(value));
        return text;
    }
    case Type::String: {
        // The terminator the store writes is not part of the text.
        std::string latin1(reinterpret_cast<const char*>(data), size);
        if (!latin1.empty() && latin1.back() == '\0') latin1.pop_back();
        return "sz:" + cp1252::toUtf8(latin1.c_str());
    }
    case Type::Binary:
        break;
    }
    // Empty data leaves the bare prefix, which decode accepts as a value of zero bytes.
    std::string text = "hex:";
    for (uint32_t i = 0; i < size; ++i) {
        std::snprintf(hex, sizeof hex, i ? ",%02x" : "%02x", unsigned(data[i]));
        text += hex;
    }
    return text;
}

bool WebSettings::decode(const std::string& text, std::string* bytes) {
    bytes->clear();
    if (text.rfind("dword:", 0) == 0) {
        const std::string digits = text.substr(6);
        // Nine digits would overflow the 32-bit value; fewer than eight are accepted, so
        // "dword:1f" gives the bytes 1f 00 00 00.
        if (digits.empty() || digits.size() > 8) return false;
        uint32_t value = 0;
        for (char c : digits) {
            const int v = hexValue(c);
            if (v < 0) return false;
            value = value << 4 | uint32_t(v);
        }
        for (int i = 0; i < 4; ++i) bytes->push_back(char(value >> (8 * i)));
        return true;
    }
    if (text.rfind("sz:", 0) == 0) {
        *bytes = cp1252::fromUtf8(text.c_str() + 3);
        bytes->push_back('\0');
        return true;
    }
    if (text.rfind("hex:", 0) == 0) {
        const std::string list = text.substr(4);
        // Each step covers two digits and a comma: in "01,02" the bytes start at 0 and 3. A lone
        // digit or another separator fails, with earlier bytes already in the output.
        for (size_t i = 0; i < list.size(); i += 3) {
            const int high = hexValue(list[i]);
            const int low = i + 1 < list.size() ? hexValue(list[i + 1]) : -1;
            if (high < 0 || low < 0 || (i + 2 < list.size() && list[i + 2] != ',')) return false;
            bytes->push_back(char(high << 4 | low));
        }
        return true;
    }
    return false;
}

bool WebSettings::readValue(const char* name, uint8_t* data, uint32_t* size) {
    if (!opened || !name || !size) return false;
    std::string text;
    std::string bytes;
    // On entry the size is the room in the buffer, on success the length read. A value that does
    // not fit fails like a missing one, leaving both unchanged.
    if (!readItem(name, &text) || !decode(text, &bytes) || bytes.size() > *size) return false;
    for (size_t i = 0; i < bytes.size(); ++i) data[i] = uint8_t(bytes[i]);
    *size = uint32_t(bytes.size());
    return true;
}

bool WebSettings::writeValue(const char* name, Type type, const uint8_t* data, uint32_t size) {
    if (!opened || !name || (!data && size)) return false;
    return pellvikPageStorageSet(name, encode(type, data, size).c_str()) != 0;
}

bool WebIdentityStore::readId(uint8_t id[IdSize]) {
    std::string text;
    // The exact length is checked first, so the digit pairs below cannot index past the text.
    if (!readItem(ItemName, &text) || text.size() != size_t(IdSize) * 2) return false;
    for (int i = 0; i < IdSize; ++i) {
        const int high = hexValue(text[size_t(2 * i)]);
        const int low = hexValue(text[size_t(2 * i + 1)]);
        // Bytes before the bad digit are already written, so the id counts only when the result is
        // true.
        if (high < 0 || low < 0) return false;
        id[i] = uint8_t(high << 4 | low);
    }
    return true;
}

bool WebIdentityStore::writeId(const uint8_t id[IdSize]) {
    char text[IdSize * 2 + 1];
    // Each call writes two digits and a terminator, which the next pair overwrites; the last one
    // ends the text.
    for (int i = 0; i < IdSize; ++i) std::snprintf(text + 2 * i, 3, "%02x", unsigned(id[i]));
    return pellvikPageStorageSet(ItemName, text) != 0;
}

void WebSound::play(const SoundClip& clip) {
    if (clip.id < 0 || clip.id >= MaxClips || clip.samples == nullptr || clip.count <= 0) return;
    // Samples go over once per id, so an id must keep meaning the same clip: later samples under
    // it are not sent.
    if (!handedOver[clip.id]) {
        pellvikPageSoundKeep(clip.id, clip.samples, clip.count, clip.sampleRate);
        handedOver[clip.id] = true;
    }
    pellvikPageSoundPlay(clip.id);
}

void WebSound::stop(int32_t id) { pellvikPageSoundStop(id); }

void WebSound::stopAll() { pellvikPageSoundStopAll(); }
