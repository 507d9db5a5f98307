/*
 * Turns a response body into numbers in steps that rely on each other: trimReply strips the ends,
 * isServiceAnswer decides whether the text counts, and parseReply reads it. Trimming comes first
 * because leadingInteger stops at a line feed, so an untrimmed leading one would give 0.
 */
#include "online/ReportReply.h"

#include <cstdint>

namespace {
bool isTrimmed(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
}  // namespace

void trimReply(std::string& text) {
    size_t first = 0;
    while (first < text.size() && isTrimmed(text[first])) ++first;
    size_t end = text.size();
    while (end > first && isTrimmed(text[end - 1])) --end;
    text = text.substr(first, end - first);
}

int32_t leadingInteger(const char* p) {
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // The cap keeps value within 64 bits however many digits follow. It lies one above
        // INT32_MAX so that "-2147483648" comes out exactly.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return int32_t(value);
}

bool isServiceAnswer(uint32_t httpStatus, const std::string& trimmed) {
    constexpr uint32_t FirstSuccess = 200;
    constexpr uint32_t LastSuccess = 299;
    if (httpStatus < FirstSuccess || httpStatus > LastSuccess) return false;
    // Accepts the same prefix as leadingInteger but insists on a digit, since a lone "-" would
    // otherwise read as 0.
    size_t digit = 0;
    while (digit < trimmed.size() &&
           (trimmed[digit] == ' ' || trimmed[digit] == '\t' || trimmed[digit] == '\r'))
        ++digit;
    if (digit < trimmed.size() && (trimmed[digit] == '+' || trimmed[digit] == '-')) ++digit;
    return digit < trimmed.size() && trimmed[digit] >= '0' && trimmed[digit] <= '9';
}

ReportReply parseReply(const std::string& trimmed) {
    ReportReply reply;
    reply.status = leadingInteger(trimmed.c_str());
    size_t lineFeed = trimmed.find('\n');
    if (lineFeed != std::string::npos) reply.nextPage = leadingInteger(trimmed.c_str() + lineFeed + 1);
    return reply;
}
