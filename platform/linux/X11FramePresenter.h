#pragma once
#include <cstdint>

typedef struct _GdkWindow GdkWindow;
typedef struct _XDisplay Display;
struct _XImage;

// Puts the frame straight onto the X window that shows it, through a shared-memory
// image (MIT-SHM): one copy into the segment and one request, instead of GTK's paint
// cycle. A frame that equals the one put last at the same place is not put again.
// Works only where it can be exact: an X11 display that shares memory with this
// process, a 24-bit xRGB visual in this machine's byte order, no window scaling;
// everywhere else put() says false and the caller paints through GTK.
class X11FramePresenter {
public:
    X11FramePresenter() = default;
    X11FramePresenter(const X11FramePresenter&) = delete;
    X11FramePresenter& operator=(const X11FramePresenter&) = delete;
    ~X11FramePresenter();

    // Shows `pixels` (0xAARRGGBB, `width` per row) with its top-left corner at (x, y) of
    // `window`, which must be realized. `serial` names the pixels' content: the serial
    // of the last put at the same place means the same pixels, and nothing is done.
    // False when this window cannot be served.
    bool put(GdkWindow* window, const uint32_t* pixels, int32_t width, int32_t height,
             int32_t x, int32_t y, uint32_t serial);
    // The next put() puts even an unchanged frame.
    void forget() { havePut = false; }
    // False once put() has found that this display cannot be served; then it stays so.
    bool usable() const { return !failed; }

private:
    bool prepare(GdkWindow* native, int32_t width, int32_t height);
    void release();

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
};
