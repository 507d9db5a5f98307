#pragma once
#include <memory>

#include <curl/curl.h>

// libcurl, loaded at run time when the game service is first used (as WinINet is on
// Windows): the program starts without it and its many dependencies, and runs on
// without it where it is not installed. The functions the HTTP client calls, found
// once in the library; a library that lacks one of them is not used.
struct CurlLibrary {
    // The names tried in turn: the OpenSSL build, then the GnuTLS one.
    static constexpr const char* SystemNames[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

    // The first of `names` that loads and has every function; null when none does. The
    // library stays loaded for the rest of the process: a transfer abandoned at its
    // deadline may still run in it, holding this record.
    static std::shared_ptr<const CurlLibrary> open(const char* const* names, int count);

    CURLcode (*globalInit)(long flags) = nullptr;
    void (*globalCleanup)() = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL* easy) = nullptr;
    CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* easy) = nullptr;
    CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*slistFreeAll)(curl_slist* list) = nullptr;
};
