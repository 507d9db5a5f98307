/*
 * Passes both conversions straight to the cp1252 functions, adding no rules here.
 */
#include "platform/linux/TextCodec.h"

#include "platform/Cp1252.h"

namespace textcodec {

std::string toUtf8(const char* latin1) { return cp1252::toUtf8(latin1); }

std::string fromUtf8(const char* utf8) { return cp1252::fromUtf8(utf8); }

}  // namespace textcodec
