#pragma once
#include "platform/InputEvents.h"
#include "platform/Services.h"
#include "platform/linux/GtkAccessibleFrame.h"
#include "platform/linux/GtkDialogHost.h"
#include "platform/linux/GtkEventClock.h"
#include "platform/linux/GtkForeground.h"
#include "platform/linux/GtkKeyInput.h"
#include "platform/linux/GtkMessageBoxes.h"
#include "platform/linux/GtkNativeButtons.h"
#include "platform/linux/LinuxBrowser.h"
#include "platform/linux/LinuxGuids.h"
#include "platform/linux/LinuxHttpClient.h"
#include "platform/linux/LinuxIdentityStore.h"
#include "platform/KeyTable.h"
#include "platform/linux/LinuxResources.h"
#include "platform/linux/LinuxSound.h"
#include "platform/linux/LinuxSystemFacts.h"

// The Linux desktop backend as a whole: owns one object per seam interface and installs
// them into the process-wide services() table for its lifetime (the previous table comes
// back on destruction). Built by the program's entry after gtk_init and before any other
// code of the program runs. Settings backends are made fresh per key.
class LinuxPlatform {
public:
    LinuxPlatform();
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    GtkEventClock clock;
    InputEvents input;  // before the key table, which writes to it
    KeyTable keys{&input};
    GtkKeyInput keyInput{keys, input};
    GtkForeground foreground;
    LinuxResources resources;
    LinuxBrowser browser;
    GtkMessageBoxes messageBoxes;
    LinuxGuids guids;
    LinuxSystemFacts system;
    GtkNativeButtons buttons;
    LinuxSound sound;
    GtkDialogHost dialogs;
    LinuxHttpClient http;
    LinuxIdentityStore identity;
    GtkAccessibleFrame accessible;

private:
    Services previous;
};
