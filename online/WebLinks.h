#pragma once
#include <cstdint>
#include <string>

class InternetLibrary;
struct ComputerId;
struct OnlineSettings;

// Hands an address to the user's web browser (services().browser). When no browser can
// be started, shows the message box "Unable to open web browser window" (caption "error",
// OK, no owner).
void openInBrowser(const char* address);

// Percent-encodes a typed value for a link's query: every byte but letters, digits and
// - . _ ~ @ becomes %XX (its Windows Latin-1 byte value), so a typed "&" or "=" cannot
// add or change a parameter of the link.
std::string encodeQueryValue(const std::string& typed);

// Percent-encodes every byte of a typed value but the unreserved characters of a URL
// (letters, digits, - . _ ~), as %XX of its Windows Latin-1 byte value: for a value
// that follows an address directly, where an "@", ":" or "/" would change its host.
std::string encodeUnreserved(const std::string& typed);

// The two links to the game service's pages. Each builds its link with the current
// computer identity, canonicalises it with the internet library and opens it in the
// browser; the program never reads the pages.
class WebLinks {
public:
    static constexpr uint32_t LinkCapacity = 16384;

    // None of the arguments is owned; all outlive the links.
    WebLinks(InternetLibrary& internet, ComputerId& computerId, const OnlineSettings& settings);

    // The service's send-game page: it e-mails the game to `to` in the name of `from`.
    void sendGameLink(int32_t gameId, const char* from, const char* to);
    // The service's page of the user's account.
    void openUserPage(int32_t gameId, const char* userName, const char* password);

    // The links as built, before canonicalisation (typed values already encoded).
    std::string buildSendGameLink(int32_t gameId, const char* from, const char* to) const;
    std::string buildUserPageLink(int32_t gameId, const char* userName, const char* password) const;
    // The canonical form of the link; the link as built when the library cannot be bound.
    std::string canonicalize(const std::string& link);

private:
    InternetLibrary& internet;
    ComputerId& computerId;
    const OnlineSettings& settings;
};
