#include <gtest/gtest.h>

#include <vector>
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "app/ButtonBar.h"
#include "app/SystemContext.h"
#include "gfx/Palette.h"
#include "platform/Services.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Foreground.h"
#include "platform/win32/Win32KeyState.h"
#include "platform/InputEvents.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32NativeButtons.h"
#include "platform/win32/Win32Sound.h"

namespace {

constexpr int FrameWidth = 400;
constexpr int FrameHeight = 320;

// The program's window as the entry builds it: menu, icon, 400 x 320 frame and the
// three buttons, on real Win32 windows.
class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = services();
        services().buttons = &buttons;
        services().sound = nullptr;
        services().input = &input;
        context = std::make_unique<SystemContext>();
        window = std::make_unique<Win32MainWindow>(context->frameImage, input,
                                                   GetModuleHandleW(nullptr), "Fråga Pellvik");
        window->setMenu(128);
        window->setIcon(341);
        window->setFrameSize(FrameWidth, FrameHeight);
        window->setButtonColumn(&bar);
        bar.init(402, 2, 135);
        bar.add(new BarButton("[bgrp_clientwww]", 40009), 38);
        bar.add(new BarButton("[bgrp_send]", 40031), 49);
        bar.add(new BarButton("", 0), 261);
        window->create();
        ASSERT_NE(window->handle(), nullptr);
    }
    void TearDown() override {
        window.reset();
        context.reset();
        services() = previous;
    }

    BarButton* button(int index) { return bar.button(index); }
    // The character the latest waiting key-down of `key` typed (0 for none); the waiting
    // events are taken as a step.
    uint32_t typedOf(int key) {
        input.beginStep();
        uint32_t typed = 0;
        for (const InputEvent& e : input.step())
            if (e.kind == InputEvent::Kind::KeyDown && e.virtualKey == key) typed = e.typed;
        return typed;
    }
    InputEvents input;
    // Pumps the window's messages until `done` holds or about `ms` milliseconds passed.
    template <typename Done>
    bool pumpUntil(Done done, DWORD ms) {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > ms) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            window->pumpMessages();
        }
        return true;
    }
    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
        return SendMessageW(window->handle(), message, wParam, lParam);
    }

    Services previous;
    Win32NativeButtons buttons;
    std::unique_ptr<SystemContext> context;
    ButtonBar bar;
    std::unique_ptr<Win32MainWindow> window;
};

// The pointer to a point of the screen, as a mouse would move it.
void movePointerTo(POINT at) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(at.x, 65536, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = MulDiv(at.y, 65536, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

// Counts its questions to the system; its clock stands still unless moved.
class CountingForeground : public Win32Foreground {
public:
    int asked = 0;
    uint32_t now = 1000;

protected:
    WindowId systemForeground() override {
        ++asked;
        return Win32Foreground::systemForeground();
    }
    uint32_t nowMs() override { return now; }
};

// Keys whose state the test sets, read through a count; kept reads on every system;
// its clock stands still unless moved.
class CountingKeyState : public Win32KeyState {
public:
    int16_t state[256] = {};
    int asked = 0;
    uint32_t now = 1000;

protected:
    int16_t systemKeyState(int key) override {
        ++asked;
        return state[key & 0xFF];
    }
    uint32_t nowMs() override { return now; }
    bool keepsReads() override { return hookSet(); }
};

void sendKey(WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// A window of a thread of its own that takes the foreground and keeps it until the
// stop event is set.
struct ForegroundThief {
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;

    static DWORD WINAPI run(void* self) {
        auto* thief = static_cast<ForegroundThief*>(self);
        HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(other);
        while (MsgWaitForMultipleObjects(1, &thief->stop, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        DestroyWindow(other);
        return 0;
    }
    ForegroundThief() { thread = CreateThread(nullptr, 0, &run, this, 0, nullptr); }
    ~ForegroundThief() {
        SetEvent(stop);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
        CloseHandle(stop);
    }
};

}  // namespace

TEST_F(Win32WindowTest, WindowHasTheTitleStyleAndExactClientSize) {
    wchar_t title[64] = {};
    GetWindowTextW(window->handle(), title, 64);
    EXPECT_EQ(std::wstring(title), L"Fr\u00E5ga Pellvik");
    const LONG_PTR style = GetWindowLongPtrW(window->handle(), GWL_STYLE);
    // The sizing border is what lets a window manager offer maximise.
    EXPECT_EQ(style & Win32MainWindow::WindowStyle, LONG_PTR(0x06CF0000));
    RECT client{};
    GetClientRect(window->handle(), &client);
    EXPECT_EQ(client.right, 537);
    EXPECT_EQ(client.bottom, 320);
    EXPECT_NE(GetMenu(window->handle()), nullptr);
    EXPECT_NE(window->menu(), nullptr);
}

TEST_F(Win32WindowTest, ButtonsAreRealButtonWindowsStackedBesideTheView) {
    struct Expected {
        int y, height;
        bool multiLine;
        const wchar_t* caption;
    };
    const Expected expected[] = {
        {2, 38, false, L"[bgrp_clientwww]"}, {40, 49, true, L"[bgrp_send]"}, {89, 261, true, L""}};
    for (int i = 0; i < 3; ++i) {
        HWND handle = reinterpret_cast<HWND>(button(i)->windowHandle());
        ASSERT_NE(handle, nullptr) << i;
        wchar_t className[16] = {};
        GetClassNameW(handle, className, 16);
        EXPECT_EQ(lstrcmpiW(className, L"Button"), 0) << i;
        EXPECT_EQ(GetParent(handle), window->handle());
        EXPECT_EQ(GetDlgCtrlID(handle), 0);
        const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | BS_LEFT), LONG_PTR(WS_CHILD | WS_VISIBLE | BS_LEFT));
        EXPECT_EQ((style & BS_MULTILINE) != 0, expected[i].multiLine) << i;
        RECT rect{};
        GetWindowRect(handle, &rect);
        MapWindowPoints(nullptr, window->handle(), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, 402);
        EXPECT_EQ(rect.top, expected[i].y);
        EXPECT_EQ(rect.right - rect.left, 135);
        EXPECT_EQ(rect.bottom - rect.top, expected[i].height);
        wchar_t caption[64] = {};
        GetWindowTextW(handle, caption, 64);
        EXPECT_EQ(std::wstring(caption), expected[i].caption);
    }
}

TEST_F(Win32WindowTest, CaptionsReachTheButtonAsUtf16) {
    button(1)->setCaption("Skicka Pellvik\ntill en vän");
    wchar_t caption[64] = {};
    GetWindowTextW(reinterpret_cast<HWND>(button(1)->windowHandle()), caption, 64);
    EXPECT_EQ(std::wstring(caption), L"Skicka Pellvik\ntill en v\u00E4n");
}

TEST_F(Win32WindowTest, ButtonClickAndMenuCommandBecomeThePendingCommandLaterWins) {
    HWND send = reinterpret_cast<HWND>(button(1)->windowHandle());
    SendMessageW(send, BM_CLICK, 0, 0);
    EXPECT_EQ(window->takeCommand(), 40031);
    EXPECT_EQ(window->takeCommand(), 0);
    SendMessageW(reinterpret_cast<HWND>(button(0)->windowHandle()), BM_CLICK, 0, 0);
    this->send(WM_COMMAND, MAKEWPARAM(40036, 0), 0);
    EXPECT_EQ(window->takeCommand(), 40036);
    // The blank filler issues nothing.
    SendMessageW(reinterpret_cast<HWND>(button(2)->windowHandle()), BM_CLICK, 0, 0);
    EXPECT_EQ(window->takeCommand(), 0);
}

// A button the pointer rests on turns hot and cools when the pointer leaves; while hot
// it tracks only the leave, at the system's hover time. (Wine polls the pointer for a
// tracking at its hover time: the control's own 1 ms would wake the window 100 times a
// second for as long as the pointer rests there.)
TEST_F(Win32WindowTest, AHotButtonTracksOnlyThePointersLeaveAtTheSystemsPace) {
    HWND filler = reinterpret_cast<HWND>(button(2)->windowHandle());
    SetForegroundWindow(window->handle());
    auto hot = [filler] { return (SendMessageW(filler, BM_GETSTATE, 0, 0) & BST_HOT) != 0; };
    RECT rect{};
    GetWindowRect(filler, &rect);
    movePointerTo(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    ASSERT_TRUE(pumpUntil(hot, 3000));
    TRACKMOUSEEVENT query{};
    query.cbSize = sizeof query;
    query.dwFlags = TME_QUERY;
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, filler);
    EXPECT_EQ(query.dwFlags, DWORD(TME_LEAVE));
    UINT hoverTime = 0;
    SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0);
    EXPECT_EQ(query.dwHoverTime, hoverTime);
    POINT overFrame{200, 100};
    ClientToScreen(window->handle(), &overFrame);
    movePointerTo(overFrame);
    EXPECT_TRUE(pumpUntil([&hot] { return !hot(); }, 3000));
}

TEST_F(Win32WindowTest, MouseMessagesBecomePointerEventsWithTheirPositions) {
    send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
    EXPECT_EQ(input.pointerX(), 10);
    EXPECT_EQ(input.pointerY(), 20);
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(99, 98));
    EXPECT_TRUE(input.buttonHeld(InputEvent::Button::Primary));
    EXPECT_EQ(input.pointerX(), 99);  // a click needs no move before it
    EXPECT_EQ(input.pointerY(), 98);
    send(WM_LBUTTONUP, 0, MAKELPARAM(99, 99));
    EXPECT_FALSE(input.buttonHeld(InputEvent::Button::Primary));
    send(WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_TRUE(input.buttonHeld(InputEvent::Button::Secondary));
    send(WM_RBUTTONUP, 0, 0);
    EXPECT_FALSE(input.buttonHeld(InputEvent::Button::Secondary));
    send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 0));
    EXPECT_TRUE(input.buttonHeld(InputEvent::Button::Primary));
    input.beginStep();
    using K = InputEvent::Kind;
    const std::vector<K> kinds = {K::PointerMove, K::PointerDown, K::PointerUp, K::PointerDown,
                                  K::PointerUp,   K::PointerDown, K::PointerMove};
    ASSERT_EQ(kinds.size(), input.step().size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(kinds[i], input.step()[i].kind) << i;
}

// Messages the pump takes reach the key table, also those for the buttons, which get
// the keys while one of them has the focus. (F13 and F14 translate to no character of
// their own, so only the posted character messages count.)
TEST_F(Win32WindowTest, ThePumpShowsKeyMessagesToTheKeyTable) {
    Win32KeyState keys(&input);
    window->setKeyState(&keys);
    PostMessageW(window->handle(), WM_KEYDOWN, VK_F13, 0);
    PostMessageW(window->handle(), WM_CHAR, L'?', 0);
    HWND firstButton = reinterpret_cast<HWND>(button(0)->windowHandle());
    PostMessageW(firstButton, WM_KEYDOWN, VK_F14, 0);
    PostMessageW(firstButton, WM_CHAR, 0xE6, 0);
    window->pumpMessages();
    input.beginStep();
    std::vector<InputEvent> downs;
    for (const InputEvent& e : input.step())
        if (e.kind == InputEvent::Kind::KeyDown) downs.push_back(e);
    ASSERT_EQ(2u, downs.size());
    EXPECT_EQ(VK_F13, downs[0].virtualKey);
    EXPECT_EQ(uint32_t('?'), downs[0].typed);
    EXPECT_EQ(VK_F14, downs[1].virtualKey);
    EXPECT_EQ(0xE6u, downs[1].typed);
    window->setKeyState(nullptr);
}

// The pump right after a sleep in which nothing came for the window's thread is left
// out, once: a message posted after such a sleep waits for the next pump. A pump that
// comes later than right after it runs.
TEST_F(Win32WindowTest, OnlyThePumpRightAfterAQuietSleepIsLeftOut) {
    Win32KeyState keys(&input);
    window->setKeyState(&keys);
    setMainWindow(window.get());
    Win32Clock clock;
    window->pumpMessages();
    clock.sleepMs(20);
    PostMessageW(window->handle(), WM_KEYDOWN, VK_F13, 0);
    PostMessageW(window->handle(), WM_CHAR, L'?', 0);
    window->pumpMessages();
    EXPECT_EQ(typedOf(VK_F13), 0u);
    window->pumpMessages();
    EXPECT_EQ(typedOf(VK_F13), uint32_t('?'));

    clock.sleepMs(20);
    Sleep(10);
    PostMessageW(window->handle(), WM_KEYDOWN, VK_F14, 0);
    PostMessageW(window->handle(), WM_CHAR, L'!', 0);
    window->pumpMessages();
    EXPECT_EQ(typedOf(VK_F14), uint32_t('!'));
    setMainWindow(nullptr);
    window->setKeyState(nullptr);
}

TEST_F(Win32WindowTest, MaximiseAsksForFullScreenAndRestoreOrMaximiseAgainGivesItUp) {
    // Maximised at once, as a window manager that asked expects to see.
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_MAXIMIZE, 0), 0);
    EXPECT_TRUE(window->fullScreenWanted);
    EXPECT_TRUE(IsZoomed(window->handle()));
    send(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_FALSE(window->fullScreenWanted);
    window->present();
    EXPECT_FALSE(IsZoomed(window->handle()));

    send(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    window->present();
    EXPECT_EQ(send(WM_SYSCOMMAND, SC_RESTORE, 0), 0);
    EXPECT_FALSE(window->fullScreenWanted);
    window->present();
    EXPECT_FALSE(IsZoomed(window->handle()));
    EXPECT_FALSE(window->fullScreenActive);
    RECT client{};
    GetClientRect(window->handle(), &client);
    EXPECT_EQ(client.right, 537);
    EXPECT_EQ(client.bottom, 320);
}

TEST_F(Win32WindowTest, AWindowSizedByHandShowsTheFrameCentredAtItsScale) {
    RECT outer{};
    GetWindowRect(window->handle(), &outer);
    SetWindowPos(window->handle(), nullptr, 0, 0, outer.right - outer.left + 201, outer.bottom - outer.top + 101,
                 SWP_NOMOVE | SWP_NOZORDER);
    window->present();
    RECT client{};
    GetClientRect(window->handle(), &client);
    ASSERT_EQ(client.right, 537 + 201);
    EXPECT_EQ(window->imageX, 100);
    EXPECT_EQ(window->imageY, (client.bottom - 320) / 2);
    EXPECT_GT(window->imageY, 0);
}

TEST_F(Win32WindowTest, GivingUpFullScreenBringsTheWindowBackWhetherOrNotTheModeChanged) {
    // With or without a 640 x 480 mode on this display, the window covers the desktop
    // after the first present; the second toggle must give it its own size back.
    send(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    window->present();
    RECT outer{};
    GetWindowRect(window->handle(), &outer);
    EXPECT_GE(outer.right - outer.left, GetSystemMetrics(SM_CXSCREEN));
    send(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    window->present();
    EXPECT_FALSE(window->fullScreenActive);
    GetWindowRect(window->handle(), &outer);
    EXPECT_LT(outer.right - outer.left, GetSystemMetrics(SM_CXSCREEN));
    RECT client{};
    GetClientRect(window->handle(), &client);
    EXPECT_EQ(client.right, 537);
    EXPECT_EQ(client.bottom, 320);
    window->present();  // paints at the origin again, buttons back in their column
    HWND first = reinterpret_cast<HWND>(button(0)->windowHandle());
    GetWindowRect(first, &outer);
    MapWindowPoints(nullptr, window->handle(), reinterpret_cast<POINT*>(&outer), 2);
    EXPECT_EQ(outer.left, 402);
    EXPECT_EQ(outer.top, 2);
}

TEST_F(Win32WindowTest, PresentPaintsTheFramePixelsAtTheClientOrigin) {
    FrameImage& frame = context->frameImage;
    frame.fill(0xFF204080u);
    *frame.pixelAt(0, 0) = 0xFFFF0000u;
    *frame.pixelAt(399, 319) = 0xFF00FF00u;
    frame.markContentChanged();
    window->present();
    HDC dc = GetDC(window->handle());
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xFF, 0, 0));
    EXPECT_EQ(GetPixel(dc, 200, 100), RGB(0x20, 0x40, 0x80));
    EXPECT_EQ(GetPixel(dc, 399, 319), RGB(0, 0xFF, 0));
    ReleaseDC(window->handle(), dc);
    EXPECT_EQ(window->imageX, 0);
    EXPECT_EQ(window->imageY, 0);
}

TEST_F(Win32WindowTest, UnchangedFrameIsNotRepaintedButAnExposeShowsTheImage) {
    FrameImage& frame = context->frameImage;
    frame.fill(0xFF204080u);
    frame.markContentChanged();
    window->present();
    // Pixels written without a new serial: the window still shows the painted frame.
    frame.fill(0xFF00FF00u);
    window->present();
    HDC dc = GetDC(window->handle());
    EXPECT_EQ(GetPixel(dc, 200, 100), RGB(0x20, 0x40, 0x80));
    // The system asks for the whole client area: the paint takes the image as it is.
    InvalidateRect(window->handle(), nullptr, FALSE);
    UpdateWindow(window->handle());
    EXPECT_EQ(GetPixel(dc, 200, 100), RGB(0, 0xFF, 0));
    frame.fill(0xFF0000FFu);
    frame.markContentChanged();
    window->present();
    EXPECT_EQ(GetPixel(dc, 200, 100), RGB(0, 0, 0xFF));
    ReleaseDC(window->handle(), dc);
}

TEST_F(Win32WindowTest, TheNextFrameRepaintsOnlyTheAreasItsRenderChanged) {
    FrameImage& frame = context->frameImage;
    frame.fill(0xFF204080u);
    frame.markContentChanged();
    window->present();
    // Every pixel differs now, but the render reports only two areas.
    frame.fill(0xFF00FF00u);
    const PixelRect areas[] = {{10, 20, 30, 25}, {390, 300, 400, 320}};
    frame.markContentChanged(areas, 2);
    window->present();
    HDC dc = GetDC(window->handle());
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(0, 0xFF, 0));
    EXPECT_EQ(GetPixel(dc, 29, 24), RGB(0, 0xFF, 0));
    EXPECT_EQ(GetPixel(dc, 399, 319), RGB(0, 0xFF, 0));
    EXPECT_EQ(GetPixel(dc, 30, 24), RGB(0x20, 0x40, 0x80));
    EXPECT_EQ(GetPixel(dc, 200, 100), RGB(0x20, 0x40, 0x80));
    // A serial skipped (a change this window never saw): the whole frame again.
    frame.markContentChanged(areas, 1);
    frame.markContentChanged(areas, 1);
    window->present();
    EXPECT_EQ(GetPixel(dc, 200, 100), RGB(0, 0xFF, 0));
    ReleaseDC(window->handle(), dc);
}

// The changed areas are drawn at once, without a paint; a part of the window waiting
// for a paint (an expose) stays invalid and is painted whole from the frame as it is then.
TEST_F(Win32WindowTest, AnExposeWaitingDuringAPartialDrawIsStillPaintedWhole) {
    FrameImage& frame = context->frameImage;
    frame.fill(0xFF204080u);
    frame.markContentChanged();
    window->present();
    InvalidateRect(window->handle(), nullptr, FALSE);
    frame.fill(0xFF00FF00u);
    const PixelRect area{10, 20, 30, 25};
    frame.markContentChanged(&area, 1);
    window->present();
    RECT waiting{};
    EXPECT_TRUE(GetUpdateRect(window->handle(), &waiting, FALSE));
    EXPECT_EQ(waiting.right, 537);
    EXPECT_EQ(waiting.bottom, 320);
    HDC dc = GetDC(window->handle());
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(0, 0xFF, 0));
    UpdateWindow(window->handle());
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0xFF, 0));
    EXPECT_EQ(GetPixel(dc, 200, 100), RGB(0, 0xFF, 0));
    EXPECT_EQ(GetPixel(dc, 399, 319), RGB(0, 0xFF, 0));
    ReleaseDC(window->handle(), dc);
}

// A key the system delivers becomes a key-down event when the pump takes its message,
// and a key-up when it goes up.
TEST_F(Win32WindowTest, ARealKeyPressBecomesItsEventsThroughThePump) {
    Win32KeyState keys(&input);
    window->setKeyState(&keys);
    SetForegroundWindow(window->handle());
    SetFocus(window->handle());
    INPUT press[2] = {};
    for (INPUT& key : press) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = 0x7E;  // F15: on no ordinary keyboard, so no person interferes
    }
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    auto seen = [&](InputEvent::Kind kind) {
        for (int tries = 0; tries < 50; ++tries) {
            window->pumpMessages();
            input.beginStep();
            for (const InputEvent& e : input.step())
                if (e.kind == kind && e.virtualKey == 0x7E) return true;
            Sleep(10);
        }
        return false;
    };
    SendInput(1, &press[0], sizeof(INPUT));
    EXPECT_TRUE(seen(InputEvent::Kind::KeyDown));
    SendInput(1, &press[1], sizeof(INPUT));
    EXPECT_TRUE(seen(InputEvent::Kind::KeyUp));
    window->setKeyState(nullptr);
}

TEST_F(Win32WindowTest, SurfaceFollowsThePaletteEntriesNotTheChangeCount) {
    FrameImage& frame = context->frameImage;
    Palette palette;
    palette.entries[3] = 0xFF112233u;
    frame.setPalette(palette);
    window->present();
    ASSERT_NE(window->dibSection, nullptr);
    EXPECT_EQ(window->surfacePalette[3], 0xFF112233u);
    frame.setPalette(palette);
    window->present();
    EXPECT_EQ(window->paletteCountSeen, frame.paletteChangeCount());
    palette.entries[3] = 0xFF445566u;
    frame.setPalette(palette);
    window->present();
    EXPECT_NE(window->dibSection, nullptr);
    EXPECT_EQ(window->surfacePalette[3], 0xFF445566u);
}

TEST_F(Win32WindowTest, ForegroundIsTheMainWindowOnlyWhileItIsActive) {
    Win32Foreground foreground;
    setMainWindow(window.get());
    SetForegroundWindow(window->handle());
    EXPECT_TRUE(foreground.mainWindowIsForeground());
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    EXPECT_FALSE(foreground.mainWindowIsForeground());
    DestroyWindow(other);
    setMainWindow(nullptr);
    EXPECT_FALSE(foreground.mainWindowIsForeground());
}

// The answer is kept until a message of a foreground change reaches the window (here
// sent from another thread, taken by the pump) or the time to ask again has passed.
TEST_F(Win32WindowTest, TheForegroundIsAskedAgainAfterAnActivationMessageOrAWhile) {
    CountingForeground foreground;
    setMainWindow(window.get());
    SetForegroundWindow(window->handle());
    EXPECT_TRUE(foreground.mainWindowIsForeground());
    EXPECT_TRUE(foreground.mainWindowIsForeground());
    EXPECT_TRUE(foreground.mainWindowIsForeground());
    EXPECT_EQ(foreground.asked, 1);
    {
        ForegroundThief thief;
        EXPECT_TRUE(pumpUntil([&foreground] { return !foreground.mainWindowIsForeground(); }, 3000));
        const int asked = foreground.asked;
        EXPECT_FALSE(foreground.mainWindowIsForeground());
        EXPECT_EQ(foreground.asked, asked);
        foreground.now += Win32Foreground::AskAgainMs;
        EXPECT_FALSE(foreground.mainWindowIsForeground());
        EXPECT_EQ(foreground.asked, asked + 1);
    }
    SetForegroundWindow(window->handle());
    EXPECT_TRUE(foreground.mainWindowIsForeground());
    setMainWindow(nullptr);
    EXPECT_FALSE(foreground.mainWindowIsForeground());
}

// A key read as up is answered as up again without asking while the main window stays
// in front, until a key message reached the thread, the foreground changed or the time
// to ask again passed; a key read as anything else is asked for every time.
TEST_F(Win32WindowTest, AKeyReadAsUpIsAskedForAgainOnlyAfterAKeyMessageOrAForegroundChange) {
    Win32Foreground foreground;
    services().foreground = &foreground;
    setMainWindow(window.get());
    SetForegroundWindow(window->handle());
    SetFocus(window->handle());
    CountingKeyState keys;
    const int up = 0x7C;  // F13
    EXPECT_EQ(keys.asyncKeyState(up), 0);
    EXPECT_EQ(keys.asyncKeyState(up), 0);
    EXPECT_EQ(keys.asked, 1);
    keys.state[up] = 1;  // what no key message announced is not seen until the time is up
    EXPECT_EQ(keys.asyncKeyState(up), 0);
    keys.now += Win32KeyState::KeepUpMs;
    EXPECT_EQ(keys.asyncKeyState(up), 1);
    EXPECT_EQ(keys.asked, 2);
    keys.state[up] = 0;

    const int held = 0x7D;  // F14
    keys.state[held] = int16_t(0x8000);
    keys.asyncKeyState(held);
    EXPECT_NE(keys.asyncKeyState(held), 0);
    EXPECT_EQ(keys.asked, 4);

    keys.asyncKeyState(up);
    const int beforePress = keys.asked;
    sendKey(0x7E, 0);  // F15, really pressed: its key-down reaches the hook through the pump
    for (int tries = 0; tries < 5; ++tries) {
        window->pumpMessages();
        Sleep(5);
    }
    sendKey(0x7E, KEYEVENTF_KEYUP);
    keys.asyncKeyState(up);
    EXPECT_EQ(keys.asked, beforePress + 1);
    for (int tries = 0; tries < 5; ++tries) {
        window->pumpMessages();
        Sleep(5);
    }
    keys.asyncKeyState(up);
    EXPECT_EQ(keys.asked, beforePress + 2);  // and so did its key-up

    {
        ForegroundThief thief;
        EXPECT_TRUE(pumpUntil([&foreground] { return !foreground.mainWindowIsForeground(); }, 3000));
        const int asked = keys.asked;
        keys.asyncKeyState(up);
        keys.asyncKeyState(up);
        EXPECT_EQ(keys.asked, asked + 2);  // not in front: always asked
    }
    setMainWindow(nullptr);
    services().foreground = nullptr;
}

TEST_F(Win32WindowTest, SoundDeviceOpensOnTheWindowOrReportsNone) {
    Win32Sound sound;
    const bool opened = sound.open(window->window());
    EXPECT_EQ(sound.isOpen(), opened);
    sound.release();
    EXPECT_FALSE(sound.isOpen());
}

TEST_F(Win32WindowTest, DestroyingTheWindowRequestsQuit) {
    EXPECT_FALSE(window->quitRequested());
    DestroyWindow(window->handle());
    EXPECT_TRUE(window->quitRequested());
    EXPECT_EQ(window->window(), 0u);
    window->present();  // no window: nothing happens
}

TEST_F(Win32WindowTest, StringTableTranslatesTheRealMenuAndButtons) {
    StringTable& table = context->stringTable;
    table.attachWindow(window.get());
    table.setButtonBar(&bar);
    table.load("|key|[mnu_game]|str|Fråga|key|[bgrp_send]|str|Skicka Pellvik\ntill en vän");
    wchar_t text[32] = {};
    GetMenuStringW(GetMenu(window->handle()), 0, text, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), L"&Fr\u00E5ga");  // Alt+F opens it
    GetMenuStringW(GetMenu(window->handle()), 3, text, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), L" ");
    table.load("|key|[mnu_game]|str|Spørgsmål");
    GetMenuStringW(GetMenu(window->handle()), 0, text, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), L"&Sp\u00F8rgsm\u00E5l");
    EXPECT_EQ(GetMenuItemID(GetSubMenu(GetMenu(window->handle()), 2), 1), 40036u);
    wchar_t caption[64] = {};
    GetWindowTextW(reinterpret_cast<HWND>(button(1)->windowHandle()), caption, 64);
    EXPECT_EQ(std::wstring(caption), L"[translation missing]");
    GetWindowTextW(reinterpret_cast<HWND>(button(2)->windowHandle()), caption, 64);
    EXPECT_EQ(std::wstring(caption), L"");
}
