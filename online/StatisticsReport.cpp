/*
 * Sends the account's figures as one form POST and writes the answer back into the same account.
 * sendReport loads the computer identity, connects, lets postReport do the exchange and closes
 * again. postReport has buildBody compose the form, then stores the parsed reply or a failure in
 * the account, whose status decides the result. The identity has to be loaded first, since
 * buildBody only formats what is there.
 */
#include "online/StatisticsReport.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "online/ComputerId.h"
#include "online/ExecutableIntegrity.h"
#include "online/HexScramble.h"
#include "online/InternetLibrary.h"
#include "online/ReportReply.h"
#include "online/SpeedMeasure.h"
#include "online/SystemDescription.h"
#include "platform/HttpClient.h"
#include "platform/SystemFacts.h"

namespace {
constexpr size_t ReplyMessageChars = 255;

std::string decimal(int32_t v) { return std::to_string(v); }
std::string unsignedDecimal(uint32_t v) { return std::to_string(v); }
}  // namespace

StatisticsReport::StatisticsReport(InternetLibrary& internetLibrary, ComputerId& id,
                                   const OnlineSettings& config, CalendarClock& calendar,
                                   SystemFacts* systemFacts)
    : internet(internetLibrary), computerId(id), settings(config), clock(&calendar), facts(systemFacts) {}

int StatisticsReport::sendReport(ServiceAccount& account) {
    loadComputerId(computerId);
    // A failed connect returns before close; after a successful one, close runs whatever
    // postReport returns.
    if (!internet.connect(account)) return -1;
    bool accepted = postReport(account);
    internet.close();
    return accepted ? 0 : -2;
}

std::string StatisticsReport::buildBody(const ServiceAccount& account) {
    const uint8_t* key = settings.reportKey;
    std::string body;
    // Each name brings its own "&" and "=" and goes out as written; only the value is scrambled.
    auto scrambled = [&](const char* name, std::string_view value) {
        body += name;
        body += hexScramble(value, key);
    };
    scrambled("f1=", account.userName);
    body += "&f2=" + decimal(account.gameId);
    scrambled("&f3=", account.password);
    scrambled("&f4=", decimal(account.score));
    scrambled("&f5=", decimal(account.recordPlayTime));
    scrambled("&f5b=", decimal(account.totalPlayTime));
    // Blocks for several seconds, and postReport has already opened the request by then.
    scrambled("&f6=", decimal(measureSpeed(*clock)));
    scrambled("&f7=", describeSystem(facts));
    // Without facts the check gets an empty path, and the form still carries f8 and f9.
    ExecutableIntegrity integrity = executableIntegrity(facts ? facts->executablePath() : std::string());
    scrambled("&f8=", unsignedDecimal(integrity.value));
    scrambled("&f9=", unsignedDecimal(integrity.size));
    // Score and name are joined before scrambling: 120 and "eva" become "120eva".
    scrambled("&fa=", decimal(account.score) + account.userName);
    // Added as unsigned so that a large sum wraps instead of overflowing a signed integer. A score
    // of -5 and a size of 100 give 95.
    scrambled("&fb=", decimal(int32_t(uint32_t(account.score) + integrity.size)));
    char idText[ComputerId::TextSize];
    ComputerIdText(computerId, idText);
    scrambled("&fc=", idText);
    scrambled("&fd=", decimal(account.extraNumber));
    scrambled("&fe=", decimal(account.recordValue));
    scrambled("&ff=", decimal(account.recordCheck));
    scrambled("&fg=", account.extraText1);
    scrambled("&fh=", account.extraText2);
    scrambled("&fi=", account.extraText3);
    return body;
}

bool StatisticsReport::postReport(ServiceAccount& account) {
    HttpClient* http = internet.client();
    // Has to come before buildBody, which reads the score for f4, fa and fb. A score of 120 goes
    // out as -120 and stays negative in the account.
    if (account.tampered) account.score = -account.score;

    HttpHandle request = http->openRequest(internet.connection(), "POST", Path);
    if (!request) internet.recordLastResponse(account);

    std::string body = buildBody(account);
    std::string_view header = FormHeader;
    bool sent = http->sendRequest(request, header.data(), uint32_t(header.size()), body.data(),
                                  uint32_t(body.size()));
    if (!sent) internet.recordLastResponse(account);

    // A request that was never answered has no reply to read: some libraries report an
    // empty read as success there, which would read as the answer 0 (accepted).
    std::vector<char> reply(ReplyCapacity + 1, '\0');
    uint32_t bytesRead = 0;
    if (!sent) {
        // status and message keep the send's failure; nextPage its previous value
    } else if (http->readBody(request, reply.data(), ReplyCapacity, &bytesRead)) {
        // Keeps the string built from the buffer inside it, whatever count the library reports.
        if (bytesRead > ReplyCapacity) bytesRead = ReplyCapacity;
        std::string text(reply.data(), bytesRead);
        // A zero byte ends the text, as it would for the server's C-string answer.
        text.resize(std::string_view(text.c_str()).size());
        trimReply(text);
        // Read while the request handle is still open; it is closed further down.
        const uint32_t httpStatus = http->httpStatus(request);
        if (isServiceAnswer(httpStatus, text)) {
            ReportReply parsed = parseReply(text);
            account.status = parsed.status;
            account.nextPage = parsed.nextPage;
            // The message takes the whole trimmed reply, number lines included, cut to 255
            // characters.
            setAccountText(account.message, text.c_str(), ReplyMessageChars);
        } else {
            // nextPage keeps its previous value, as after any failed read.
            account.status = NotAnAnswer;
            const std::string failure = "Inget svar från tjänsten (HTTP " + std::to_string(httpStatus) + ")";
            setAccountText(account.message, failure.c_str(), ReplyMessageChars);
        }
    } else {
        internet.recordLastResponse(account);
    }
    if (request) http->closeHandle(request);
    // The result comes from the account alone, so each failure path has to leave a nonzero status
    // there.
    return account.status == 0;
}
