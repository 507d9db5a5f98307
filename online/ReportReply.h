#pragma once
#include <cstdint>
#include <string>

// Removes leading and trailing blanks, carriage returns, line feeds and tabs.
void trimReply(std::string& text);

// The report server's answer: a status number on the first line and, optionally, a page
// number on the second.
struct ReportReply {
    int32_t status = 0;    // 0 when the text begins with no number
    int32_t nextPage = 0;  // 0 when there is no second line or it holds no number
};

// Whether a response is an answer of the service at all: an HTTP success (2xx) whose
// trimmed body begins with a number. Anything else (an error page, an empty body, a
// network's login page) is a failure, never the answer 0.
bool isServiceAnswer(uint32_t httpStatus, const std::string& trimmed);

// Reads the numbers of an already trimmed reply.
ReportReply parseReply(const std::string& trimmed);

// The leading decimal integer (optional sign, digits) after any blanks, tabs or carriage
// returns; 0 when there is none. Values beyond 32 bits saturate.
int32_t leadingInteger(const char* text);
