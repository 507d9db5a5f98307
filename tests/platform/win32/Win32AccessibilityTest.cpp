// The main window as Windows screen readers read it: the client area's accessible
// object through the accessibility API, on a real window under wine.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleacc.h>

#include <memory>
#include <string>

#include "app/SystemContext.h"
#include "platform/InputEvents.h"
#include "platform/Services.h"
#include "platform/win32/Win32AccessibleFrame.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32NativeButtons.h"

namespace {

// IAccessible methods take the child as a VARIANT. A VT_I4 of CHILDID_SELF (0) asks about the
// object itself, and other numbers ask about one of its children.
VARIANT childId(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// A BSTR-returning call as a string; "<S_FALSE>" or "<failed>" when there is no text.
template <typename Call>
std::wstring textOf(Call call) {
    BSTR text = nullptr;
    const HRESULT result = call(&text);
    // S_FALSE is a success code, so a SUCCEEDED test would not tell "no such text" from a real
    // string. Comparing with S_OK keeps the two apart.
    if (result != S_OK) return result == S_FALSE ? L"<S_FALSE>" : L"<failed>";
    // The length comes from the BSTR's own prefix. A null BSTR counts as length 0, so S_OK with a
    // null pointer reads as an empty string.
    std::wstring out(text, SysStringLen(text));
    SysFreeString(text);
    return out;
}

class Win32AccessibilityTest : public ::testing::Test {
protected:
    InputEvents input;
    void SetUp() override {
        // Kept whole so that TearDown can put it back. The replaced pointers refer to members of
        // this fixture, which are gone once the test ends.
        previous = services();
        services().buttons = &buttons;
        services().sound = nullptr;
        services().input = &input;
        context = std::make_unique<SystemContext>();
        window = std::make_unique<Win32MainWindow>(context->frameImage, input,
                                                   GetModuleHandleW(nullptr), "Fr\xE5ga Pellvik");
        window->setAccessibleFrame(&accessible);
        window->setFrameSize(400, 320);
        window->create();
        // A fatal failure here makes googletest skip the test body but still run TearDown, which
        // therefore has to cope with a half-built fixture.
        ASSERT_NE(window->handle(), nullptr);
    }
    void TearDown() override {
        // Null when the test did not get as far as readWindow(). The window goes before the
        // context because it was built on the context's frameImage.
        if (object) object->Release();
        window.reset();
        context.reset();
        services() = previous;
    }

    // Fetches the object into the `object` member with a reference that TearDown releases. Call it
    // once per test, since a second call would overwrite that reference. Its ASSERTs leave only
    // this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void readWindow() {
        ASSERT_EQ(S_OK, AccessibleObjectFromWindow(window->handle(), DWORD(OBJID_CLIENT),
                                                   Win32AccessibleFrame::AccessibleId,
                                                   reinterpret_cast<void**>(&object)));
        ASSERT_NE(nullptr, object);
    }
    std::wstring name(LONG child) {
        return textOf([&](BSTR* out) { return object->get_accName(childId(child), out); });
    }
    std::wstring value(LONG child) {
        return textOf([&](BSTR* out) { return object->get_accValue(childId(child), out); });
    }
    std::wstring description(LONG child) {
        return textOf([&](BSTR* out) { return object->get_accDescription(childId(child), out); });
    }
    // A role may come back as a number or a string; anything but a number reads as -1, which
    // matches no ROLE_SYSTEM constant.
    LONG role(LONG child) {
        VARIANT v;
        VariantInit(&v);
        EXPECT_EQ(S_OK, object->get_accRole(childId(child), &v));
        return v.vt == VT_I4 ? v.lVal : -1;
    }
    // Starts at -1 so that a call that leaves the count alone cannot pass for "no children".
    long childCount() {
        long count = -1;
        EXPECT_EQ(S_OK, object->get_accChildCount(&count));
        return count;
    }

    Services previous;
    Win32NativeButtons buttons;
    Win32AccessibleFrame accessible;
    std::unique_ptr<SystemContext> context;
    std::unique_ptr<Win32MainWindow> window;
    IAccessible* object = nullptr;
};

TEST_F(Win32AccessibilityTest, TheClientAreaReadsTheScreenTheQuestionAndTheAnswerInUtf16) {
    accessible.describeScreen("Fr\xE5ga Pellvik", "Skriv in din fr\xE5ga", AccessibleFrame::Entry::Present);
    accessible.setQuestion("\xE5r det s\xF8tt?");
    accessible.announceAnswer("Nej");
    EXPECT_FALSE(accessible.objectMade()) << "built before anything asked";

    ASSERT_NO_FATAL_FAILURE(readWindow());
    EXPECT_TRUE(accessible.objectMade());
    // On the question screen the client area is the entry, named by the instruction, so
    // that the focus the system reports on the window is the entry's; the instruction is
    // not its description as well.
    EXPECT_EQ(L"Skriv in din fr\u00E5ga", name(CHILDID_SELF));
    EXPECT_EQ(L"<S_FALSE>", description(CHILDID_SELF));
    EXPECT_EQ(L"\u00E5r det s\u00F8tt?", value(CHILDID_SELF));
    EXPECT_EQ(ROLE_SYSTEM_TEXT, role(CHILDID_SELF));
    ASSERT_EQ(2, childCount());
    EXPECT_EQ(ROLE_SYSTEM_TEXT, role(Win32AccessibleFrame::QuestionChild));
    EXPECT_EQ(L"\u00E5r det s\u00F8tt?", value(Win32AccessibleFrame::QuestionChild));
    EXPECT_EQ(L"Skriv in din fr\u00E5ga", name(Win32AccessibleFrame::QuestionChild));
    EXPECT_EQ(L"Nej", name(Win32AccessibleFrame::AnswerChild));

    // Later values reach the object already handed out.
    accessible.clearAnswer();
    accessible.setQuestion("ja");
    EXPECT_EQ(L"", name(Win32AccessibleFrame::AnswerChild));
    EXPECT_EQ(L"ja", value(CHILDID_SELF));
    accessible.describeScreen("Fr\xE5ga Pellvik", "OBS!", AccessibleFrame::Entry::Absent);
    // Without an entry there are no children, so the answer's id, valid a moment ago, is now an
    // error and not an empty name.
    EXPECT_EQ(0, childCount());
    EXPECT_EQ(L"<failed>", name(Win32AccessibleFrame::AnswerChild));
    EXPECT_EQ(L"OBS!", description(CHILDID_SELF));
    EXPECT_EQ(L"Fr\u00E5ga Pellvik", name(CHILDID_SELF));
    EXPECT_EQ(ROLE_SYSTEM_CLIENT, role(CHILDID_SELF));
}

TEST_F(Win32AccessibilityTest, AnObjectKeptPastItsWindowAnswersDisconnected) {
    accessible.describeScreen("Fr\xE5ga Pellvik", "", AccessibleFrame::Entry::Absent);
    ASSERT_NO_FATAL_FAILURE(readWindow());
    // The test's own reference keeps the object alive after the window is destroyed, so the calls
    // below still reach it and must report the lost window.
    window.reset();
    BSTR text = nullptr;
    EXPECT_EQ(RPC_E_DISCONNECTED, object->get_accName(childId(CHILDID_SELF), &text));
    EXPECT_EQ(nullptr, text);
    long count = 0;
    EXPECT_EQ(RPC_E_DISCONNECTED, object->get_accChildCount(&count));
}

}  // namespace
