#include "platform/scripted/ScriptedPlatform.h"

ScriptedPlatform::ScriptedPlatform(uint32_t clockStartMs) : clock(clockStartMs), previous(services()) {
    installServices(*this);
}

ScriptedPlatform::~ScriptedPlatform() { services() = previous; }
