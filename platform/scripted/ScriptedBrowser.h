#pragma once
#include <string>
#include <vector>

#include "platform/Browser.h"

// Records every address handed to the browser; `succeed` decides the answer.
class ScriptedBrowser : public Browser {
public:
    bool openUrl(const char* url) override {
        urls.emplace_back(url ? url : "");
        return succeed;
    }

    std::vector<std::string> urls;
    bool succeed = true;
};
