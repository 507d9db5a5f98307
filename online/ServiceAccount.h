#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// The user's record at the game service, shared by the shell, the dialogs, the links and
// the statistics report. A plain record: the shell clears it to zero bytes at start-up
// (assigning ServiceAccount{} keeps the addresses of recordValue and recordCheck, into
// which the best-record counter's cells are bound).
struct ServiceAccount {
    static constexpr size_t UserNameSize = 129;   // up to 128 characters
    static constexpr size_t PasswordSize = 19;    // up to 18 characters
    static constexpr size_t MessageSize = 260;    // up to 255 characters are used
    static constexpr size_t ExtraTextSize = 257;  // up to 256 characters

    char userName[UserNameSize] = {};
    // Never stored in the settings, never logged or shown in the clear.
    char password[PasswordSize] = {};
    int32_t score = 0;
    int32_t recordPlayTime = 0;  // milliseconds
    int32_t totalPlayTime = 0;   // milliseconds
    bool tampered = false;
    int32_t status = 0;
    char message[MessageSize] = {};  // filled, never shown
    int32_t nextPage = 0;
    int32_t gameId = 0;
    int32_t extraNumber = 0;
    int32_t recordValue = 0;  // the best record's value cell, as the counter keeps it
    int32_t recordCheck = 0;  // the best record's check cell
    char extraText1[ExtraTextSize] = {};
    char extraText2[ExtraTextSize] = {};
    char extraText3[ExtraTextSize] = {};
};

// Copies at most `maxChars` characters of `text` (and never more than the field holds)
// and terminates the field. A null text empties it.
template <size_t N>
void setAccountText(char (&field)[N], const char* text, size_t maxChars = N - 1) {
    size_t limit = maxChars < N - 1 ? maxChars : N - 1;
    size_t n = 0;
    if (text) {
        while (n < limit && text[n] != '\0') ++n;
        std::memcpy(field, text, n);
    }
    field[n] = '\0';
}
