#pragma once
#include <gtest/gtest.h>

#include "online/ComputerId.h"
#include "online/InternetLibrary.h"
#include "online/StatisticsReport.h"
#include "online/WebLinks.h"
#include "platform/Services.h"
#include "platform/scripted/ScriptedHttpClient.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "tests/online/OnlineStack.h"
#include "tests/online/OnlineTestSupport.h"

// The online layer on the scripted platform with a scripted internet library.
class OnlineFixture : public ::testing::Test, protected OnlineStack<ScriptedHttpClient> {
protected:
    OnlineFixture() { services().http = &http; }
};
