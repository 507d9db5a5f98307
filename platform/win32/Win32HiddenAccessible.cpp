/*
 * Answers a screen reader's WM_GETOBJECT request for a control with an accessible object that has
 * nothing to offer. answerGetObject creates a HiddenObject for the window, lets LresultFromObject
 * turn it into the message result and then drops its own reference. From there the reader's calls
 * arrive at the object, whose lifetime hangs on the reference count in Win32AccessibleObject. Text
 * properties go through none() and child ids through self(), so they agree on which ids are valid.
 * Only the parent and the location are asked of the system, through the stored window handle.
 */
#include "platform/win32/Win32HiddenAccessible.h"

#include <oleacc.h>

#include "platform/win32/Win32AccessibleObject.h"

// COM interfaces have no virtual destructor: the object deletes itself in Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace {

class HiddenObject final : public Win32AccessibleObject<HiddenObject> {
public:
    explicit HiddenObject(HWND control) : control(control) {}

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        // The parent of a client object is the window object of the same control, which the system
        // supplies; the caller receives a reference it must release.
        return AccessibleObjectFromWindow(control, DWORD(OBJID_WINDOW), IID_IDispatch,
                                          reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** out) override {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override { return none(child, out); }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override { return none(child, out); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override { return none(child, out); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        // Emptied before the id is checked, so a caller that gets E_INVALIDARG still holds a valid
        // VT_EMPTY variant.
        VariantInit(role);
        if (!self(child)) return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_WHITESPACE;
        return S_OK;
    }
    // Invisible to readers, though drawn: the column's filler.
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        if (!self(child)) return E_INVALIDARG;
        state->vt = VT_I4;
        state->lVal = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override { return none(child, out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        return none(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        if (!children) return E_POINTER;
        VariantInit(children);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
        return none(child, out);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height, VARIANT child) override {
        if (!x || !y || !width || !height) return E_POINTER;
        if (!self(child)) return E_INVALIDARG;
        RECT area{};
        // Screen coordinates, as accLocation requires, with a size instead of the far corner: left
        // 100 and right 180 give x 100 and width 80.
        GetWindowRect(control, &area);
        *x = area.left;
        *y = area.top;
        *width = area.right - area.left;
        *height = area.bottom - area.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end) VariantInit(end);
        return S_FALSE;
    }
    // S_FALSE with an empty variant means that nothing was hit, whatever the point.
    HRESULT STDMETHODCALLTYPE accHitTest(long, long, VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    friend class Win32AccessibleObject<HiddenObject>;  // Release deletes
    // Private, so the object can live only on the heap and end only through Release.
    ~HiddenObject() = default;

    // With no children, the object itself (VT_I4 holding 0) is the sole valid id.
    static bool self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
    // For the object itself S_FALSE says the property does not exist; child id 1 gives
    // E_INVALIDARG. The string is null in both cases, so the caller has nothing to free.
    static HRESULT none(const VARIANT& child, BSTR* out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return self(child) ? S_FALSE : E_INVALIDARG;
    }

    // Not owned: a reader's reference can keep this object alive after the window is gone.
    HWND control;
};

}  // namespace

#pragma GCC diagnostic pop

bool Win32HiddenAccessible::answerGetObject(HWND control, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Compared as 32-bit values, because on 64-bit Windows the id may come without sign extension:
    // 0xFFFFFFFC and -4 must both match.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return false;
    // The object is handed over through COM marshalling; COM stays for the thread's life.
    static const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)comStarted;
    auto* object = new HiddenObject(control);
    result = LresultFromObject(Win32AccessibleFrame::AccessibleId, wParam, static_cast<IAccessible*>(object));
    // Gives up the creator's reference, the 1 the count started with; those taken for the reader
    // keep the object alive, and without them it is deleted here.
    object->Release();
    // A failure code from LresultFromObject is negative as an HRESULT; `result` is then set but
    // must not be used as the answer.
    return SUCCEEDED(HRESULT(result));
}
