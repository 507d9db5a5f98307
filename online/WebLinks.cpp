#include "online/WebLinks.h"

#include <vector>

#include "online/ComputerId.h"
#include "online/InternetLibrary.h"
#include "online/OnlineSettings.h"
#include "online/ServiceAccount.h"
#include "platform/Browser.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

void openInBrowser(const char* address) {
    Browser* browser = services().browser;
    // A missing browser service and a failed start both fall through to the message; without
    // message boxes nothing is shown.
    if (browser && browser->openUrl(address)) return;
    if (MessageBoxes* boxes = services().messageBoxes) {
        boxes->show(0, "Unable to open web browser window", "error", MessageButtons::Ok);
    }
}

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string percentEncode(const std::string& typed, bool (*keep)(unsigned char)) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : typed) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace

std::string encodeQueryValue(const std::string& typed) {
    return percentEncode(typed, [](unsigned char c) { return unreserved(c) || c == '@'; });
}

std::string encodeUnreserved(const std::string& typed) { return percentEncode(typed, unreserved); }

WebLinks::WebLinks(InternetLibrary& internetLibrary, ComputerId& id, const OnlineSettings& config)
    : internet(internetLibrary), computerId(id), settings(config) {}

// Formats the identity as it stands, so the caller loads it first; a null address leaves its
// parameter empty.
std::string WebLinks::buildSendGameLink(int32_t gameId, const char* from, const char* to) const {
    char idText[ComputerId::TextSize];
    ComputerIdText(computerId, idText);
    return settings.serviceWebAddress + "/sendgamefromgame.asp?" + "computerid=" + idText +
           "&gameid=" + std::to_string(gameId) + "&from=" + encodeQueryValue(from ? from : "") +
           "&to=" + encodeQueryValue(to ? to : "");
}

std::string WebLinks::buildUserPageLink(int32_t gameId, const char* userName, const char* password) const {
    char idText[ComputerId::TextSize];
    ComputerIdText(computerId, idText);
    return settings.serviceWebAddress + "/user/default.asp?" + "computerid=" + idText +
           "&gameid=" + std::to_string(gameId) + "&loginname=" + encodeQueryValue(userName ? userName : "") +
           "&loginpassword=" + encodeQueryValue(password ? password : "") + "&showable=1";
}

std::string WebLinks::canonicalize(const std::string& link) {
    ServiceAccount scratch;  // receives any failure, then dropped
    // The connection serves only to reach the library's client, which is used between connect and
    // close.
    if (!internet.connect(scratch)) return link;
    std::vector<char> out(LinkCapacity, '\0');
    // Passing one less than the buffer's size keeps its last zero byte as a terminator.
    bool done = internet.client()->canonicalizeUrl(link.c_str(), out.data(), LinkCapacity - 1);
    internet.close();
    // If the library can't convert the link, it is still opened as built.
    return done ? std::string(out.data()) : link;
}

void WebLinks::sendGameLink(int32_t gameId, const char* from, const char* to) {
    loadComputerId(computerId);
    std::string link = canonicalize(buildSendGameLink(gameId, from, to));
    openInBrowser(link.c_str());
}

void WebLinks::openUserPage(int32_t gameId, const char* userName, const char* password) {
    loadComputerId(computerId);
    std::string link = canonicalize(buildUserPageLink(gameId, userName, password));
    openInBrowser(link.c_str());
}
