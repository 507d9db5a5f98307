#pragma once
#include <windows.h>

// The accessible object of a control that carries nothing (the button bar's blank
// filler): invisible to screen readers, with no name, no children and no actions. A
// control answers WM_GETOBJECT for its client area with answerGetObject.
namespace Win32HiddenAccessible {

// True with `result` set when the request is for the client object of `control`.
bool answerGetObject(HWND control, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace Win32HiddenAccessible
