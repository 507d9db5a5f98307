/*
 * Runs the settings store and its registry backend against the real registry, under a key named
 * after the process id. The fixture swaps in a factory that makes the backend, so stores opened by
 * a test reach the registry through it. Results are checked twice: through the store's narrow
 * strings and, past it, with the W functions. Tests in one process share the key path, so the
 * cleanup after each one is what lets the next start without values.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/Services.h"
#include "platform/win32/Win32Registry.h"
#include "settings/SettingsStore.h"

namespace {

// A key of its own per test process, with an å in it like the program's.
std::string testKeyPath() { return "SOFTWARE\\vorra\\Test_Fråga_" + std::to_string(GetCurrentProcessId()); }

// The same path as testKeyPath in UTF-16. The two must stay in step, or the direct reads and the
// cleanup would miss the key the store made.
std::wstring wideTestKeyPath() {
    return L"SOFTWARE\\vorra\\Test_Fr\u00E5ga_" + std::to_wstring(GetCurrentProcessId());
}

class Win32RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = services().newSettingsBackend;
        // The lambda reads refuseMachine when it is called, so a test can set the flag after
        // SetUp, before it makes its store. It captures the fixture, which is why TearDown must
        // put the old factory back.
        services().newSettingsBackend = [this] {
            auto backend = std::make_unique<Win32Registry>();
            if (refuseMachine) backend->refuseMachineKeyForTests();
            return std::unique_ptr<SettingsBackend>(std::move(backend));
        };
    }
    void TearDown() override {
        services().newSettingsBackend = previous;
        // Both roots are cleared because a test may have written under either; deleting a key that
        // is not there only returns an error, which is ignored.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, wideTestKeyPath().c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, wideTestKeyPath().c_str());
    }

    // The value as the registry holds it, read with the W function from `root`.
    static bool rawValue(HKEY root, const wchar_t* name, DWORD* type, std::wstring* text) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, wideTestKeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        wchar_t buffer[256] = {};
        // One wide character is held back from the size offered, so the zeroed buffer keeps an end
        // mark. `text` takes the length the registry reports, including a stored terminator.
        DWORD size = sizeof buffer - sizeof(wchar_t);
        LONG result = RegQueryValueExW(key, name, nullptr, type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        if (text) *text = std::wstring(buffer, size / sizeof(wchar_t));
        return result == ERROR_SUCCESS;
    }

    bool refuseMachine = false;
    std::function<std::unique_ptr<SettingsBackend>()> previous;
};

}  // namespace

TEST_F(Win32RegistryTest, FirstOpenCreatesTheKeyWithItsClassUnderTheUtf16Path) {
    SettingsStore store;
    ASSERT_TRUE(store.open(testKeyPath().c_str()));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideTestKeyPath().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    // This is the class string of the key itself, not the type of a value.
    wchar_t keyClass[32] = {};
    DWORD classLength = 32;
    RegQueryInfoKeyW(key, keyClass, &classLength, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    EXPECT_EQ(std::wstring(keyClass), L"REG_DWORD");
}

TEST_F(Win32RegistryTest, IntegerRoundTripsAsDword) {
    SettingsStore store;
    ASSERT_TRUE(store.open(testKeyPath().c_str()));
    // Above the signed 32-bit range, so a detour through a signed or narrower type would show in
    // the value read back.
    EXPECT_TRUE(store.writeInt("time", 0xFFFFFFF0u));
    EXPECT_EQ(store.readInt("time"), 0xFFFFFFF0u);
    DWORD type = 0;
    ASSERT_TRUE(rawValue(HKEY_LOCAL_MACHINE, L"time", &type, nullptr));
    EXPECT_EQ(type, DWORD(REG_DWORD));
}

TEST_F(Win32RegistryTest, StringIsStoredAsUtf16AndReadsBackAsLatin1) {
    SettingsStore store;
    ASSERT_TRUE(store.open(testKeyPath().c_str()));
    EXPECT_TRUE(store.writeString("lastLogin", "pär.åström@exempel.se"));
    const char* read = store.readString("lastLogin");
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read, "pär.åström@exempel.se");
    DWORD type = 0;
    std::wstring raw;
    ASSERT_TRUE(rawValue(HKEY_LOCAL_MACHINE, L"lastLogin", &type, &raw));
    EXPECT_EQ(type, DWORD(REG_SZ));
    // 21 characters plus the stored terminator make 22 wide characters, or 44 bytes; rawValue
    // keeps the terminator, so the expected text needs it too.
    EXPECT_EQ(raw, std::wstring(L"p\u00E4r.\u00E5str\u00F6m@exempel.se", 21) + L'\0');
}

TEST_F(Win32RegistryTest, StringStoredWithoutTerminatorReadsRight) {
    SettingsStore store;
    ASSERT_TRUE(store.open(testKeyPath().c_str()));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideTestKeyPath().c_str(), 0, KEY_WRITE, &key),
              ERROR_SUCCESS);
    const wchar_t name[] = L"x\u00F6abc";  // no terminator counted
    RegSetValueExW(key, L"lastLogin", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), 5 * sizeof(wchar_t));
    RegCloseKey(key);
    // A stale longer text in the buffer must not show through.
    store.writeString("other", "0123456789");
    // Reading the ten digits first leaves a longer text behind. If the five characters of
    // lastLogin were not ended properly, the result could read "xöabc56789".
    ASSERT_NE(store.readString("other"), nullptr);
    const char* read = store.readString("lastLogin");
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read, "xöabc");
}

TEST_F(Win32RegistryTest, MissingValuesReadAsAbsent) {
    SettingsStore store;
    ASSERT_TRUE(store.open(testKeyPath().c_str()));
    // A missing integer reads as 0, the same as a stored 0, while a missing string is told apart
    // by the null pointer.
    EXPECT_EQ(store.readInt("language"), 0u);
    EXPECT_EQ(store.readString("lastLogin"), nullptr);
}

TEST_F(Win32RegistryTest, ValuesTooLargeForTheCallerFailWithoutWriting) {
    Win32Registry registry;
    ASSERT_TRUE(registry.open(testKeyPath().c_str()));
    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(registry.writeValue("id", SettingsBackend::Type::Binary, eight, 8));
    uint8_t four[4] = {};
    // `size` carries the room available in and the stored size out, so it is set again before each
    // read. Eight bytes do not fit in four, and four[0] stays 0 although the first stored byte is
    // 1.
    uint32_t size = sizeof four;
    EXPECT_FALSE(registry.readValue("id", four, &size));
    EXPECT_EQ(four[0], 0);
    ASSERT_TRUE(registry.writeValue("text", SettingsBackend::Type::String,
                                    reinterpret_cast<const uint8_t*>("abcdef"), 7));
    size = sizeof four;
    EXPECT_FALSE(registry.readValue("text", four, &size));
    uint8_t enough[7] = {};
    // Seven bytes is an exact fit for "abcdef" and its terminator: the size counts narrow
    // characters, not the UTF-16 bytes in the registry.
    size = sizeof enough;
    EXPECT_TRUE(registry.readValue("text", enough, &size));
    EXPECT_EQ(size, 7u);  // terminator included, as stored
}

TEST_F(Win32RegistryTest, UserWhoMayNotWriteTheMachineKeyGetsTheSameKeyUnderCurrentUser) {
    refuseMachine = true;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(testKeyPath().c_str()));
        EXPECT_TRUE(store.writeInt("language", 2));
    }
    DWORD type = 0;
    EXPECT_TRUE(rawValue(HKEY_CURRENT_USER, L"language", &type, nullptr));
    EXPECT_FALSE(rawValue(HKEY_LOCAL_MACHINE, L"language", &type, nullptr));
    // A second store, refused the machine key in the same way, must find the value the first one
    // left under the current user.
    SettingsStore again;
    ASSERT_TRUE(again.open(testKeyPath().c_str()));
    EXPECT_EQ(again.readInt("language"), 2u);

    Win32Registry registry;
    // The refusal has to be set before open, which is where the root is chosen.
    registry.refuseMachineKeyForTests();
    ASSERT_TRUE(registry.open(testKeyPath().c_str()));
    EXPECT_EQ(registry.root(), Win32Registry::Root::User);
}

TEST_F(Win32RegistryTest, ClosedKeyReadsNothingAndWritesNothing) {
    Win32Registry registry;
    uint8_t data[4] = {};
    uint32_t size = sizeof data;
    // Nothing has been opened yet, so reads and writes report failure; an empty path is refused as
    // well.
    EXPECT_FALSE(registry.readValue("time", data, &size));
    EXPECT_FALSE(registry.writeValue("time", SettingsBackend::Type::Dword, data, 4));
    EXPECT_FALSE(registry.open(""));
}
