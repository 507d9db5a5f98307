/*
 * Reads the first wave-out device's support flags and holds at most one DirectSound device. The
 * probe needs no open device, and open() can follow release() without loading the library again.
 */
#include "platform/win32/Win32Sound.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

namespace {
using DirectSoundCreateFunction = HRESULT(WINAPI*)(const GUID*, IDirectSound**, IUnknown*);
constexpr UINT FirstWaveOutDevice = 0;
}  // namespace

Win32Sound::~Win32Sound() {
    // The device goes first, since its code lives in the library freed next.
    release();
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

uint32_t Win32Sound::probeSupportFlags() {
    WAVEOUTCAPSW caps{};
    if (waveOutGetDevCapsW(FirstWaveOutDevice, &caps, sizeof caps) != MMSYSERR_NOERROR) return 0;
    return caps.dwSupport;
}

bool Win32Sound::open(WindowId window) {
    // A second open keeps the existing device and ignores the new window.
    if (device) return true;
    if (!library) library = LoadLibraryW(L"dsound.dll");
    if (!library) return false;
    auto create = reinterpret_cast<DirectSoundCreateFunction>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), "DirectSoundCreate")));
    if (!create) return false;
    IDirectSound* created = nullptr;
    if (FAILED(create(nullptr, &created, nullptr)) || !created) return false;
    if (FAILED(created->SetCooperativeLevel(reinterpret_cast<HWND>(window), DSSCL_NORMAL))) {
        // Until device is set this reference is owned here alone.
        created->Release();
        return false;
    }
    device = created;
    return true;
}

void Win32Sound::release() {
    if (device) device->Release();
    device = nullptr;
}
