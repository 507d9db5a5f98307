#pragma once
#include <string>

// The canonical form of a whole link where the platform has no URL canonicalisation of
// its own (Linux, the web): trailing white space dropped, blanks, controls, bytes above
// 0x7E and the characters " < > \ ^ ` { | } as %-escapes; the separators ? & = / :, the
// at sign and existing %-escapes stay as they are.
std::string canonicalUrl(const char* url);
