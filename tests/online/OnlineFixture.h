#pragma once
#include <gtest/gtest.h>

#include "online/ComputerId.h"
#include "online/InternetLibrary.h"
#include "online/StatisticsReport.h"
#include "online/WebLinks.h"
#include "platform/Services.h"
#include "platform/scripted/ScriptedHttpClient.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "tests/online/OnlineTestSupport.h"

// The online layer on the scripted platform with a scripted internet library.
class OnlineFixture : public ::testing::Test {
protected:
    OnlineFixture() {
        services().identity = &identity;
        services().http = &http;
    }

    ScriptedPlatform platform;
    MemoryIdentityStore identity;
    ScriptedHttpClient http;
    OnlineSettings settings = testSettings();
    ComputerId computerId;
    SteppingCalendar calendar{10};
    InternetLibrary internet{&http, settings};
    StatisticsReport report{internet, computerId, settings, calendar, &platform.system};
    WebLinks links{internet, computerId, settings};
};
