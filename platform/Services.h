#pragma once
#include <cassert>
#include <functional>
#include <memory>

class Clock;
class KeyState;
class InputEvents;
class Foreground;
class Resources;
class Browser;
class MessageBoxes;
class GuidSource;
class SystemFacts;
class SettingsBackend;
class NativeButtons;
class SoundSystem;
class DialogHost;
class HttpClient;
class IdentityStore;
class AccessibleFrame;

// Everything the portable core sees of the operating system: one small interface per
// concern. Each program's entry fills the table with its backend (Win32, Linux, or the
// scripted one of the tests) before any other code runs; the backend owns the objects.
struct Services {
    Clock* clock = nullptr;
    KeyState* keys = nullptr;
    // The input as the backend's windows wrote it, event by event (required).
    InputEvents* input = nullptr;
    Foreground* foreground = nullptr;
    Resources* resources = nullptr;
    Browser* browser = nullptr;
    MessageBoxes* messageBoxes = nullptr;
    GuidSource* guids = nullptr;
    SystemFacts* system = nullptr;
    NativeButtons* buttons = nullptr;
    SoundSystem* sound = nullptr;
    DialogHost* dialogs = nullptr;
    HttpClient* http = nullptr;
    IdentityStore* identity = nullptr;
    // What screen readers are told of the game view; null where nothing listens.
    AccessibleFrame* accessible = nullptr;
    // Makes a fresh, unopened settings backend (one per open key).
    std::function<std::unique_ptr<SettingsBackend>()> newSettingsBackend;
};

// The process-wide table.
Services& services();

// A service the caller cannot do without (the clock, the keys, the foreground test).
// Every program's backend installs them, so a missing one is a programming error:
// caught in debug builds, never skipped in silence.
template <class Service>
Service& required(Service* service) {
    assert(service != nullptr && "the platform backend installs every required service");
    return *service;
}
