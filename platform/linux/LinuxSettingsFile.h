#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/SettingsBackend.h"

// Settings keys as small text files under the user's configuration folder: the key
// SOFTWARE\vorra\Fråga_Pellvik is the file vorra/Fråga_Pellvik.ini there (the leading
// "SOFTWARE" dropped, components converted from Latin-1 to UTF-8). Values keep their
// type. Every write changes one value as a registry write does: under an advisory lock
// it reads the file afresh, changes that value and replaces the whole file through a
// temporary file (LinuxFiles.h), so a second copy of the program loses none of its
// values and a crash leaves the old or the new file, never a torn one. A damaged file
// reads as a key without values; a file that exists but cannot be read, is not a
// regular file or is larger than MaxFileSize fails the open (said once on standard
// error), so nothing replaces it, and a write that would make the file larger than that
// is refused. A lock that cannot be had is said once; another copy that holds it is
// waited for (WriteLock::WaitMs) at most once a run, later writes only briefly.
//
// File format, one value per line after the header line (CR LF line ends read as LF):
//   name=dword:<decimal>   name=sz:<text>   name=szn:<text>   name=hex:<hex digits>
// "sz" texts were stored with their terminator, "szn" without; texts and names keep
// printable ASCII as is and write every other byte (and the backslash) as \xHH.
class LinuxSettingsFile : public SettingsBackend {
public:
    static constexpr const char* Header = "; pellvik settings 1";
    // A settings file is a few lines; anything much larger is not one of ours.
    static constexpr size_t MaxFileSize = 1 << 20;

    // `configRoot` empty: $XDG_CONFIG_HOME, else $HOME/.config.
    explicit LinuxSettingsFile(std::string configRoot = {});
    ~LinuxSettingsFile() override;

    bool open(const char* keyPath) override;
    void close() override;
    bool isOpen() const override { return opened; }
    bool readValue(const char* name, uint8_t* data, uint32_t* size) override;
    bool writeValue(const char* name, Type type, const uint8_t* data, uint32_t size) override;

    // The file of the open key (empty when none).
    const std::string& filePath() const { return file; }

    // The file for `keyPath` under `root`; false when a component is empty, "." or
    // "..", or holds a slash or a control character.
    static bool filePathFor(const std::string& root, const char* keyPath, std::string* folder,
                            std::string* path);
    static std::string configRootFromEnvironment();

private:
    struct Value {
        Type type = Type::Binary;
        std::vector<uint8_t> data;
    };
    using Values = std::map<std::string, Value>;

    static Values parse(const std::string& content);
    static std::string serialise(const Values& values);
    // Under the file's lock: reads the file afresh, sets `name` to `value` (none: only
    // creates the file when it is missing) and writes it whole.
    bool changeFile(const std::string& name, const Value* value);

    std::string root;
    std::string folder;
    std::string file;
    // Says on standard error, once a run, why the lock cannot be had.
    void sayLockTrouble(const char* what, const std::string& lockPath);

    Values values;
    bool opened = false;
    // For the whole run, across open and close.
    bool lockWaitSpent = false;
    bool lockTroubleSaid = false;
};
