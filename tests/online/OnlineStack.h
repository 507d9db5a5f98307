#pragma once
#include "online/ComputerId.h"
#include "online/InternetLibrary.h"
#include "online/StatisticsReport.h"
#include "online/WebLinks.h"
#include "platform/Services.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "tests/online/OnlineTestSupport.h"

// The online layer as the program assembles it, on the scripted platform, over the
// internet client `Client` (scripted, libcurl or WinINet). The identity store is
// installed for the layer's lookups; fixtures install the client where they need it.
template <class Client>
struct OnlineStack {
    OnlineStack() { services().identity = &identity; }

    ScriptedPlatform platform;
    MemoryIdentityStore identity;
    Client http;
    OnlineSettings settings = testSettings();
    ComputerId computerId;
    SteppingCalendar calendar{10};
    InternetLibrary internet{&http, settings};
    StatisticsReport report{internet, computerId, settings, calendar, &platform.system};
    WebLinks links{internet, computerId, settings};
};
