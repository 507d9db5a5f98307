#pragma once
#include <cstdint>

#include "platform/InputEvents.h"
#include "platform/Services.h"
#include "platform/scripted/ScriptedAccessibleFrame.h"
#include "platform/scripted/ScriptedBrowser.h"
#include "platform/scripted/ScriptedClock.h"
#include "platform/scripted/ScriptedForeground.h"
#include "platform/scripted/ScriptedGuids.h"
#include "platform/scripted/ScriptedKeyState.h"
#include "platform/scripted/ScriptedMessageBoxes.h"
#include "platform/scripted/ScriptedNativeButtons.h"
#include "platform/scripted/ScriptedResources.h"
#include "platform/scripted/ScriptedSoundSystem.h"
#include "platform/scripted/ScriptedSystemFacts.h"

// The scripted backend as a whole: owns one scripted object per seam interface and
// installs them into the process-wide services() table for its lifetime. The previous
// table comes back on destruction, so platforms nest (a test fixture inside a program
// run). Seams it does not script (dialogs, HTTP, identity, settings) keep whatever the
// previous table held; tests set them on services() directly and they are restored too.
class ScriptedPlatform {
public:
    explicit ScriptedPlatform(uint32_t clockStartMs = 0);
    ~ScriptedPlatform();
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    ScriptedClock clock;
    // Declared before the keys, which write to it. Tests write pointer and text events
    // here as a window would.
    InputEvents input;
    ScriptedKeyState keys{&input};
    ScriptedForeground foreground;
    ScriptedResources resources;
    ScriptedBrowser browser;
    ScriptedMessageBoxes messageBoxes;
    ScriptedGuids guids;
    ScriptedSystemFacts system;
    ScriptedNativeButtons buttons;
    ScriptedSoundSystem sound;
    ScriptedAccessibleFrame accessible;

private:
    Services previous;
};
