#pragma once
#include <cstdint>

#include "platform/FrameView.h"

typedef struct _GdkWindow GdkWindow;
typedef struct _XDisplay Display;
struct _XImage;

// Puts the frame straight onto the X window that shows it, through a shared-memory
// image (MIT-SHM): a copy of the changed areas into the segment and one request per
// area, instead of GTK's paint cycle. A frame that follows the one put last at the
// same place travels only as its changed areas; an unchanged one not at all. The server
// reports when it has read the segment (a completion event, taken from GDK's event
// stream while the window's messages are pumped), so a put waits for the server only
// when the previous one is still unread: no round trip per frame.
// Works only where it can be exact: an X11 display that shares memory with this
// process, a 24-bit xRGB visual in this machine's byte order, no window scaling;
// everywhere else put() says false and the caller paints through GTK.
class X11FramePresenter {
public:
    X11FramePresenter() = default;
    X11FramePresenter(const X11FramePresenter&) = delete;
    X11FramePresenter& operator=(const X11FramePresenter&) = delete;
    ~X11FramePresenter();

    // Shows the frame with its top-left corner at (x, y) of `window`, which must be
    // realized. The content serial of the last put at the same place means the same
    // pixels, and nothing is done; the next serial means that only the view's changed
    // areas differ, and only they are put. Any other serial puts the whole frame. False
    // when this window cannot be served.
    bool put(GdkWindow* window, const FrameView& frame, int32_t x, int32_t y);
    // The next put() puts even an unchanged frame.
    void forget() { havePut = false; }
    // False once put() has found that this display cannot be served; then it stays so.
    bool usable() const { return !failed; }
    // Called with every X event GDK reads (an event filter); true when it was the
    // completion of one of our puts, which nobody else wants.
    bool takeEvent(const void* xevent);

private:
    bool prepare(GdkWindow* native, int32_t width, int32_t height);
    void release();
    // Returns once the server has read the segment for every put so far.
    void waitUntilRead();
    void putArea(const FrameView& frame, const FrameView::Area& area, int32_t x, int32_t y);

    Display* display = nullptr;
    unsigned long drawable = 0;
    void* gc = nullptr;
    _XImage* image = nullptr;
    void* segment = nullptr;  // the XShmSegmentInfo
    bool attached = false;
    bool failed = false;
    bool havePut = false;
    int32_t lastX = 0;
    int32_t lastY = 0;
    uint32_t lastSerial = 0;
    // The event type of a completed put, and the X request number of the last put; a
    // completion that carries a number not below it means the segment is free.
    int completionType = -1;
    unsigned long lastPutRequest = 0;
    bool unread = false;
    bool filtering = false;
};
