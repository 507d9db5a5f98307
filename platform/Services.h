#pragma once
#include <functional>
#include <memory>

#include "platform/DebugAssert.h"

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

// Fills the table with a backend's objects, each entry from the backend's member of the
// same name (clock, keys, foreground, ...): the one list of which member feeds which
// entry. An entry the backend has no member for keeps its value (the scripted backend's
// tests put their own dialogs and internet client there). Called by each backend's
// platform class when it is built; the settings backend's maker is the caller's to set.
template <class Backend>
void installServices(Backend& backend) {
    Services& table = services();
    if constexpr (requires { backend.clock; }) table.clock = &backend.clock;
    if constexpr (requires { backend.keys; }) table.keys = &backend.keys;
    if constexpr (requires { backend.input; }) table.input = &backend.input;
    if constexpr (requires { backend.foreground; }) table.foreground = &backend.foreground;
    if constexpr (requires { backend.resources; }) table.resources = &backend.resources;
    if constexpr (requires { backend.browser; }) table.browser = &backend.browser;
    if constexpr (requires { backend.messageBoxes; }) table.messageBoxes = &backend.messageBoxes;
    if constexpr (requires { backend.guids; }) table.guids = &backend.guids;
    if constexpr (requires { backend.system; }) table.system = &backend.system;
    if constexpr (requires { backend.buttons; }) table.buttons = &backend.buttons;
    if constexpr (requires { backend.sound; }) table.sound = &backend.sound;
    if constexpr (requires { backend.dialogs; }) table.dialogs = &backend.dialogs;
    if constexpr (requires { backend.http; }) table.http = &backend.http;
    if constexpr (requires { backend.identity; }) table.identity = &backend.identity;
    if constexpr (requires { backend.accessible; }) table.accessible = &backend.accessible;
}

// A service the caller cannot do without (the clock, the keys, the foreground test).
// Every program's backend installs them, so a missing one is a programming error:
// caught in debug builds, never skipped in silence.
template <class Service>
Service& required(Service* service) {
    PELLVIK_ASSERT(service != nullptr && "the platform backend installs every required service");
    return *service;
}
