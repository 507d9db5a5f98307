#pragma once
#include "app/KeyboardDevice.h"
#include "app/MouseDevice.h"
#include "app/SoundDevice.h"
#include "gfx/FrameImage.h"
#include "text/StringTable.h"

class Resources;

// The process-wide aggregate of the shared devices, built before the entry point and
// destroyed after it returns. Members are built in the order declared (frame image,
// sound device, string table, keyboard, mouse) and destroyed in reverse. The main
// window and the game hold plain pointers to it.
class SystemContext {
public:
    // Registers frameImage as the process-wide frame image, hands the platform's built-in
    // data resources to the data files, then probes the sound device.
    SystemContext();
    SystemContext(const SystemContext&) = delete;
    SystemContext& operator=(const SystemContext&) = delete;
    // Clears the frame-image and resource registrations when they are still this
    // context's.
    virtual ~SystemContext();

    Resources* resources = nullptr;  // the platform's, taken when built; not owned

    FrameImage frameImage;
    SoundDevice soundDevice;
    StringTable stringTable;
    KeyboardDevice keyboard;
    MouseDevice mouse;
};
