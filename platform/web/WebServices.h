#pragma once
#include <cstdint>
#include <string>

#include "platform/Browser.h"
#include "platform/Foreground.h"
#include "platform/GuidSource.h"
#include "platform/IdentityStore.h"
#include "platform/MessageBoxes.h"
#include "platform/Resources.h"
#include "platform/SettingsBackend.h"
#include "platform/SoundSystem.h"
#include "platform/SystemFacts.h"

// The small seams of the web backend, each a thin call into the page.

// The page is in front when it is visible and has the keyboard focus.
class WebForeground : public Foreground {
public:
    bool mainWindowIsForeground() override;
};

// The data archive and the icon, linked into the program.
class WebResources : public Resources {
public:
    bool findNamed(const char* name, const uint8_t** data, int32_t* size) override;
    bool findNumbered(int id, const uint8_t** data, int32_t* size) override;
};

// A new browsing context without a way back to this page (noopener).
class WebBrowser : public Browser {
public:
    bool openUrl(const char* url) override;
};

// Message boxes as modal HTML dialogs of the page.
class WebMessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(WindowId owner, const char* text, const char* caption,
                       MessageButtons buttons) override;
};

// Random (version 4) GUIDs from the browser's cryptographic random source.
class WebGuids : public GuidSource {
public:
    bool createGuid(uint8_t out[16]) override;
};

// A browser reports no operating system version or processor, and the program is no file.
class WebSystemFacts : public SystemFacts {
public:
    OsVersion osVersion() override { return {}; }
    uint32_t processorType() override { return ProcessorPentium; }
    std::string executablePath() override { return {}; }
    static constexpr uint32_t ProcessorPentium = 586;
};

// Web Audio in the page: the clips are handed over at their first play and kept there;
// the page's audio context starts with the first key or tap, as browsers require.
class WebSound : public SoundSystem {
public:
    uint32_t probeSupportFlags() override { return 0; }
    bool open(WindowId) override { return true; }
    void release() override { stopAll(); }
    void play(const SoundClip& clip) override;
    void stop(int32_t id) override;
    void stopAll() override;

private:
    static constexpr int32_t MaxClips = 8;
    bool handedOver[MaxClips] = {};
};

// Settings as localStorage items named like the values ("language", "time",
// "lastLogin"); the text keeps the type as a .reg file writes it: "dword:0000001f",
// "sz:text", "hex:01,02". One origin holds one program, so the key path is not part of
// the name.
class WebSettings : public SettingsBackend {
public:
    bool open(const char* keyPath) override;
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    bool readValue(const char* name, uint8_t* data, uint32_t* size) override;
    bool writeValue(const char* name, Type type, const uint8_t* data, uint32_t size) override;

    // The stored text of a value and back; exposed for the tests of the format.
    static std::string encode(Type type, const uint8_t* data, uint32_t size);
    static bool decode(const std::string& text, std::string* bytes);

private:
    bool opened = false;
};

// The computer identity as the localStorage item "ComputerID": 32 hex digits.
class WebIdentityStore : public IdentityStore {
public:
    static constexpr const char* ItemName = "ComputerID";
    bool open() override { return true; }
    bool readId(uint8_t id[IdSize]) override;
    bool writeId(const uint8_t id[IdSize]) override;
    void close() override {}
};
