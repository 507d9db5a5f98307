#include "platform/win32/Win32Platform.h"

#include "platform/win32/Win32Registry.h"

Win32Platform::Win32Platform() : previous(services()) {
    installServices(*this);
    services().newSettingsBackend = [] { return std::unique_ptr<SettingsBackend>(new Win32Registry); };
}

Win32Platform::~Win32Platform() { services() = previous; }
