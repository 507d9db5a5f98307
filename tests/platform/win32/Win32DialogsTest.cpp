/*
 * Runs the program's dialogs modally and checks their texts, colours, focus and results. Each
 * dialog's logic is wrapped in a Driven, which lets the logic fill the controls and then, from a
 * timer inside the modal loop, calls the test's lambda with the dialog window. The lambda reads
 * and clicks controls and has to end the dialog, or runModal would not return. Templates come from
 * the module the fixture loads from programPath, which main must set before the tests run. A
 * second group of tests measures button and dialog texts in three languages against the size of
 * their controls.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/DialogIds.h"
#include "online/InfoTextDialog.h"
#include "online/LoginDialog.h"
#include "online/RecordQueryDialog.h"
#include "online/SendGameDialog.h"
#include "platform/win32/Win32DialogHost.h"
#include "platform/win32/Win32NativeButtons.h"
#include "platform/win32/Win32Text.h"
#include "tests/online/OnlineFixture.h"
#include "text/BuiltInTables.h"
#include "text/StringTable.h"

// The dialogs from the program's own templates under wine, driven through their
// controls: the program file (argv[1]) is loaded as data for its resources.
namespace {

using namespace dialogs;

std::wstring programPath;

// Forwards to the dialog's logic and, once the modal loop runs, hands the dialog window
// to the test.
class Driven : public DialogLogic {
public:
    // Holds the inner logic by reference, so it must outlive this wrapper and the runModal call.
    Driven(DialogLogic& inner, std::function<void(HWND)> drive) : logic(inner), driver(std::move(drive)) {}
    // The logic goes first so that the driver finds the controls filled. The timer has no window,
    // so its message waits in the thread's queue until the modal loop dispatches it.
    void opened(DialogView& view) override {
        logic.opened(view);
        current = this;
        SetTimer(nullptr, 0, 10, &Driven::tick);
    }
    void buttonPressed(DialogView& view, int id) override { logic.buttonPressed(view, id); }
    void moved(DialogView& view) override { logic.moved(view); }
    void paintRequested(DialogView& view) override { logic.paintRequested(view); }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
        // A timer repeats until killed. A driver that pumps messages, as pauseForPicture does,
        // would otherwise be entered again after 10 ms.
        KillTimer(nullptr, id);
        Driven* self = current;
        current = nullptr;
        // The dialog is this thread's active window while its modal loop runs, which spares the
        // host from handing out its handle.
        if (self) self->driver(GetActiveWindow());
    }
    // A timer callback carries no user pointer, so the instance waits here. There is room for one,
    // so a second dialog may open only after the first one's tick.
    static inline Driven* current = nullptr;
    DialogLogic& logic;
    std::function<void(HWND)> driver;
};

std::string textOf(HWND dialog, int id) {
    wchar_t buffer[1024] = {};
    GetDlgItemTextW(dialog, id, buffer, 1024);
    return Win32Text::toCp1252(buffer);
}

// The message is sent, not posted, so the dialog has handled the press when this returns and the
// next line can check the outcome.
void click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// With PELLVIK_DIALOG_PAUSE_MS set, keeps the dialog on screen that long so a person
// can take a picture of it.
void pauseForPicture() {
    char value[16] = {};
    if (!GetEnvironmentVariableA("PELLVIK_DIALOG_PAUSE_MS", value, sizeof value)) return;
    DWORD until = GetTickCount() + DWORD(atoi(value));
    // Messages are dispatched while waiting so that the dialog paints itself. A value of 5000
    // holds it for about five seconds.
    while (GetTickCount() < until) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(10);
    }
}

class Win32Dialogs : public OnlineFixture {
protected:
    // As a data file the program is mapped for its resources without running its code. A failed
    // load leaves null, which each test using the module asserts on first.
    Win32Dialogs() { module = LoadLibraryExW(programPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE); }
    ~Win32Dialogs() override {
        if (module) FreeLibrary(module);
    }
    // Returns the key itself as the text, so expectations name keys such as "[sendgame_head]" and
    // do not depend on a language.
    const char* (*keys)(const char*) = [](const char* key) { return key; };
    HMODULE module = nullptr;
    ShellDialogState state;
    ServiceAccount account;
    int presents = 0;
    std::function<void()> present = [this] { ++presents; };
};

TEST_F(Win32Dialogs, SendGameFromTheTemplate) {
    ASSERT_NE(module, nullptr) << "give the program file as the first argument";
    Win32DialogHost host(module);
    setAccountText(account.userName, "\xE5sa@example.org");
    SendGameDialog logic(account, links, keys, present);
    // One scripted answer for each press of Ok below, in order: after Yes the recipient is emptied
    // and the dialog stays open, after No it ends.
    platform.messageBoxes.queueAnswer(MessageAnswer::Yes);
    platform.messageBoxes.queueAnswer(MessageAnswer::No);
    bool ran = false;
    Driven driven(logic, [&](HWND d) {
        ran = true;
        wchar_t caption[64] = {};
        GetWindowTextW(d, caption, 64);
        EXPECT_EQ(Win32Text::toCp1252(caption), "[sendgame_head]");
        EXPECT_EQ(textOf(d, SendSender), "\xE5sa@example.org");
        EXPECT_EQ(textOf(d, SendRecipientGroup), "[sendgame_recipient]");
        SetDlgItemTextW(d, SendRecipient, L"bo@example.org");
        pauseForPicture();
        click(d, Ok);
        EXPECT_EQ(textOf(d, SendRecipient), "");
        EXPECT_EQ(textOf(d, SendSender), "\xE5sa@example.org");
        SetWindowPos(d, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // WM_MOVE
        click(d, Ok);                                                       // answered No: the dialog ends
    });
    host.runModal(SendGame, 0, driven);
    // The checks inside the lambda count for nothing if it was not called, so this proves that the
    // dialog opened and the driver ran.
    EXPECT_TRUE(ran);
    ASSERT_EQ(platform.browser.urls.size(), 2u);
    EXPECT_NE(platform.browser.urls[0].find("&from=%E5sa@example.org&to=bo@example.org"), std::string::npos);
    EXPECT_NE(platform.messageBoxes.shown.at(0).owner, 0u);
    EXPECT_GT(presents, 0);
}

TEST_F(Win32Dialogs, InfoTextIsBlackOnWhite) {
    ASSERT_NE(module, nullptr);
    Win32DialogHost host(module);
    state.infoHead = "Rubrik";
    state.infoBody = "Rad ett\nrad tv\xE5";
    InfoTextDialog logic(state, keys, present);
    Driven driven(logic, [&](HWND d) {
        // An edit control breaks lines only at CR LF, so the body's bare \n has to arrive as \r\n.
        EXPECT_EQ(textOf(d, InfoBody), "Rad ett\r\nrad tv\xE5");
        // The handler sets its colours on whatever DC the message carries, so a memory DC is
        // enough to read them back without painting. A read-only edit asks through
        // WM_CTLCOLORSTATIC, not WM_CTLCOLOREDIT.
        HDC dc = CreateCompatibleDC(nullptr);
        LRESULT brush = SendMessageW(d, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(GetDlgItem(d, InfoBody)));
        EXPECT_EQ(HGDIOBJ(brush), GetStockObject(LTGRAY_BRUSH));
        EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
        EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
        DeleteDC(dc);
        pauseForPicture();
        click(d, Ok);
    });
    host.runModal(InfoText, 0, driven);
    // Running the dialog uses up the pending text: the heading set above is gone afterwards.
    EXPECT_FALSE(state.infoHead.has_value());
}

TEST_F(Win32Dialogs, LoginFocusAndRefusal) {
    ASSERT_NE(module, nullptr);
    Win32DialogHost host(module);
    setAccountText(account.userName, "anna@example.org");
    int32_t best = 12;
    LoginDialog::Shell shell;
    shell.bestRecord = [&] { return best; };
    shell.clearCounters = [&] { best = 0; };
    shell.totalPlayTime = [] { return 0u; };
    shell.tampered = [] { return false; };
    shell.storeLastLogin = [](const char*) {};
    shell.pause = [](uint32_t) {};
    LoginDialog logic(account, state, report, links, settings, shell, keys, present);
    // The reply "2" ends up as account.status 2, a refusal: the dialog stays open, Ok turns into
    // the "again" button, and Cancel is needed to leave.
    http.reply = "2";
    Driven driven(logic, [&](HWND d) {
        // The account already has a user name, so the focus starts in the password field.
        EXPECT_EQ(GetFocus(), GetDlgItem(d, LoginPassword));
        wchar_t caption[64] = {};
        GetWindowTextW(d, caption, 64);
        EXPECT_EQ(Win32Text::toCp1252(caption), "[reg_head_begin]12[reg_head_end]");
        SetDlgItemTextW(d, LoginPassword, L"pw");
        pauseForPicture();
        click(d, Ok);
        EXPECT_EQ(textOf(d, Ok), "[reg_again_btn]");
        click(d, Cancel);
    });
    host.runModal(dialogs::Login, 0, driven);
    EXPECT_EQ(account.status, 2);
    EXPECT_EQ(platform.browser.urls, (std::vector<std::string>{"http://www.kelvaros.example"}));
}

// What a control needs around its text: a push button's 3-D edge and focus frame, a
// group box's indent of its caption. Device pixels at 96 dpi.
constexpr int ButtonMargin = 4;
constexpr int GroupMargin = 10;

// The texts of `parent`'s child controls that do not fit them, as "text (why)". Push
// buttons and group boxes show one line (a multi-line button wraps onto its height),
// static texts and read-only edits without a scroll bar wrap onto their height; each is
// measured in the font the control draws with.
std::vector<std::string> textsThatDoNotFit(HWND parent) {
    std::vector<std::string> misfits;
    auto visit = [&](HWND control) {
        wchar_t className[32] = {};
        GetClassNameW(control, className, 32);
        wchar_t text[1024] = {};
        GetWindowTextW(control, text, 1024);
        if (text[0] == 0) return;
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        RECT client{};
        GetClientRect(control, &client);
        int margin = 0;
        bool wraps = false;
        if (lstrcmpiW(className, L"Button") == 0) {
            // The button type is a number in the low bits, not a set of flags, so it is masked out
            // and compared. BS_MULTILINE is a separate bit and can be tested alone.
            const bool group = (style & BS_TYPEMASK) == BS_GROUPBOX;
            margin = group ? GroupMargin : ButtonMargin;
            wraps = !group && (style & BS_MULTILINE);
        } else if (lstrcmpiW(className, L"Static") == 0) {
            wraps = true;
        } else if (lstrcmpiW(className, L"Edit") == 0) {
            // Typed values and scrolling texts are not laid out to fit.
            if (!(style & ES_MULTILINE) || !(style & ES_READONLY) || (style & WS_VSCROLL)) return;
            wraps = true;
            margin = 2;
        } else {
            return;
        }
        HDC dc = GetDC(control);
        HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        // The margin counts on both sides: a push button 135 wide leaves 135 - 2 * 4 = 127 for its
        // text.
        const int width = client.right - 2 * margin;
        RECT needed{0, 0, width, 0};
        // DT_CALCRECT draws nothing and only resizes the rectangle. Wrapped text grows downwards,
        // but a single word wider than the control still widens it, so both dimensions are
        // compared below. DT_NOPREFIX measures an ampersand as a character.
        DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
        // The control's font must be out of the DC before the DC is released.
        SelectObject(dc, before);
        ReleaseDC(control, dc);
        // Wrapping controls with a margin lose 2 pixels of height, so a multi-line button 49 high
        // has 47 for its lines. Statics and single-line controls use the full height.
        const int height = wraps ? client.bottom - (margin ? 2 : 0) : client.bottom;
        if (needed.right > width || needed.bottom > height)
            misfits.push_back(Win32Text::toCp1252(text) + " (" + std::to_string(needed.right) + " x " +
                              std::to_string(needed.bottom) + " in " + std::to_string(width) + " x " +
                              std::to_string(height) + ")");
    };
    // Visits direct children only; controls nested deeper are not measured.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) visit(child);
    return misfits;
}

struct Language {
    int id;
    const char* name;
};
constexpr Language Languages[] = {
    {LanguageSwedish, "Swedish"}, {LanguageDanish, "Danish"}, {LanguageNorwegian, "Norwegian"}};

TEST(TextFit, ButtonCaptionsFitTheirButtonsAtEveryScale) {
    // The program's column: 135 wide, 38 and 49 high, the second one multi-line.
    struct Bar {
        const char* key;
        int height;
        NativeButtons::Lines lines;
    };
    const Bar bar[] = {{"[bgrp_clientwww]", 38, NativeButtons::Lines::Single},
                       {"[bgrp_send]", 49, NativeButtons::Lines::Multi}};
    for (const Language& language : Languages) {
        StringTable table;
        table.load(builtInTable(language.id));
        for (int scale : {1, 2, 3}) {
            // The parent is not made visible; it only has to own the buttons, and 200 by 200 times
            // the scale holds the largest of them.
            HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200 * scale, 200 * scale,
                                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(parent, nullptr);
            Win32NativeButtons natives;
            for (const Bar& b : bar) {
                const WindowId button = natives.createButton(reinterpret_cast<WindowId>(parent),
                                                             table.find(b.key), 0, 0, 135, b.height, b.lines);
                ASSERT_NE(button, 0u);
                // Created at scale 1, then enlarged together with its text: at scale 3 the second
                // button is 405 by 147.
                natives.moveButton(button, 0, 0, 135 * scale, b.height * scale);
                natives.setTextScale(button, scale);
            }
            // Comparing with an empty list, instead of testing empty(), makes a failure print each
            // text with its measured and available size.
            EXPECT_EQ(textsThatDoNotFit(parent), std::vector<std::string>{})
                << language.name << " at " << scale;
            // Destroys the child buttons too, so the next round measures only its own captions.
            DestroyWindow(parent);
        }
    }
}

TEST_F(Win32Dialogs, DialogTextsFitTheirControlsInEveryLanguage) {
    ASSERT_NE(module, nullptr);
    Win32DialogHost host(module);
    for (const Language& language : Languages) {
        StringTable table;
        table.load(builtInTable(language.id));
        auto lookup = [&table](const char* key) { return table.find(key); };
        auto measure = [&](const char* dialog) {
            // `dialog` is copied because measure's parameter is gone by the time the driver calls
            // this lambda. The references it holds are to locals that outlast runModal.
            return [&, dialog](HWND d) {
                EXPECT_EQ(textsThatDoNotFit(d), std::vector<std::string>{})
                    << dialog << " in " << language.name;
                click(d, Cancel);
            };
        };
        SendGameDialog send(account, links, lookup, present);
        Driven sendDriven(send, measure("send-game"));
        host.runModal(SendGame, 0, sendDriven);

        LoginDialog::Shell shell;
        shell.bestRecord = [] { return 1234; };
        shell.totalPlayTime = [] { return 0u; };
        shell.tampered = [] { return false; };
        LoginDialog login(account, state, report, links, settings, shell, lookup, present);
        Driven loginDriven(login, measure("login"));
        host.runModal(dialogs::Login, 0, loginDriven);

        // The state is shared by the whole loop, so the pending record is set again for each
        // language before the query opens.
        state.recordPending = true;
        RecordQueryDialog query(state, lookup, present);
        // This dialog is closed with No instead of Cancel, so it cannot use measure.
        Driven queryDriven(query, [&](HWND d) {
            EXPECT_EQ(textsThatDoNotFit(d), std::vector<std::string>{})
                << "record query in " << language.name;
            click(d, dialogs::No);
        });
        host.runModal(dialogs::RecordQuery, 0, queryDriven);
    }
}

}  // namespace

// InitGoogleTest removes its own flags from argv first, so argv[1] is the program file even when
// test options are given.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) programPath = Win32Text::toWide(argv[1]);
    return RUN_ALL_TESTS();
}
