#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "online/CalendarClock.h"
#include "online/ComputerId.h"
#include "online/InternetLibrary.h"
#include "online/OnlineSettings.h"
#include "online/ReportReply.h"
#include "online/ServiceAccount.h"
#include "online/StatisticsReport.h"
#include "platform/scripted/ScriptedHttpClient.h"

// Whatever the report server answers, reading the reply stays in bounds and leaves the
// account with a terminated message: the parsing helpers on the raw bytes, then a whole
// report whose scripted server sends them.
namespace {

// A calendar that moves on one second per read, so the speed count takes no time.
class FastCalendar : public CalendarClock {
public:
    int64_t nowSeconds() override { return seconds++; }
    int64_t seconds = 1000;
};

void fail(bool broken) {
    if (broken) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);

    std::string text = raw;
    trimReply(text);
    fail(text.size() > raw.size());
    parseReply(text);
    leadingInteger(text.c_str());

    ScriptedHttpClient http;
    http.reply = raw;
    OnlineSettings settings;
    settings.reportHost = "rapport.vorra.example";
    InternetLibrary internet(&http, settings);
    ComputerId id;
    FastCalendar calendar;
    StatisticsReport report(internet, id, settings, calendar, nullptr);
    ServiceAccount account;
    const int result = report.sendReport(account);
    fail(result != 0 && result != -2);
    // What is no answer of the service never reads as one.
    const bool answer = isServiceAnswer(200, text.substr(0, std::string(text.c_str()).size()));
    fail(!answer && account.status != StatisticsReport::NotAnAnswer);
    fail(std::memchr(account.message, '\0', sizeof account.message) == nullptr);
    fail(http.openHandles() != 0);
    return 0;
}
