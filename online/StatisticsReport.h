#pragma once
#include <cstdint>
#include <string>

#include "online/ServiceAccount.h"

class InternetLibrary;
class CalendarClock;
class SystemFacts;
struct ComputerId;
struct OnlineSettings;

// The statistics report that registers a best record with the game service: one form
// POST to "/r0005.asp" on the report host, every value but f2 hex-scrambled with the
// report key. Sent from the login dialog only; blocks for the speed count (three to four
// seconds) plus the network.
class StatisticsReport {
public:
    static constexpr const char* Path = "/r0005.asp";
    static constexpr const char* FormHeader = "Content-Type: application/x-www-form-urlencoded";
    static constexpr uint32_t ReplyCapacity = 16383;  // read once, at most this much
    // The status of a response that is no answer of the service (an HTTP error, an empty
    // body, some other page): WinINet's "invalid server response", a refusal.
    static constexpr int32_t NotAnAnswer = 12152;

    // None of the arguments is owned; all outlive the report. `facts` may be null.
    StatisticsReport(InternetLibrary& internet, ComputerId& computerId, const OnlineSettings& settings,
                     CalendarClock& clock, SystemFacts* facts);

    // 0 when the service answered status 0, -2 for any other status, -1 when the
    // internet library could not be bound or connected. Fills status, message and
    // nextPage of the account.
    int sendReport(ServiceAccount& account);
    // On the open connection: sends the request and reads the reply. True when status is 0.
    bool postReport(ServiceAccount& account);
    // The form body for the account as it stands (f1 ... fi).
    std::string buildBody(const ServiceAccount& account);
    void setCalendar(CalendarClock& calendar) { clock = &calendar; }

private:
    InternetLibrary& internet;
    ComputerId& computerId;
    const OnlineSettings& settings;
    CalendarClock* clock = nullptr;
    SystemFacts* facts = nullptr;
};
