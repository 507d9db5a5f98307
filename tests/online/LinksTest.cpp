/*
 * Checks the addresses WebLinks builds and hands to the browser. Typed values are percent-encoded,
 * the computer identity is loaded for each link, and the finished address is canonicalized when
 * the internet library is there. The scripted platform records opened addresses and message boxes,
 * the scripted client the canonicalized ones, and the tests compare those records.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "online/WebLinks.h"
#include "tests/online/OnlineFixture.h"

namespace {

class Links : public OnlineFixture {
protected:
    // The store starts empty, so the first link makes its identity from this GUID; 4D 3C 2B 1A
    // reads 1A2B3C4D in the link.
    Links() {
        platform.guids.useFixed = true;
        const uint8_t guid[16] = {0x4D, 0x3C, 0x2B, 0x1A, 0x6F, 0x5E, 0x08, 0x07,
                                  0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
        std::memcpy(platform.guids.fixed, guid, 16);
    }
};

TEST_F(Links, SendGameLinkIsTheSixPiecesInOrder) {
    links.sendGameLink(31, "anna@example.org", "bo@example.org");
    ASSERT_EQ(platform.browser.urls.size(), 1u);
    EXPECT_EQ(platform.browser.urls[0],
              "http://spel.vorra.example/sendgamefromgame.asp?"
              "computerid=1A2B3C4D-5E6F-0708-0123-456789ABCDEF&gameid=31"
              "&from=anna@example.org&to=bo@example.org");
    EXPECT_EQ(http.canonicalized.size(), 1u) << "the whole link goes through the library";
    EXPECT_EQ(http.openHandles(), 0);
}

TEST_F(Links, TypedValuesCannotAddOrChangeParameters) {
    struct Case {
        const char* typed;
        const char* encoded;
    } cases[] = {
        {"a&to=x@y", "a%26to%3Dx@y"}, {"anna svensson@example.org", "anna%20svensson@example.org"},
        {"x?y#z/", "x%3Fy%23z%2F"},   {"ö.-_~", "%F6.-_~"},
        {"100%", "100%25"},           {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(encodeQueryValue(c.typed), c.encoded) << c.typed;

    links.sendGameLink(31, "a&to=x@y", "bo@example.org");
    const std::string& url = platform.browser.urls.at(0);
    EXPECT_NE(url.find("&from=a%26to%3Dx@y&to=bo@example.org"), std::string::npos) << url;
    // An encoded %26to%3D does not match, so only real parameters are counted; the search goes on
    // one past each hit.
    size_t count = 0;
    for (size_t at = url.find("&to="); at != std::string::npos; at = url.find("&to=", at + 1)) ++count;
    EXPECT_EQ(count, 1u);
}

TEST_F(Links, UserPageCarriesNameAndPassword) {
    links.openUserPage(31, "anna@example.org", "p&w");
    EXPECT_EQ(platform.browser.urls.at(0),
              "http://spel.vorra.example/user/default.asp?"
              "computerid=1A2B3C4D-5E6F-0708-0123-456789ABCDEF&gameid=31"
              "&loginname=anna@example.org&loginpassword=p%26w&showable=1");
}

TEST_F(Links, WithoutTheLibraryTheLinkAsBuiltIsOpened) {
    http.libraryPresent = false;
    links.sendGameLink(31, "a b", "c");
    ASSERT_EQ(platform.browser.urls.size(), 1u);
    // The space is already %20 here, so the encoding does not depend on the library.
    EXPECT_NE(platform.browser.urls[0].find("&from=a%20b&to=c"), std::string::npos);
    EXPECT_TRUE(http.canonicalized.empty());
}

TEST_F(Links, EachLinkReadsTheIdentityAgain) {
    links.sendGameLink(31, "a", "b");
    identity.stored.reset();  // the value "ID" deleted between two uses
    // With the fixed GUID still on, the new identity would equal the old one and the links would
    // match.
    platform.guids.useFixed = false;
    links.sendGameLink(31, "a", "b");
    EXPECT_NE(platform.browser.urls.at(0), platform.browser.urls.at(1));
}

TEST_F(Links, FailedBrowserShowsTheErrorBoxOncePerAttempt) {
    platform.browser.succeed = false;
    // One direct attempt and one through WebLinks; both must end in the same ownerless box.
    openInBrowser("http://www.kelvaros.example");
    links.sendGameLink(31, "a", "b");
    ASSERT_EQ(platform.messageBoxes.shown.size(), 2u);
    for (const auto& box : platform.messageBoxes.shown) {
        EXPECT_EQ(box.owner, 0u);
        EXPECT_EQ(box.text, "Unable to open web browser window");
        EXPECT_EQ(box.caption, "error");
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
    }
    // A success adds no box, so the count stays at two.
    platform.browser.succeed = true;
    openInBrowser("http://www.kelvaros.example");
    EXPECT_EQ(platform.messageBoxes.shown.size(), 2u);
}

}  // namespace
