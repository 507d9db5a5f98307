/*
 * Answers screen readers' questions about the game window and tells them when the answers change.
 * The frame stores the screen's texts and raises WinEvents; a reader reacts by calling the
 * accessible object, which reads those same texts back from the frame. New values must therefore
 * be stored before their event is raised. The object is counted and may outlive the window, so the
 * frame cuts its link to the object before dropping its own reference. Whether the screen has an
 * entry decides which children exist and which text serves as the name.
 */
#include "platform/win32/Win32AccessibleFrame.h"

#include <oleacc.h>

#include "platform/win32/Win32AccessibleObject.h"
#include "platform/win32/Win32Text.h"

// COM interfaces have no virtual destructor: objects delete themselves in Release,
// never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The client area's accessible object. It reads the frame's current values on every
// call; once the window is gone (the frame detached) it answers that it is
// disconnected, as objects of a destroyed window do.
class Win32Accessible final : public Win32AccessibleObject<Win32Accessible> {
public:
    explicit Win32Accessible(Win32AccessibleFrame* frame) : frame(frame) {}
    // From here on, calls that need the frame answer RPC_E_DISCONNECTED instead of following a
    // pointer to a frame that may be gone.
    void disconnect() { frame = nullptr; }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!frame) return RPC_E_DISCONNECTED;
        return AccessibleObjectFromWindow(frame->window(), DWORD(OBJID_WINDOW), IID_IDispatch,
                                          reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        if (!frame) return RPC_E_DISCONNECTED;
        *count = frame->hasEntry() ? 2 : 0;
        return S_OK;
    }
    // The children are simple elements: there is no object to hand out.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!frame) return RPC_E_DISCONNECTED;
        // CHILDID_SELF is 0 and fails here like an unknown id, since the object is not its own
        // child. S_FALSE with a null pointer tells the caller that the child exists but is served
        // by this object.
        return which(child) > 0 ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        // A result of which() that is not negative also proves that the frame is still attached,
        // so the cases may use it unchecked. The same holds for the other methods that go through
        // which().
        switch (which(child)) {
        case CHILDID_SELF:
            // With an entry, the focused object has to be introduced by its instruction, so the
            // description takes the place of the screen's name.
            return text(frame->hasEntry() ? frame->descriptionText() : frame->nameText(), out);
        case Win32AccessibleFrame::QuestionChild:
            return text(frame->descriptionText(), out);
        case Win32AccessibleFrame::AnswerChild:
            return text(frame->answerText(), out);
        default:
            return failure(out);
        }
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        switch (which(child)) {
        case CHILDID_SELF:
        case Win32AccessibleFrame::QuestionChild:
            return text(frame->questionText(), out);
        case Win32AccessibleFrame::AnswerChild:
            // The answer word is already the child's name; giving it as a value too would have it
            // read twice.
            return none(out);
        default:
            return failure(out);
        }
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        switch (which(child)) {
        case CHILDID_SELF:
            // With an entry this text already serves as the name, so it is not offered a second
            // time.
            return frame->hasEntry() ? none(out) : text(frame->descriptionText(), out);
        case Win32AccessibleFrame::QuestionChild:
        case Win32AccessibleFrame::AnswerChild:
            return none(out);
        default:
            return failure(out);
        }
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        const LONG id = which(child);
        // which() gives -1 both for an unknown child and for a lost window; the frame pointer
        // tells the two apart. The variant stays empty in either case.
        if (id < 0) return frame ? E_INVALIDARG : RPC_E_DISCONNECTED;
        role->vt = VT_I4;
        const bool entrySelf = id == CHILDID_SELF && frame->hasEntry();
        role->lVal = entrySelf                                   ? ROLE_SYSTEM_TEXT
                     : id == CHILDID_SELF                        ? ROLE_SYSTEM_CLIENT
                     : id == Win32AccessibleFrame::QuestionChild ? ROLE_SYSTEM_TEXT
                                                                 : ROLE_SYSTEM_STATICTEXT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        const LONG id = which(child);
        if (id < 0) return frame ? E_INVALIDARG : RPC_E_DISCONNECTED;
        // The system knows focus only for the whole window, so the object and its question child
        // both derive their focused state from it.
        const bool focused = GetFocus() == frame->window();
        LONG bits = 0;
        if (id == CHILDID_SELF) {
            bits = STATE_SYSTEM_FOCUSABLE | (focused ? STATE_SYSTEM_FOCUSED : 0);
        } else if (id == Win32AccessibleFrame::QuestionChild) {
            bits = STATE_SYSTEM_FOCUSABLE | (focused ? STATE_SYSTEM_FOCUSED : 0);
        } else {
            bits = STATE_SYSTEM_READONLY;
        }
        state->vt = VT_I4;
        state->lVal = bits;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* out) override { return none(out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* out) override { return none(out); }
    // With the keyboard in the window, the question entry has it on the question screen.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        if (!frame) return RPC_E_DISCONNECTED;
        // Without the keyboard in this window the variant stays VT_EMPTY, which together with S_OK
        // means that nothing here has the focus.
        if (GetFocus() == frame->window()) {
            child->vt = VT_I4;
            child->lVal = frame->hasEntry() ? Win32AccessibleFrame::QuestionChild : CHILDID_SELF;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        if (!children) return E_POINTER;
        VariantInit(children);
        // An empty variant with S_OK means that nothing is selected.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* out) override { return none(out); }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    // Every part covers the client area: the game draws them all in one picture.
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height,
                                          VARIANT child) override {
        if (!x || !y || !width || !height) return E_POINTER;
        if (which(child) < 0) return frame ? E_INVALIDARG : RPC_E_DISCONNECTED;
        // GetClientRect gives a rectangle starting at 0,0, so only the size comes from it and the
        // position needs ClientToScreen. A 640 by 480 client area whose corner is at 100,150 on
        // the screen is reported as 100, 150, 640, 480.
        RECT client{};
        GetClientRect(frame->window(), &client);
        POINT origin{0, 0};
        ClientToScreen(frame->window(), &origin);
        *x = origin.x;
        *y = origin.y;
        *width = client.right - client.left;
        *height = client.bottom - client.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        // Navigation is not offered: the result is emptied so that the caller does not read a
        // stale variant.
        if (end) VariantInit(end);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        if (!frame) return RPC_E_DISCONNECTED;
        POINT point{x, y};
        // The caller passes screen coordinates, while the rectangle below is in client
        // coordinates.
        ScreenToClient(frame->window(), &point);
        RECT client{};
        GetClientRect(frame->window(), &client);
        // The right and bottom edges lie outside: in a client area 640 wide, x = 639 hits and x =
        // 640 does not.
        if (!PtInRect(&client, point)) return S_FALSE;
        child->vt = VT_I4;
        // The parts share one rectangle, so a point cannot tell them apart and the hit goes to the
        // object itself.
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    friend class Win32AccessibleObject<Win32Accessible>;  // Release deletes
    // Private, so that outside code cannot delete the object while a reader still holds a
    // reference.
    ~Win32Accessible() = default;

    // The child a request is for: CHILDID_SELF, a child id, or -1 for one that does
    // not exist (or any, once disconnected).
    LONG which(const VARIANT& child) const {
        // Only a plain VT_I4 id is understood; any other variant type counts as a child that does
        // not exist.
        if (!frame || child.vt != VT_I4) return -1;
        const LONG id = child.lVal;
        if (id == CHILDID_SELF) return id;
        // The children exist only together with the entry. A reader that kept id 1 or 2 from the
        // question screen gets -1 once the entry has gone.
        if (frame->hasEntry() &&
            (id == Win32AccessibleFrame::QuestionChild || id == Win32AccessibleFrame::AnswerChild))
            return id;
        return -1;
    }
    // Answers for a negative result of which(), clearing the output so that the caller has no
    // stale string to free.
    HRESULT failure(BSTR* out) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        return frame ? E_INVALIDARG : RPC_E_DISCONNECTED;
    }
    // S_FALSE is a success code: the element exists but lacks this property, unlike the errors
    // from failure().
    static HRESULT none(BSTR* out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return S_FALSE;
    }
    static HRESULT text(const std::wstring& value, BSTR* out) {
        if (!out) return E_POINTER;
        *out = SysAllocStringLen(value.data(), UINT(value.size()));
        // An empty text still yields an allocated, empty string, so null can only mean that memory
        // ran out. The caller owns the string and frees it.
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Not owned; null once disconnected.
    Win32AccessibleFrame* frame;
};

#pragma GCC diagnostic pop

const IID Win32AccessibleFrame::AccessibleId = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

namespace {

// Written out for the same reason as AccessibleId.
const CLSID PropertyServicesClass = {
    0xB5F8350B, 0x0548, 0x48B1, {0xA6, 0xEE, 0x88, 0xBD, 0x00, 0xB4, 0xA5, 0xE7}};
const IID PropertyServicesId = {0x6E26E776, 0x04F0, 0x495D, {0x80, 0xE4, 0x33, 0x30, 0x35, 0x2E, 0x31, 0x69}};
// UI Automation's LiveSetting property and its value Polite.
const GUID LiveSettingProperty = {
    0xC12BCD8E, 0x2A8E, 0x4950, {0x8A, 0xE7, 0x36, 0x25, 0x11, 0x1D, 0x58, 0xEB}};
constexpr LONG LivePolite = 1;

}  // namespace

Win32AccessibleFrame::~Win32AccessibleFrame() {
    // Detaching releases the COM pointers, which has to happen before COM is shut down for the
    // thread.
    attach(nullptr);
    if (comStarted) CoUninitialize();
}

void Win32AccessibleFrame::attach(HWND window) {
    // Attaching the same window again keeps everything. This block needs the old handle to remove
    // the property, so it runs before the handle is replaced.
    if (annotations && window != windowHandle) {
        annotations->ClearHwndProps(windowHandle, DWORD(OBJID_CLIENT), AnswerChild, &LiveSettingProperty, 1);
        annotations->Release();
        annotations = nullptr;
    }
    if (object && window != windowHandle) {
        // Screen readers may still hold the old window's object.
        object->disconnect();
        // Drops only the frame's own reference; the object lives on until the last reader releases
        // it.
        object->Release();
        object = nullptr;
    }
    windowHandle = window;
}

bool Win32AccessibleFrame::answerGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Only the low 32 bits are compared, because the object id is a negative 32-bit number that
    // may arrive in a 64-bit lParam with or without sign extension.
    if (!windowHandle || static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return false;
    if (!object) {
        // The object is handed over through COM marshalling.
        const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE, meaning COM was already started on this thread, is a success too and calls for
        // CoUninitialize. A failure such as RPC_E_CHANGED_MODE does not.
        comStarted = comStarted || SUCCEEDED(started);
        object = new Win32Accessible(this);
        markAnswerLive();
    }
    result = LresultFromObject(AccessibleId, wParam, static_cast<IAccessible*>(object));
    // The LRESULT carries either the marshalled reference or an error code, so it is tested as an
    // HRESULT. On false the caller must not use it as the answer.
    return SUCCEEDED(HRESULT(result));
}

void Win32AccessibleFrame::markAnswerLive() {
    // Live marking is optional: without the service the object still answers, and the null pointer
    // tells attach() that there is nothing to clear.
    if (FAILED(CoCreateInstance(PropertyServicesClass, nullptr, CLSCTX_INPROC_SERVER, PropertyServicesId,
                                reinterpret_cast<void**>(&annotations)))) {
        annotations = nullptr;
        return;
    }
    VARIANT polite;
    VariantInit(&polite);
    polite.vt = VT_I4;
    polite.lVal = LivePolite;
    if (FAILED(annotations->SetHwndProp(windowHandle, DWORD(OBJID_CLIENT), AnswerChild, LiveSettingProperty,
                                        polite))) {
        // The pointer is kept only when the property was really set, so that attach() clears just
        // what was put there.
        annotations->Release();
        annotations = nullptr;
    }
}

void Win32AccessibleFrame::notify(DWORD event, LONG child) const {
    // Before a window is attached, and after it is gone, changes are stored without an event.
    if (windowHandle) NotifyWinEvent(event, windowHandle, OBJID_CLIENT, child);
}

void Win32AccessibleFrame::describeScreen(const char* newName, const char* newDescription, Entry newEntry) {
    std::wstring nameWide = Win32Text::toWide(newName);
    std::wstring descriptionWide = Win32Text::toWide(newDescription);
    // The comparisons must precede the swaps below, after which the local strings hold the old
    // texts.
    const bool nameChanged = nameWide != name;
    const bool descriptionChanged = descriptionWide != description;
    const bool firstText = description.empty() && !descriptionWide.empty();
    const bool entryNow = newEntry == Entry::Present;
    const bool entryChanged = entryNow != entry;
    name.swap(nameWide);
    description.swap(descriptionWide);
    entry = entryNow;
    // When what the focused client area is changes (its first text, the entry coming or
    // going), one focus event presents it; change events as well would say it twice.
    const bool focusMoves = windowHandle && GetFocus() == windowHandle && (firstText || entryChanged);
    // The children's coming or going is reported even when the focus event follows, since that
    // event says nothing about them. An entry that appears in the focused window raises show for 1
    // and 2, reorder, then focus, and the method ends there.
    if (entryChanged) {
        const DWORD event = entry ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE;
        notify(event, QuestionChild);
        notify(event, AnswerChild);
        notify(EVENT_OBJECT_REORDER, CHILDID_SELF);
    }
    if (focusMoves) {
        notify(EVENT_OBJECT_FOCUS, CHILDID_SELF);
        return;
    }
    // On the question screen the client area is the entry, named by the instruction.
    if (nameChanged && !entry) notify(EVENT_OBJECT_NAMECHANGE, CHILDID_SELF);
    // With an entry, a new instruction renames both the object and the question child; otherwise
    // it changes only the object's description. A call that repeats the current screen raises no
    // events.
    if (descriptionChanged) {
        notify(entry ? EVENT_OBJECT_NAMECHANGE : EVENT_OBJECT_DESCRIPTIONCHANGE, CHILDID_SELF);
        if (entry) notify(EVENT_OBJECT_NAMECHANGE, QuestionChild);
    }
}

void Win32AccessibleFrame::setQuestion(const char* text) {
    // There is no comparison with the old text: asking the same question again raises the events
    // again.
    question = Win32Text::toWide(text);
    notify(EVENT_OBJECT_VALUECHANGE, CHILDID_SELF);
    if (entry) notify(EVENT_OBJECT_VALUECHANGE, QuestionChild);
}

void Win32AccessibleFrame::announceAnswer(const char* word) {
    answer = Win32Text::toWide(word);
    // The name change refreshes readers that cache the child's name; the live region event after
    // it is what asks them to speak the word.
    notify(EVENT_OBJECT_NAMECHANGE, AnswerChild);
    notify(EVENT_OBJECT_LIVEREGIONCHANGED, AnswerChild);
}

void Win32AccessibleFrame::clearAnswer() {
    answer.clear();
    // No live region event here: the name is emptied without asking readers to announce it.
    notify(EVENT_OBJECT_NAMECHANGE, AnswerChild);
}
