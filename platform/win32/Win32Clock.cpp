#include "platform/win32/Win32Clock.h"

#include <windows.h>
#include <mmsystem.h>

namespace {
constexpr UINT TimerResolutionMs = 1;
}

Win32Clock::Win32Clock() { periodRaised = timeBeginPeriod(TimerResolutionMs) == TIMERR_NOERROR; }

Win32Clock::~Win32Clock() {
    if (periodRaised) timeEndPeriod(TimerResolutionMs);
}

uint32_t Win32Clock::nowMs() { return timeGetTime(); }

void Win32Clock::sleepMs(uint32_t ms) { Sleep(ms); }
