// Reads the game window the way a Windows screen reader does, from another process.
//
//   AccessibleReader            the client area's name, value, description, number of
//                               children, the answer child's and the entry's names, a
//                               line each.
//   AccessibleReader controls   one line per child window of the game window: its
//                               accessible role, state bits, name and whether it is a
//                               Tab stop ("role state tabstop name").
//   AccessibleReader events F   an out-of-context WinEvent hook, set before the game
//                               starts: every focus, name, description and menu event of
//                               the game's windows goes to file F as a line
//                               "event child role name | description", read when the
//                               event arrives. Ends when the file F.stop appears.
//
// All output is UTF-8. Exit 0 when read, 1 when the window or its object cannot be had.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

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

const wchar_t* const Title = L"Fr\u00E5ga Pellvik";

long roleOf(IAccessible* object, LONG child) {
    VARIANT role;
    VariantInit(&role);
    object->get_accRole(childId(child), &role);
    return role.vt == VT_I4 ? role.lVal : -1;
}

long stateOf(IAccessible* object, LONG child) {
    VARIANT state;
    VariantInit(&state);
    object->get_accState(childId(child), &state);
    return state.vt == VT_I4 ? state.lVal : -1;
}

std::string nameOf(IAccessible* object, LONG child) {
    BSTR name = nullptr;
    object->get_accName(childId(child), &name);
    return utf8(name);
}

std::string descriptionOf(IAccessible* object, LONG child) {
    BSTR description = nullptr;
    object->get_accDescription(childId(child), &description);
    return utf8(description);
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

int readClient() {
    HWND window = FindWindowW(nullptr, Title);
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
    BSTR value = nullptr;
    long children = -1;
    object->get_accValue(childId(CHILDID_SELF), &value);
    object->get_accChildCount(&children);
    const std::string answer = children > 0 ? nameOf(object, Win32AccessibleFrame::AnswerChild) : "";
    const std::string entry = children > 0 ? nameOf(object, Win32AccessibleFrame::QuestionChild) : "";
    std::printf("%s\n%s\n%s\n%ld\n%s\n%s\n", nameOf(object, CHILDID_SELF).c_str(), utf8(value).c_str(),
                descriptionOf(object, CHILDID_SELF).c_str(), children, answer.c_str(), entry.c_str());
    object->Release();
    return 0;
}

BOOL CALLBACK printControl(HWND control, LPARAM) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, DWORD(OBJID_CLIENT), Win32AccessibleFrame::AccessibleId,
                                          reinterpret_cast<void**>(&object))) ||
        !object) {
        std::printf("-1 -1 0 ?\n");
        return TRUE;
    }
    const bool tabStop = (GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP) != 0;
    std::printf("%ld %ld %d %s\n", roleOf(object, CHILDID_SELF), stateOf(object, CHILDID_SELF), tabStop ? 1 : 0,
                oneLine(nameOf(object, CHILDID_SELF)).c_str());
    object->Release();
    return TRUE;
}

int readControls() {
    HWND window = FindWindowW(nullptr, Title);
    if (!window) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    EnumChildWindows(window, printControl, 0);
    return 0;
}

FILE* eventLog = nullptr;

const char* eventName(DWORD event) {
    switch (event) {
    case EVENT_OBJECT_FOCUS:
        return "focus";
    case EVENT_OBJECT_NAMECHANGE:
        return "name";
    case EVENT_OBJECT_DESCRIPTIONCHANGE:
        return "description";
    case EVENT_SYSTEM_MENUPOPUPSTART:
        return "menu-open";
    case EVENT_SYSTEM_MENUPOPUPEND:
        return "menu-close";
    default:
        return nullptr;
    }
}

bool fromTheGame(HWND window) {
    HWND top = GetAncestor(window, GA_ROOT);
    wchar_t title[64] = {};
    GetWindowTextW(top ? top : window, title, 64);
    if (lstrcmpW(title, Title) == 0) return true;
    // The game's dialogs are owned by its window.
    HWND owner = top ? GetWindow(top, GW_OWNER) : nullptr;
    if (!owner) return false;
    GetWindowTextW(owner, title, 64);
    return lstrcmpW(title, Title) == 0;
}

struct Heard {
    DWORD event;
    HWND window;
    LONG objectId;
    LONG childId;
};

void report(const Heard& h) {
    std::string line = eventName(h.event);
    line.append(" ").append(std::to_string(h.childId));
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (h.event != EVENT_SYSTEM_MENUPOPUPSTART && h.event != EVENT_SYSTEM_MENUPOPUPEND &&
        SUCCEEDED(AccessibleObjectFromEvent(h.window, DWORD(h.objectId), DWORD(h.childId), &object, &child)) &&
        object) {
        const LONG id = child.vt == VT_I4 ? child.lVal : CHILDID_SELF;
        line.append(" ").append(std::to_string(roleOf(object, id))).append(" ");
        line.append(oneLine(nameOf(object, id))).append(" | ").append(oneLine(descriptionOf(object, id)));
        object->Release();
    }
    std::fprintf(eventLog, "%s\n", line.c_str());
    std::fflush(eventLog);
}

// Reading an object waits for the game, and events that come meanwhile are delivered
// inside that wait: they queue up behind it and are written in the order they came.
std::vector<Heard> queued;
bool reporting = false;

void CALLBACK heard(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
    if (!eventName(event) || !window || !fromTheGame(window)) return;
    queued.push_back({event, window, objectId, childId});
    if (reporting) return;
    reporting = true;
    for (size_t next = 0; next < queued.size(); ++next) report(queued[next]);
    queued.clear();
    reporting = false;
}

int listen(const char* path) {
    eventLog = std::fopen(path, "w");
    if (!eventLog) return 1;
    std::string stop = path;
    stop.append(".stop");
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_MENUPOPUPSTART, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                                         heard, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (!hook) return 1;
    std::fprintf(eventLog, "hooked\n");
    std::fflush(eventLog);
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && GetFileAttributesA(stop.c_str()) != INVALID_FILE_ATTRIBUTES) break;
        DispatchMessageW(&message);
    }
    KillTimer(nullptr, timer);
    UnhookWinEvent(hook);
    std::fclose(eventLog);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int result = 1;
    if (argc == 1)
        result = readClient();
    else if (argc == 2 && std::string(argv[1]) == "controls")
        result = readControls();
    else if (argc == 3 && std::string(argv[1]) == "events")
        result = listen(argv[2]);
    CoUninitialize();
    return result;
}
