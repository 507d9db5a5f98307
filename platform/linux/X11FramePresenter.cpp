#include "platform/linux/X11FramePresenter.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

bool littleEndian()
{
    const uint32_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// The frame's 0xAARRGGBB words read as the visual's pixels, byte for byte.
bool visualTakesFramePixels(Display* display, GdkVisual* visual)
{
    if (!visual || gdk_visual_get_depth(visual) != 24)
        return false;
    guint32 red = 0, green = 0, blue = 0;
    gdk_visual_get_red_pixel_details(visual, &red, nullptr, nullptr);
    gdk_visual_get_green_pixel_details(visual, &green, nullptr, nullptr);
    gdk_visual_get_blue_pixel_details(visual, &blue, nullptr, nullptr);
    if (red != 0xFF0000u || green != 0xFF00u || blue != 0xFFu)
        return false;
    return (ImageByteOrder(display) == LSBFirst) == littleEndian();
}

}  // namespace

X11FramePresenter::~X11FramePresenter()
{
    release();
}

void X11FramePresenter::release()
{
    auto* info = static_cast<XShmSegmentInfo*>(segment);
    if (display && gc)
        XFreeGC(display, static_cast<GC>(gc));
    gc = nullptr;
    drawable = 0;
    if (info) {
        if (attached && display) {
            XShmDetach(display, info);
            XSync(display, False);
        }
        if (info->shmaddr && info->shmaddr != reinterpret_cast<char*>(-1))
            shmdt(info->shmaddr);
        delete info;
    }
    segment = nullptr;
    attached = false;
    if (image)
        XDestroyImage(image);
    image = nullptr;
    havePut = false;
}

bool X11FramePresenter::prepare(GdkWindow* native, int32_t width, int32_t height)
{
    GdkDisplay* gdkDisplay = gdk_window_get_display(native);
    if (!GDK_IS_X11_DISPLAY(gdkDisplay)) {
        failed = true;
        return false;
    }
    Display* xDisplay = gdk_x11_display_get_xdisplay(gdkDisplay);
    GdkVisual* visual = gdk_window_get_visual(native);
    // A window on another visual or scale waits for GTK's paint, as any other would.
    if (gdk_window_get_scale_factor(native) != 1 || !visualTakesFramePixels(xDisplay, visual))
        return false;

    if (!image || display != xDisplay || image->width != width || image->height != height) {
        release();
        display = xDisplay;
        if (!XShmQueryExtension(xDisplay)) {
            failed = true;
            return false;
        }
        auto* info = new XShmSegmentInfo{};
        info->shmaddr = nullptr;
        segment = info;
        image = XShmCreateImage(xDisplay, gdk_x11_visual_get_xvisual(visual), 24, ZPixmap,
                                nullptr, info, unsigned(width), unsigned(height));
        if (!image || image->bits_per_pixel != 32 ||
            image->bytes_per_line != width * int32_t(sizeof(uint32_t))) {
            release();
            failed = true;
            return false;
        }
        info->shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height),
                             IPC_CREAT | 0600);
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
        if (gc)
            XFreeGC(display, static_cast<GC>(gc));
        XGCValues values{};
        values.graphics_exposures = False;
        gc = XCreateGC(display, xid, GCGraphicsExposures, &values);
        drawable = xid;
        havePut = false;
    }
    return true;
}

bool X11FramePresenter::put(GdkWindow* window, const uint32_t* pixels, int32_t width,
                            int32_t height, int32_t x, int32_t y, uint32_t serial)
{
    if (failed || !window || !pixels || width <= 0 || height <= 0)
        return false;
    if (!gdk_window_is_viewable(window)) {
        // Nothing to show; the window's expose brings GTK's paint when it appears.
        havePut = false;
        return true;
    }
    // The X window is the nearest native one: the frame's place in it adds up the
    // client-side windows in between.
    GdkWindow* native = window;
    while (native && !gdk_window_has_native(native)) {
        int dx = 0, dy = 0;
        gdk_window_get_position(native, &dx, &dy);
        x += dx;
        y += dy;
        native = gdk_window_get_parent(native);
    }
    if (!native || !prepare(native, width, height))
        return false;

    // Only the rows that differ from the frame put last travel: a spinning coin is a
    // band of the frame, and a frame shown already costs one comparison.
    if (havePut && x == lastX && y == lastY && serial == lastSerial)
        return true;
    const size_t rowBytes = size_t(width) * sizeof(uint32_t);
    const auto* shown = reinterpret_cast<const unsigned char*>(image->data);
    const auto* next = reinterpret_cast<const unsigned char*>(pixels);
    int32_t top = 0;
    int32_t bottom = height;
    if (havePut && x == lastX && y == lastY) {
        while (top < bottom && std::memcmp(shown + size_t(top) * rowBytes,
                                           next + size_t(top) * rowBytes, rowBytes) == 0)
            ++top;
        while (bottom > top && std::memcmp(shown + size_t(bottom - 1) * rowBytes,
                                           next + size_t(bottom - 1) * rowBytes, rowBytes) == 0)
            --bottom;
        if (top == bottom) {
            lastSerial = serial;
            return true;
        }
    }
    std::memcpy(image->data + size_t(top) * rowBytes, next + size_t(top) * rowBytes,
                size_t(bottom - top) * rowBytes);
    XShmPutImage(display, drawable, static_cast<GC>(gc), image, 0, top, x, y + top,
                 unsigned(width), unsigned(bottom - top), False);
    // The server has read the segment before the next frame is copied into it.
    XSync(display, False);
    havePut = true;
    lastX = x;
    lastY = y;
    lastSerial = serial;
    return true;
}
