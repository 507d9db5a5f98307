#pragma once
#include "platform/InputEvents.h"
#include "platform/Services.h"
#include "platform/KeyTable.h"
#include "platform/web/WebAccessibleFrame.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebDialogHost.h"
#include "platform/web/WebHttpClient.h"
#include "platform/web/WebKeyInput.h"
#include "platform/web/WebNativeButtons.h"
#include "platform/web/WebServices.h"

// The web backend as a whole: one object per seam interface, installed into the
// process-wide services() table for its lifetime (the previous table comes back on
// destruction). Built by the page's entry before any other code of the program runs.
class WebPlatform {
public:
    explicit WebPlatform(WebClock::Mode clockMode);
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    WebClock clock;
    InputEvents input;  // before the key table, which writes to it
    KeyTable keys{&input};
    WebKeyInput keyInput{keys, input};
    WebForeground foreground;
    WebResources resources;
    WebBrowser browser;
    WebMessageBoxes messageBoxes;
    WebGuids guids;
    WebSystemFacts system;
    WebNativeButtons buttons;
    WebSound sound;
    WebDialogHost dialogs;
    WebHttpClient http;
    WebIdentityStore identity;
    WebAccessibleFrame accessible;

private:
    Services previous;
};
