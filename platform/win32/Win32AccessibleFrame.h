#pragma once
#include <windows.h>

#include <string>

#include "platform/AccessibleFrame.h"

class Win32Accessible;
struct IAccPropServices;

// The game view as Windows accessibility (MSAA, which screen readers and UI
// Automation's bridge read) sees it: the main window's client area answers
// WM_GETOBJECT with an accessible object named after the screen, described by its
// text, whose value is the question. On the question screen the object is itself the
// entry (editable text named by the instruction, so that the focus the system reports on
// the window is the entry's) and has two simple children, the question entry and the
// answer word (a polite live region). Changes raise the matching WinEvents on the window;
// each text reaches a reader once.
//
// The object, and COM for this thread, are made at the first WM_GETOBJECT; until then
// the calls only keep the values (in UTF-16). Owned by the Win32 platform, which
// outlives the window; all calls on the window's thread.
class Win32AccessibleFrame : public AccessibleFrame {
public:
    // IAccessible's interface id, {618736E0-3C3D-11CF-810C-00AA00389B71}. The import
    // library's symbol of that name resolves to a thunk, not the GUID, under mingw-w64.
    static const IID AccessibleId;
    // The simple children of the client object.
    static constexpr LONG QuestionChild = 1;
    static constexpr LONG AnswerChild = 2;

    Win32AccessibleFrame() = default;
    Win32AccessibleFrame(const Win32AccessibleFrame&) = delete;
    Win32AccessibleFrame& operator=(const Win32AccessibleFrame&) = delete;
    ~Win32AccessibleFrame() override;

    // The window whose client area this describes; null when it is destroyed.
    void attach(HWND window);
    // WM_GETOBJECT: true with `result` set when the request is for the client object.
    bool answerGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result);

    void describeScreen(const char* name, const char* description, Entry entry) override;
    void setQuestion(const char* text) override;
    void announceAnswer(const char* word) override;
    void clearAnswer() override;

    bool objectMade() const { return object != nullptr; }

    // For the accessible object.
    HWND window() const { return windowHandle; }
    const std::wstring& nameText() const { return name; }
    const std::wstring& descriptionText() const { return description; }
    const std::wstring& questionText() const { return question; }
    const std::wstring& answerText() const { return answer; }
    bool hasEntry() const { return entry; }

private:
    void notify(DWORD event, LONG child) const;
    void markAnswerLive();

    std::wstring name;
    std::wstring description;
    std::wstring question;
    std::wstring answer;
    bool entry = false;

    HWND windowHandle = nullptr;
    Win32Accessible* object = nullptr;  // one reference held
    // The answer child marked as a polite live region, where the system offers it
    // (wine does not: it answers E_NOTIMPL); null otherwise.
    IAccPropServices* annotations = nullptr;
    bool comStarted = false;
};
