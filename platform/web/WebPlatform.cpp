/*
 * Copies the services table in the initializer list, before the body overwrites it, so destruction
 * can restore it.
 */
#include "platform/web/WebPlatform.h"

#include <memory>

WebPlatform::WebPlatform(WebClock::Mode clockMode) : clock(clockMode), previous(services()) {
    installServices(*this);
    services().newSettingsBackend = [] { return std::unique_ptr<SettingsBackend>(new WebSettings); };
}

WebPlatform::~WebPlatform() { services() = previous; }
