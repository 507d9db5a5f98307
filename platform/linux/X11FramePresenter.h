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
// same place and size travels only as its changed areas; an unchanged one not at all.
// At a whole multiple (full screen) each frame pixel goes as a block of that many
// pixels across and down, copied so into the segment.
//
// The segment holds Slots slots of one frame's pixels each, used in turn, so a slot is
// written again only Slots slots after the server was asked to read it. A frame starts
// a slot; its areas are packed from there, each as an image of its own width, and an
// area that does not fit what is left of the slot goes on in the next one in bands of
// rows (a whole frame at a multiple takes several slots). The server says when it has
// read (a completion event, taken from GDK's event stream), asked for only with the
// last put from the last slot: it handles requests in order, so one completion stands
// for every put before it, and the program is woken for it once in Slots slots. A put
// waits for the server (one round trip) only when the slot's last read is still
// unconfirmed.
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
    // realized, each frame pixel a scale x scale block. The content serial of the last
    // put at the same place and scale means the same pixels, and nothing is done; the
    // next serial means that only the view's changed areas differ, and only they are
    // put. Any other serial puts the whole frame. False when this window cannot be
    // served, or not at this scale (not even one row of the frame fits a slot).
    bool put(GdkWindow* window, const FrameView& frame, int32_t x, int32_t y, int32_t scale = 1);
    // The pixels put since the presenter was made, for tests and measurements.
    uint64_t pixelsPut() const { return totalPixels; }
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
    // Copies one area (inside the frame) into the slots from the cursor on, scaled, and
    // puts it from there, in bands of rows where it does not fit the slot.
    void putArea(const FrameView& frame, const FrameView::Area& area, int32_t x, int32_t y, int32_t scale);
    // Moves the cursor to the start of the next slot, once the server has read it.
    void nextSlot();
    // Sends the put held back, asking for a completion when it is the last one from the
    // last slot (`leavingSlot`: the next put, if any, comes from another slot).
    void sendHeld(bool leavingSlot);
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
    // Where the next area goes: a slot and the pixels of it already used. Slots are
    // taken in turn; `slotsTaken` counts them.
    int cursorSlot = 0;
    size_t cursorOffset = 0;
    uint32_t slotsTaken = 0;
    // The latest put is held back until it is known whether it is the last one from its
    // slot, which decides whether it asks for the completion.
    struct HeldPut {
        int slot = 0;
        int32_t width = 0;
        int32_t height = 0;
        size_t offset = 0;
        int32_t x = 0;
        int32_t y = 0;
    };
    HeldPut held;
    bool holding = false;
    int32_t lastScale = 1;
    uint64_t totalPixels = 0;
    bool filtering = false;
    GdkWindow* readyWindow = nullptr;
    GdkWindow* placedWindow = nullptr;
    GdkWindow* placedNative = nullptr;
    int32_t placedX = 0;
    int32_t placedY = 0;
};
