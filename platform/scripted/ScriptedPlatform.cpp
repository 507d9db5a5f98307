/*
 * Puts the scripted objects into the shared services() table on construction and the saved table
 * back on destruction.
 */
#include "platform/scripted/ScriptedPlatform.h"

// The old table is copied in the initialiser list, before the body overwrites its pointers. Nested
// platforms must therefore end in reverse order of their creation.
ScriptedPlatform::ScriptedPlatform(uint32_t clockStartMs) : clock(clockStartMs), previous(services()) {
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
    table.accessible = &accessible;
}

ScriptedPlatform::~ScriptedPlatform() { services() = previous; }
