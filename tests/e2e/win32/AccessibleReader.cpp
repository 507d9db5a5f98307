// Reads the game window's client area the way a Windows screen reader does, from
// another process: finds the window by its title, asks it for its accessible object
// and prints, one per line in UTF-8, the name, the value, the description, the number
// of children and the answer child's name. Exit 0 when read, 1 when the window or its
// object cannot be had.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

#include "platform/win32/Win32AccessibleFrame.h"

namespace {

std::string utf8(BSTR text) {
    if (!text) return "";
    const int length = int(SysStringLen(text));
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
    SysFreeString(text);
    return out;
}

VARIANT childId(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND window = FindWindowW(nullptr, L"Fr\u00E5ga Pellvik");
    if (!window) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    IAccessible* object = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(
        window, DWORD(OBJID_CLIENT), Win32AccessibleFrame::AccessibleId, reinterpret_cast<void**>(&object));
    if (FAILED(found) || !object) {
        std::fprintf(stderr, "no accessible object: 0x%08lx\n", static_cast<unsigned long>(found));
        return 1;
    }
    BSTR name = nullptr;
    BSTR value = nullptr;
    BSTR description = nullptr;
    BSTR answer = nullptr;
    long children = -1;
    object->get_accName(childId(CHILDID_SELF), &name);
    object->get_accValue(childId(CHILDID_SELF), &value);
    object->get_accDescription(childId(CHILDID_SELF), &description);
    object->get_accChildCount(&children);
    if (children > 0) object->get_accName(childId(Win32AccessibleFrame::AnswerChild), &answer);
    std::printf("%s\n%s\n%s\n%ld\n%s\n", utf8(name).c_str(), utf8(value).c_str(), utf8(description).c_str(),
                children, utf8(answer).c_str());
    object->Release();
    CoUninitialize();
    return 0;
}
