/*
 * Keeps the values of one settings key in a text file and in memory. open turns the key path into
 * a file path, reads the file into `values` and creates it when it is missing; readValue then
 * answers from memory alone. writeValue hands one value to changeFile, which takes the file's
 * lock, reads the file again, puts the value in and replaces the file, and only then updates
 * `values`. parse and serialise are each other's counterpart, so a change to the line format has
 * to touch both.
 */
#include "platform/linux/LinuxSettingsFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <strings.h>

#include "platform/Cp1252.h"
#include "platform/linux/LinuxFiles.h"

namespace {

// Once a stuck copy has cost a full lock wait, later writes wait only as long as a
// healthy writer holds the lock (a read, a write and a flush of a few lines).
constexpr int LockWaitAfterStuckMs = 100;

// Neither '=' nor the backslash may be added here: the first '=' in a line ends the name, and the
// backslash opens an escape.
bool plainNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

// Line ends and other controls are escaped, so a value cannot break its line. '=' and ':' may
// stay, since parse looks for its separators from the left and both come before the value.
bool plainTextByte(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '\\'; }

std::string escape(const uint8_t* data, size_t size, bool (*plain)(unsigned char)) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = data[i];
        if (plain(c)) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// On failure `out` may hold the bytes decoded so far; parse drops the whole line then.
bool unescape(const std::string& text, std::vector<uint8_t>* out) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out->push_back(static_cast<uint8_t>(text[i]));
            continue;
        }
        // An escape needs four characters. For the text \x4 the test is 0 + 3 >= 3, which fails
        // it; \x41 has four and goes on.
        if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
        const int high = hexDigit(text[i + 2]);
        const int low = hexDigit(text[i + 3]);
        if (high < 0 || low < 0) return false;
        out->push_back(static_cast<uint8_t>(high << 4 | low));
        i += 3;
    }
    return true;
}

bool parseHex(const std::string& text, std::vector<uint8_t>* out) {
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out->push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

bool parseDword(const std::string& text, std::vector<uint8_t>* out) {
    // The largest value, 4294967295, has ten digits. Ten nines still fit in 64 bits, so the sum
    // cannot overflow before the range test below.
    if (text.empty() || text.size() > 10) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu) return false;
    // Lowest byte first, the order in which serialise reads them back: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
    return true;
}

// Windows Latin-1 component to UTF-8; false for characters that have no place in a
// file name: the controls (the unassigned bytes of 1252 among them) and '/'.
bool componentToUtf8(const std::string& latin1, std::string* out) {
    // These would name the folder itself or its parent, or give an empty path step.
    if (latin1.empty() || latin1 == "." || latin1 == "..") return false;
    for (unsigned char c : latin1) {
        const uint32_t codePoint = cp1252::toCodePoint(c);
        // Tests the mapped character, not the byte: 0x80 is the euro sign in Windows-1252, U+20AC,
        // and is allowed.
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) || c == '/') return false;
        cp1252::appendUtf8(*out, codePoint);
    }
    return true;
}

}  // namespace

LinuxSettingsFile::LinuxSettingsFile(std::string configRoot) : root(std::move(configRoot)) {}

LinuxSettingsFile::~LinuxSettingsFile() { close(); }

std::string LinuxSettingsFile::configRootFromEnvironment() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative path.
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
    return {};
}

// The last part of the key path names the file, those before it the folders: with the root /cfg,
// SOFTWARE\Foo\Bar gives the folder /cfg/Foo and the file /cfg/Foo/Bar.ini. The outputs are set
// only on success. A key path ending in a backslash has an empty last part and is refused.
bool LinuxSettingsFile::filePathFor(const std::string& configRoot, const char* keyPath,
                                    std::string* keyFolder, std::string* path) {
    if (configRoot.empty() || keyPath == nullptr) return false;
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = keyPath;; ++c) {
        // The closing zero ends a part as a separator does, so `parts` has at least one entry and
        // back() below is valid.
        if (*c == '\\' || *c == '\0') {
            parts.push_back(part);
            part.clear();
            if (*c == '\0') break;
        } else {
            part += *c;
        }
    }
    size_t firstPart = 0;
    if (parts.size() > 1 && strcasecmp(parts[0].c_str(), "SOFTWARE") == 0) firstPart = 1;
    std::string folderPath = configRoot;
    while (folderPath.size() > 1 && folderPath.back() == '/') folderPath.pop_back();
    for (size_t i = firstPart; i + 1 < parts.size(); ++i) {
        folderPath += '/';
        if (!componentToUtf8(parts[i], &folderPath)) return false;
    }
    std::string name;
    if (!componentToUtf8(parts.back(), &name)) return false;
    *keyFolder = folderPath;
    *path = folderPath + '/' + name + ".ini";
    return true;
}

bool LinuxSettingsFile::open(const char* keyPath) {
    close();
    std::string configRoot = root.empty() ? configRootFromEnvironment() : root;
    std::string keyFolder;
    std::string path;
    if (!filePathFor(configRoot, keyPath, &keyFolder, &path)) return false;
    if (!linuxfiles::makeFolders(keyFolder)) return false;
    // changeFile, called below for a missing file, works on these two members, so they are set
    // before the outcome is known and cleared again on failure.
    folder = keyFolder;
    file = path;
    std::string content;
    const linuxfiles::ReadResult result = linuxfiles::readRegularFile(file, MaxFileSize, &content);
    switch (result) {
    case linuxfiles::ReadResult::Ok:
        values = parse(content);
        break;
    case linuxfiles::ReadResult::Missing:
        // The key does not exist yet: create it, unless another copy did meanwhile.
        if (changeFile({}, nullptr)) break;
        folder.clear();
        file.clear();
        return false;
    case linuxfiles::ReadResult::TooLarge:
    case linuxfiles::ReadResult::Unreadable:
        // Something we cannot read holds the user's values: writing would replace them.
        std::fprintf(
            stderr,
            "fraga-pellvik: cannot read the settings file %s%s; settings are not stored in this run\n",
            file.c_str(), result == linuxfiles::ReadResult::TooLarge ? " (larger than 1 MiB)" : "");
        folder.clear();
        file.clear();
        return false;
    }
    opened = true;
    return true;
}

// lockWaitSpent and lockTroubleSaid are left alone, so opening another key keeps the shorter wait
// and does not repeat the message.
void LinuxSettingsFile::close() {
    opened = false;
    values.clear();
    folder.clear();
    file.clear();
}

// `size` holds the buffer's capacity on entry and the value's length on success. A value that does
// not fit fails and leaves both the buffer and `size` as they were.
bool LinuxSettingsFile::readValue(const char* name, uint8_t* data, uint32_t* size) {
    if (!opened || name == nullptr || size == nullptr) return false;
    auto found = values.find(name);
    if (found == values.end() || found->second.data.size() > *size) return false;
    if (!found->second.data.empty()) {
        std::memcpy(data, found->second.data.data(), found->second.data.size());
    }
    *size = static_cast<uint32_t>(found->second.data.size());
    return true;
}

bool LinuxSettingsFile::writeValue(const char* name, Type type, const uint8_t* data, uint32_t size) {
    if (!opened || name == nullptr || name[0] == '\0' || (data == nullptr && size != 0)) {
        return false;
    }
    // serialise writes the dword form only for four bytes; another length would come back from the
    // file as binary.
    if (type == Type::Dword && size != 4) return false;
    const Value value{type, std::vector<uint8_t>(data, data + size)};
    return changeFile(name, &value);
}

// A null `value` means create the key, and `name` is then unused. A return of false leaves
// `values` as it was.
bool LinuxSettingsFile::changeFile(const std::string& name, const Value* value) {
    // Another copy of the program may have changed other values since we read the file:
    // under the lock, read it afresh and change only the one value.
    const size_t slash = file.rfind('/');
    const std::string fileName = file.substr(slash + 1);
    // A copy stuck while holding the lock would freeze the window at every write.
    linuxfiles::WriteLock lock(folder, fileName,
                               lockWaitSpent ? LockWaitAfterStuckMs : linuxfiles::WriteLock::WaitMs);
    switch (lock.outcome()) {
    case linuxfiles::WriteLock::Outcome::Held:
        break;
    case linuxfiles::WriteLock::Outcome::Busy:
        // The first busy wait costs 2,000 ms and is reported; from then on a write gives up after
        // 100 ms without a word.
        if (!lockWaitSpent) {
            lockWaitSpent = true;
            sayLockTrouble(
                "is held by another copy of the program; settings are stored only while it is free",
                lock.path());
        }
        return false;
    case linuxfiles::WriteLock::Outcome::NotAFile:
        sayLockTrouble("is not a regular file; settings are not stored", lock.path());
        return false;
    case linuxfiles::WriteLock::Outcome::Failed:
        sayLockTrouble("cannot be opened; settings are not stored", lock.path());
        return false;
    }
    std::string content;
    Values current;
    switch (linuxfiles::readRegularFile(file, MaxFileSize, &content)) {
    case linuxfiles::ReadResult::Ok:
        current = parse(content);
        break;
    case linuxfiles::ReadResult::Missing:
        break;
    case linuxfiles::ReadResult::TooLarge:
    case linuxfiles::ReadResult::Unreadable:
        return false;
    }
    // An existing but empty file goes on and gets its header like a missing one.
    if (value == nullptr && !content.empty()) {
        // Creating the key, but another copy made it first.
        values = std::move(current);
        return true;
    }
    if (value != nullptr) current[name] = *value;
    const std::string newContent = serialise(current);
    // A file its own reader would refuse loses every value at the next open.
    if (newContent.size() > MaxFileSize) return false;
    // Has to stay under the lock: a temporary file found now cannot belong to a live writer.
    linuxfiles::removeStaleTemporaries(folder, fileName);
    if (!linuxfiles::replaceFile(folder, fileName, newContent)) return false;
    values = std::move(current);
    return true;
}

void LinuxSettingsFile::sayLockTrouble(const char* what, const std::string& lockPath) {
    if (lockTroubleSaid) return;
    lockTroubleSaid = true;
    std::fprintf(stderr, "fraga-pellvik: the settings lock %s %s\n", lockPath.c_str(), what);
}

LinuxSettingsFile::Values LinuxSettingsFile::parse(const std::string& content) {
    Values parsed;
    size_t lineStart = 0;
    bool first = true;
    while (lineStart < content.size()) {
        size_t lineEnd = content.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = content.size();
        std::string line = content.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // A file edited with CR LF line ends reads as written with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            // Not our header: a damaged or foreign file, read as no values at all.
            if (line != Header) return {};
            first = false;
            continue;
        }
        const size_t equals = line.find('=');
        // The first '=' and the first ':' after it divide the line. Path=sz:C:a=b gives the name
        // Path, the tag sz and the body C:a=b.
        const size_t colon = line.find(':', equals == std::string::npos ? 0 : equals);
        if (equals == std::string::npos || colon == std::string::npos) continue;
        std::vector<uint8_t> nameBytes;
        if (!unescape(line.substr(0, equals), &nameBytes) || nameBytes.empty()) continue;
        const std::string tag = line.substr(equals + 1, colon - equals - 1);
        const std::string body = line.substr(colon + 1);
        Value value;
        bool ok = false;
        if (tag == "dword") {
            value.type = Type::Dword;
            ok = parseDword(body, &value.data);
        } else if (tag == "sz" || tag == "szn") {
            value.type = Type::String;
            ok = unescape(body, &value.data);
            // sz marks a string whose closing zero was left out of the file and is put back here;
            // szn had none. So sz:ab gives 61 62 00 and szn:ab gives 61 62.
            if (tag == "sz") value.data.push_back(0);
        } else if (tag == "hex") {
            value.type = Type::Binary;
            ok = parseHex(body, &value.data);
        }
        if (!ok) continue;  // a damaged line loses only its own value
        // When a name occurs twice, the later line wins.
        parsed[std::string(nameBytes.begin(), nameBytes.end())] = std::move(value);
    }
    return first ? Values{} : parsed;
}

std::string LinuxSettingsFile::serialise(const Values& values) {
    std::string out = std::string(Header) + "\n";
    for (const auto& [name, value] : values) {
        out += escape(reinterpret_cast<const uint8_t*>(name.data()), name.size(), plainNameByte);
        out += '=';
        const std::vector<uint8_t>& data = value.data;
        if (value.type == Type::Dword && data.size() == 4) {
            // Each byte is widened to uint32_t before its shift, as data[3] << 24 in a plain int
            // could run into the sign bit.
            const uint32_t number = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                    static_cast<uint32_t>(data[2]) << 16 |
                                    static_cast<uint32_t>(data[3]) << 24;
            out += "dword:" + std::to_string(number);
        } else if (value.type == Type::String) {
            // Only one closing zero is taken off; a second one stays in the text as \x00.
            const bool terminated = !data.empty() && data.back() == 0;
            out += terminated ? "sz:" : "szn:";
            out += escape(data.data(), data.size() - (terminated ? 1 : 0), plainTextByte);
        } else {
            static const char digits[] = "0123456789abcdef";
            out += "hex:";
            for (uint8_t b : data) {
                out += digits[b >> 4];
                out += digits[b & 15];
            }
        }
        out += '\n';
    }
    return out;
}
