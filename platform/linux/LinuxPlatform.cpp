/*
 * Points the process-wide service table at the objects one LinuxPlatform owns, and puts the
 * earlier table back when it is destroyed.
 */
#include "platform/linux/LinuxPlatform.h"

#include <memory>

#include "platform/linux/LinuxSettingsFile.h"

// Copies the table before the body overwrites it, as the destructor assigns this copy back.
LinuxPlatform::LinuxPlatform() : previous(services()) {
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
    table.newSettingsBackend = [] { return std::make_unique<LinuxSettingsFile>(); };
}

LinuxPlatform::~LinuxPlatform() { services() = previous; }
