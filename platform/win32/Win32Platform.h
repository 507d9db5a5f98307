#pragma once
#include "platform/Services.h"
#include "platform/win32/Win32AccessibleFrame.h"
#include "platform/win32/Win32Browser.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32DialogHost.h"
#include "platform/win32/Win32Foreground.h"
#include "platform/win32/Win32Guids.h"
#include "platform/win32/Win32IdentityStore.h"
#include "platform/InputEvents.h"
#include "platform/win32/Win32KeyState.h"
#include "platform/win32/Win32MessageBoxes.h"
#include "platform/win32/Win32NativeButtons.h"
#include "platform/win32/Win32Resources.h"
#include "platform/win32/Win32Sound.h"
#include "platform/win32/Win32SystemFacts.h"
#include "platform/win32/Win32HttpClient.h"

// The Win32 backend as a whole: owns one object per seam interface and installs them
// into the process-wide services() table for its lifetime, settings backends made as
// Win32Registry keys. Built first thing by the program's entry, before the process-wide
// objects that use the table, and destroyed after them; the previous table comes back
// on destruction.
class Win32Platform {
public:
    Win32Platform();
    ~Win32Platform();
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    Win32Clock clock;
    InputEvents input;  // before the key state, which writes to it
    Win32KeyState keys{&input};
    Win32Foreground foreground;
    Win32Resources resources;
    Win32Browser browser;
    Win32MessageBoxes messageBoxes;
    Win32Guids guids;
    Win32SystemFacts system;
    Win32NativeButtons buttons;
    Win32Sound sound;
    Win32DialogHost dialogs;
    Win32HttpClient http;
    Win32IdentityStore identity;
    Win32AccessibleFrame accessible;

private:
    Services previous;
};
