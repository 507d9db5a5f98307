#include "platform/win32/Win32Sound.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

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
    for (int32_t i = 0; i < MaxClips; ++i) {
        if (buffers[i]) buffers[i]->Release();
        buffers[i] = nullptr;
        unusable[i] = false;
    }
    if (device) device->Release();
    device = nullptr;
}

namespace {

// Copies the clip into the whole buffer; false when the buffer cannot be locked.
bool fill(IDirectSoundBuffer* buffer, const SoundClip& clip) {
    const DWORD bytes = DWORD(clip.count) * sizeof(int16_t);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    HRESULT locked = buffer->Lock(0, bytes, &first, &firstBytes, &second, &secondBytes, 0);
    if (locked == DSERR_BUFFERLOST) {
        buffer->Restore();
        locked = buffer->Lock(0, bytes, &first, &firstBytes, &second, &secondBytes, 0);
    }
    if (FAILED(locked)) return false;
    const auto* samples = reinterpret_cast<const uint8_t*>(clip.samples);
    std::memcpy(first, samples, firstBytes);
    if (second) std::memcpy(second, samples + firstBytes, secondBytes);
    buffer->Unlock(first, firstBytes, second, secondBytes);
    return true;
}

}  // namespace

void Win32Sound::play(const SoundClip& clip) {
    if (!device || clip.id < 0 || clip.id >= MaxClips || unusable[clip.id]) return;
    if (!clip.samples || clip.count <= 0 || clip.sampleRate <= 0) return;
    IDirectSoundBuffer*& buffer = buffers[clip.id];
    if (!buffer) {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = DWORD(clip.sampleRate);
        format.wBitsPerSample = 16;
        format.nBlockAlign = sizeof(int16_t);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        DSBUFFERDESC description{};
        description.dwSize = sizeof description;
        description.dwFlags = DSBCAPS_GETCURRENTPOSITION2;
        description.dwBufferBytes = DWORD(clip.count) * sizeof(int16_t);
        description.lpwfxFormat = &format;
        if (FAILED(device->CreateSoundBuffer(&description, &buffer, nullptr)) || !buffer || !fill(buffer, clip)) {
            if (buffer) buffer->Release();
            buffer = nullptr;
            unusable[clip.id] = true;
            return;
        }
    }
    buffer->Stop();
    buffer->SetCurrentPosition(0);
    HRESULT played = buffer->Play(0, 0, 0);
    if (played == DSERR_BUFFERLOST && fill(buffer, clip)) buffer->Play(0, 0, 0);
}

void Win32Sound::stop(int32_t id) {
    if (id >= 0 && id < MaxClips && buffers[id]) buffers[id]->Stop();
}

void Win32Sound::stopAll() {
    for (IDirectSoundBuffer* buffer : buffers) {
        if (buffer) buffer->Stop();
    }
}

bool Win32Sound::isPlaying(int32_t id) const {
    if (id < 0 || id >= MaxClips || !buffers[id]) return false;
    DWORD status = 0;
    return SUCCEEDED(buffers[id]->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}
