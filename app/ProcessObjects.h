#pragma once
#include "app/SystemContext.h"
#include "game/ScoreDisplay.h"
#include "settings/SettingsStore.h"

// The objects that live for the whole process, built in this order by the program's
// entry before the shell starts up and destroyed in the reverse order after it has
// shut down. The data archive is gfx's own process-wide object (archive()).
struct ProcessObjects {
    SettingsStore settings;
    // Holds the best record for the game service; never placed in a scene.
    ScoreDisplay bestRecord;
    SystemContext context;
};
