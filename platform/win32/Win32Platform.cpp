/*
 * Points the process-wide service table at this object's members and puts the earlier table back
 * at the end.
 */
#include "platform/win32/Win32Platform.h"

#include "platform/win32/Win32Registry.h"

Win32Platform::Win32Platform() : previous(services()) {
    Services& table = services();
    table.clock = &clock;
    table.keys = &keys;
    table.input = &input;
    table.foreground = &foreground;
    table.resources = &resources;
    table.browser = &browser;
    table.messageBoxes = &messageBoxes;
    table.guids = &guids;
    table.system = &system;
    table.buttons = &buttons;
    table.sound = &sound;
    table.dialogs = &dialogs;
    table.http = &http;
    table.identity = &identity;
    table.accessible = &accessible;
    table.newSettingsBackend = [] { return std::unique_ptr<SettingsBackend>(new Win32Registry); };
}

// Runs before the members are destroyed, so the table no longer points at them when they go.
Win32Platform::~Win32Platform() { services() = previous; }
