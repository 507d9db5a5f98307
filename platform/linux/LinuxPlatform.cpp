#include "platform/linux/LinuxPlatform.h"

#include <memory>

#include "platform/linux/LinuxSettingsFile.h"

LinuxPlatform::LinuxPlatform() : previous(services()) {
    installServices(*this);
    services().newSettingsBackend = [] { return std::make_unique<LinuxSettingsFile>(); };
}

LinuxPlatform::~LinuxPlatform() { services() = previous; }
