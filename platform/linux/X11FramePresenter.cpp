#include "platform/linux/X11FramePresenter.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/linux/WeakHold.h"

namespace {

bool littleEndian() {
    const uint32_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// The frame's 0xAARRGGBB words read as the visual's pixels, byte for byte.
bool visualTakesFramePixels(Display* display, GdkVisual* visual) {
    if (!visual || gdk_visual_get_depth(visual) != 24) return false;
    guint32 red = 0, green = 0, blue = 0;
    gdk_visual_get_red_pixel_details(visual, &red, nullptr, nullptr);
    gdk_visual_get_green_pixel_details(visual, &green, nullptr, nullptr);
    gdk_visual_get_blue_pixel_details(visual, &blue, nullptr, nullptr);
    if (red != 0xFF0000u || green != 0xFF00u || blue != 0xFFu) return false;
    return (ImageByteOrder(display) == LSBFirst) == littleEndian();
}

GdkFilterReturn filterCompletions(GdkXEvent* xevent, GdkEvent*, gpointer self) {
    return static_cast<X11FramePresenter*>(self)->takeEvent(xevent) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

// An area clipped to the frame: one reported past its edge must not read outside it.
FrameView::Area clipped(const FrameView::Area& area, int32_t width, int32_t height) {
    FrameView::Area inside{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width),
                           std::min(area.bottom, height)};
    if (inside.right < inside.left) inside.right = inside.left;
    if (inside.bottom < inside.top) inside.bottom = inside.top;
    return inside;
}

// Request numbers wrap: the later of two is the one a short step ahead.
bool notBefore(unsigned long request, unsigned long reference) { return long(request - reference) >= 0; }

}  // namespace

X11FramePresenter::~X11FramePresenter() {
    release();
    readyFor(nullptr);
    placedIn(nullptr, nullptr, 0, 0);
    if (filtering) gdk_window_remove_filter(nullptr, filterCompletions, this);
}

bool X11FramePresenter::takeEvent(const void* xevent) {
    const auto* event = static_cast<const XEvent*>(xevent);
    if (completionType < 0 || event->type != completionType) return false;
    const auto* done = reinterpret_cast<const XShmCompletionEvent*>(event);
    if (done->drawable != drawable) return false;
    if (!anyConfirmed || notBefore(done->serial, confirmedRequest)) {
        confirmedRequest = done->serial;
        anyConfirmed = true;
    }
    for (int slot = 0; slot < Slots; ++slot)
        if (slotUnread[slot] && notBefore(confirmedRequest, slotRequest[slot])) slotUnread[slot] = false;
    return true;
}

void X11FramePresenter::waitUntilRead(int slot) {
    if (!slotUnread[slot]) return;
    // Completions GDK has not read yet wait in Xlib's queue.
    XEvent event;
    while (slotUnread[slot] && XCheckTypedEvent(display, completionType, &event)) {
        if (!takeEvent(&event)) {
            // Another window's: left for GDK, and the queue is not searched past it.
            XPutBackEvent(display, &event);
            break;
        }
    }
    if (!slotUnread[slot]) return;
    // Still unconfirmed: one round trip, after which the server has handled every put.
    XSync(display, False);
    for (bool& unread : slotUnread) unread = false;
}

void X11FramePresenter::release() {
    auto* info = static_cast<XShmSegmentInfo*>(segment);
    if (display && gc) XFreeGC(display, static_cast<GC>(gc));
    gc = nullptr;
    drawable = 0;
    if (info) {
        if (attached && display) {
            XShmDetach(display, info);
            XSync(display, False);
        }
        if (info->shmaddr && info->shmaddr != reinterpret_cast<char*>(-1)) shmdt(info->shmaddr);
        delete info;
    }
    segment = nullptr;
    attached = false;
    for (bool& unread : slotUnread) unread = false;
    holding = false;
    if (image) XDestroyImage(image);
    image = nullptr;
    havePut = false;
}

void X11FramePresenter::readyFor(GdkWindow* native) { holdWeakly(readyWindow, native); }

void X11FramePresenter::moved() { placedIn(nullptr, nullptr, 0, 0); }

void X11FramePresenter::placedIn(GdkWindow* window, GdkWindow* native, int32_t dx, int32_t dy) {
    holdWeakly(placedWindow, window);
    holdWeakly(placedNative, native);
    placedX = dx;
    placedY = dy;
}

bool X11FramePresenter::prepare(GdkWindow* native, int32_t width, int32_t height) {
    // The window of the last put at the same size: a window keeps its display, visual and
    // X window for life, so only its scale can have changed.
    if (native == readyWindow && image && image->width == width && image->height == Slots * height)
        return gdk_window_get_scale_factor(native) == 1;
    GdkDisplay* gdkDisplay = gdk_window_get_display(native);
    if (!GDK_IS_X11_DISPLAY(gdkDisplay)) {
        failed = true;
        return false;
    }
    Display* xDisplay = gdk_x11_display_get_xdisplay(gdkDisplay);
    GdkVisual* visual = gdk_window_get_visual(native);
    // A window on another visual or scale waits for GTK's paint, as any other would.
    if (gdk_window_get_scale_factor(native) != 1 || !visualTakesFramePixels(xDisplay, visual)) return false;

    if (!image || display != xDisplay || image->width != width || image->height != Slots * height) {
        release();
        display = xDisplay;
        if (!XShmQueryExtension(xDisplay)) {
            failed = true;
            return false;
        }
        completionType = XShmGetEventBase(xDisplay) + ShmCompletion;
        if (!filtering) {
            gdk_window_add_filter(nullptr, filterCompletions, this);
            filtering = true;
        }
        auto* info = new XShmSegmentInfo{};
        info->shmaddr = nullptr;
        segment = info;
        // The slots one below the other: one image of Slots frames.
        image = XShmCreateImage(xDisplay, gdk_x11_visual_get_xvisual(visual), 24, ZPixmap, nullptr, info,
                                unsigned(width), unsigned(Slots * height));
        if (!image || image->bits_per_pixel != 32 ||
            image->bytes_per_line != width * int32_t(sizeof(uint32_t))) {
            release();
            failed = true;
            return false;
        }
        info->shmid =
            shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height), IPC_CREAT | 0600);
        if (info->shmid >= 0) {
            info->shmaddr = static_cast<char*>(shmat(info->shmid, nullptr, 0));
            if (info->shmaddr != reinterpret_cast<char*>(-1)) {
                info->readOnly = True;
                // A server on another machine cannot attach: the error says so.
                gdk_x11_display_error_trap_push(gdkDisplay);
                XShmAttach(xDisplay, info);
                attached = gdk_x11_display_error_trap_pop(gdkDisplay) == 0;
            }
            // Marked for removal now: the segment goes with the last detach, even if the
            // program ends abnormally.
            shmctl(info->shmid, IPC_RMID, nullptr);
        }
        if (!attached) {
            release();
            failed = true;
            return false;
        }
        image->data = info->shmaddr;
    }

    const Window xid = gdk_x11_window_get_xid(native);
    if (drawable != xid || !gc) {
        if (gc) XFreeGC(display, static_cast<GC>(gc));
        XGCValues values{};
        values.graphics_exposures = False;
        gc = XCreateGC(display, xid, GCGraphicsExposures, &values);
        drawable = xid;
        havePut = false;
    }
    readyFor(native);
    return true;
}

bool X11FramePresenter::put(GdkWindow* window, const FrameView& frame, int32_t x, int32_t y, int32_t scale) {
    const int32_t width = frame.width;
    const int32_t height = frame.height;
    const uint32_t serial = frame.contentSerial;
    if (failed || !window || !frame.pixels || width <= 0 || height <= 0 || scale < 1) return false;
    // A band is at least one row of the frame at this scale, and it must fit a slot.
    if (int64_t(width) * scale * scale > int64_t(width) * height) return false;
    if (!gdk_window_is_viewable(window)) {
        // Nothing to show; the window's expose brings GTK's paint when it appears.
        havePut = false;
        return true;
    }
    // The X window is the nearest native one: the frame's place in it adds up the
    // client-side windows in between. Looked up once until the window moves.
    if (window != placedWindow || !placedNative) {
        GdkWindow* native = window;
        int32_t dx = 0, dy = 0;
        while (native && !gdk_window_has_native(native)) {
            int left = 0, top = 0;
            gdk_window_get_position(native, &left, &top);
            dx += left;
            dy += top;
            native = gdk_window_get_parent(native);
        }
        placedIn(window, native, dx, dy);
    }
    GdkWindow* const native = placedNative;
    x += placedX;
    y += placedY;
    if (!native || !prepare(native, width, height)) return false;

    const bool samePlace = havePut && x == lastX && y == lastY && scale == lastScale;
    if (samePlace && serial == lastSerial) return true;
    // Every frame starts a slot of its own.
    nextSlot();
    // The areas go one after the other from the slot's start, each as wide as itself: a
    // step that changes a small area writes a small block of the segment, not rows spread
    // over a frame's worth of it.
    if (samePlace && serial == lastSerial + 1) {
        const int32_t count = std::clamp<int32_t>(frame.changedCount, 0, FrameView::MaxChangedAreas);
        FrameView::Area areas[FrameView::MaxChangedAreas];
        size_t pixels = 0;
        for (int32_t i = 0; i < count; ++i) {
            areas[i] = clipped(frame.changed[i], width, height);
            pixels += size_t(areas[i].right - areas[i].left) * size_t(areas[i].bottom - areas[i].top);
        }
        // Areas that overlap could add up to more than a frame; the whole frame is less.
        if (pixels <= size_t(width) * size_t(height)) {
            for (int32_t i = 0; i < count; ++i) putArea(frame, areas[i], x, y, scale);
        } else {
            putArea(frame, FrameView::Area{0, 0, width, height}, x, y, scale);
        }
    } else {
        putArea(frame, FrameView::Area{0, 0, width, height}, x, y, scale);
    }
    sendHeld(true);
    // Sent now, not at the next pump; a completion comes back by itself.
    XFlush(display);
    havePut = true;
    lastX = x;
    lastY = y;
    lastScale = scale;
    lastSerial = serial;
    return true;
}

void X11FramePresenter::nextSlot() {
    sendHeld(true);
    cursorSlot = int(slotsTaken % Slots);
    ++slotsTaken;
    cursorOffset = 0;
    waitUntilRead(cursorSlot);
}

void X11FramePresenter::sendHeld(bool leavingSlot) {
    if (!holding) return;
    holding = false;
    // The server reads an image of the put's own size at its place in the segment.
    const size_t slotPixels = size_t(image->width) * size_t(image->height / Slots);
    XImage block = *image;
    block.width = held.width;
    block.height = held.height;
    block.bytes_per_line = held.width * int32_t(sizeof(uint32_t));
    block.data = reinterpret_cast<char*>(reinterpret_cast<uint32_t*>(image->data) +
                                         size_t(held.slot) * slotPixels + held.offset);
    slotRequest[held.slot] = NextRequest(display);
    slotUnread[held.slot] = true;
    const bool confirm = leavingSlot && held.slot == Slots - 1;
    XShmPutImage(display, drawable, static_cast<GC>(gc), &block, 0, 0, held.x, held.y, unsigned(held.width),
                 unsigned(held.height), confirm ? True : False);
    totalPixels += uint64_t(held.width) * uint64_t(held.height);
}

void X11FramePresenter::putArea(const FrameView& frame, const FrameView::Area& area, int32_t x, int32_t y,
                                int32_t scale) {
    const int32_t width = area.right - area.left;
    if (width <= 0 || area.bottom <= area.top) return;
    const size_t slotPixels = size_t(image->width) * size_t(image->height / Slots);
    const int32_t shownWidth = width * scale;
    const size_t bandRowPixels = size_t(shownWidth) * size_t(scale);
    for (int32_t top = area.top; top < area.bottom;) {
        if (cursorOffset + bandRowPixels > slotPixels) nextSlot();
        const auto fit = int32_t((slotPixels - cursorOffset) / bandRowPixels);
        const int32_t rows = std::min(fit, area.bottom - top);
        sendHeld(false);
        uint32_t* to =
            reinterpret_cast<uint32_t*>(image->data) + size_t(cursorSlot) * slotPixels + cursorOffset;
        const uint32_t* from = frame.pixels + size_t(top) * size_t(frame.width) + size_t(area.left);
        if (scale == 1) {
            if (width == frame.width) {
                std::memcpy(to, from, size_t(width) * size_t(rows) * sizeof(uint32_t));
            } else {
                for (int32_t row = 0; row < rows; ++row)
                    std::memcpy(to + size_t(row) * size_t(width), from + size_t(row) * size_t(frame.width),
                                size_t(width) * sizeof(uint32_t));
            }
        } else {
            for (int32_t row = 0; row < rows; ++row) {
                // Each pixel `scale` times across, then the row `scale` times down.
                uint32_t* first = to + size_t(row) * bandRowPixels;
                const uint32_t* source = from + size_t(row) * size_t(frame.width);
                uint32_t* out = first;
                for (int32_t column = 0; column < width; ++column)
                    for (int32_t copy = 0; copy < scale; ++copy) *out++ = source[column];
                for (int32_t copy = 1; copy < scale; ++copy)
                    std::memcpy(first + size_t(copy) * size_t(shownWidth), first,
                                size_t(shownWidth) * sizeof(uint32_t));
            }
        }
        held = HeldPut{cursorSlot, shownWidth, rows * scale, cursorOffset, 0, 0};
        held.x = x + area.left * scale;
        held.y = y + top * scale;
        holding = true;
        cursorOffset += size_t(rows) * bandRowPixels;
        top += rows;
    }
}
