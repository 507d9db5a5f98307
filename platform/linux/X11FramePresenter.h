#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/FrameView.h"

typedef struct _GdkWindow GdkWindow;
typedef struct _XDisplay Display;
struct _XImage;

// Puts the frame straight onto the X window that shows it, through a shared-memory
// image (MIT-SHM): a copy of the changed areas into the segment and one request per
// area, instead of GTK's paint cycle. A frame that follows the one put last at the
// same place travels only as its changed areas; an unchanged one not at all.
//
// The segment holds Slots frames, used in turn, so a slot is written again only Slots
// frames after the server was asked to read it. A frame's areas are packed at the start
// of its slot, each as an image of its own width. The server says when it has read (a
// completion event, taken from GDK's event stream), asked for only on every Slots-th
// frame: it handles requests in order, so one completion stands for every put before
// it, and the program is woken for it once in Slots frames. A put waits for the server
// (one round trip) only when the slot's last read is still unconfirmed.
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
    // The window given to put() may have moved inside its X window: the next put looks
    // again where it sits.
    void moved();
    // False once put() has found that this display cannot be served; then it stays so.
    bool usable() const { return !failed; }
    // Called with every X event GDK reads (an event filter); true when it was the
    // completion of one of our puts, which nobody else wants.
    bool takeEvent(const void* xevent);

private:
    bool prepare(GdkWindow* native, int32_t width, int32_t height);
    void release();
    // The server answers after the program has gone back to sleep, so every completion is
    // a wake-up of its own: sixteen slots make it one in sixteen frames. The segment is
    // 8 MB at the game's 400 x 320, of which a step that changes a small area touches
    // only that area's size at the start of each slot.
    static constexpr int Slots = 16;

    // Returns once the server has read the slot for every put from it so far.
    void waitUntilRead(int slot);
    // Copies one area (inside the frame) to `offset` pixels into the slot and puts it from
    // there; `confirm` asks for the completion event. Returns the pixels it took.
    size_t putArea(const FrameView& frame, const FrameView::Area& area, int slot, size_t offset, int32_t x,
                   int32_t y, bool confirm);
    // Remembers the window prepare() last found servable, until that window goes.
    void readyFor(GdkWindow* native);
    // Remembers where `window` sits in its X window, `native`, until moved() or either goes.
    void placedIn(GdkWindow* window, GdkWindow* native, int32_t dx, int32_t dy);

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
    // The event type of a completed put; the X request number of each slot's last put;
    // the latest request known to be read (completions and round trips tell it).
    int completionType = -1;
    unsigned long slotRequest[Slots] = {};
    bool slotUnread[Slots] = {};
    unsigned long confirmedRequest = 0;
    bool anyConfirmed = false;
    uint32_t framesPut = 0;
    bool filtering = false;
    GdkWindow* readyWindow = nullptr;
    GdkWindow* placedWindow = nullptr;
    GdkWindow* placedNative = nullptr;
    int32_t placedX = 0;
    int32_t placedY = 0;
};
