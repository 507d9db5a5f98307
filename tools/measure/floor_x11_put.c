/* The floor of the idle measurement: the least a program does to show a coin-sized
 * change 25 times a second. Plain Xlib, no toolkit: one wait per step to the step's
 * due time, the waiting X events drained, a 100 x 102 block of a MIT-SHM image
 * rewritten and put, then one flush. It writes the stats lines the game writes
 * ("present" once, "steps <ns> <steps> <passes> 0" every 25 steps) to
 * PELLVIK_STATS_FILE, so that measure_program.py cpu --vs-floor runs it beside the game
 * the way it runs the game; its window takes the title given as its argument (UTF-8), so
 * that the script finds it as it finds the game's. Built by the measuring script. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <locale.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

enum { Width = 400, Height = 320, AreaX = 277, AreaY = 64, AreaWidth = 100, AreaHeight = 102, StepNs = 40000000 };

static int64_t now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static void stats_line(const char* event, int64_t ns, unsigned long steps, unsigned long long passes)
{
    const char* path = getenv("PELLVIK_STATS_FILE");
    FILE* file = path ? fopen(path, "a") : NULL;
    if (!file) return;
    fprintf(file, "%s %lld %lu %llu 0\n", event, (long long)ns, steps, passes);
    fclose(file);
}

int main(int argc, char** argv)
{
    setlocale(LC_ALL, "");
    Display* display = XOpenDisplay(NULL);
    if (!display || !XShmQueryExtension(display)) {
        fprintf(stderr, "no X display with MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, Width, Height, 0, 0,
                                        WhitePixel(display, screen));
    const char* title = argc > 1 ? argv[1] : "floor";
    Xutf8SetWMProperties(display, window, title, title, NULL, 0, NULL, NULL, NULL);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, (const unsigned char*)title,
                    (int)strlen(title));
    XSelectInput(display, window, ExposureMask | KeyPressMask | StructureNotifyMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, NULL);

    XShmSegmentInfo segment;
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), (unsigned)DefaultDepth(display, screen),
                                    ZPixmap, NULL, &segment, Width, Height);
    segment.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * Height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = shmat(segment.shmid, NULL, 0);
    segment.readOnly = False;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, NULL);
    memset(image->data, 0xff, (size_t)image->bytes_per_line * Height);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose) break;
    }
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, Width, Height, False);
    XSync(display, False);
    stats_line("present", now_ns(), 0, 0);

    const int64_t start = now_ns();
    unsigned long steps = 0;
    unsigned long long passes = 0;
    struct pollfd x = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        const int64_t due = start + (int64_t)(steps + 1) * StepNs;
        int64_t now = now_ns();
        while (now < due) {
            poll(&x, 1, (int)((due - now + 999999) / 1000000));
            while (XPending(display)) XNextEvent(display, &(XEvent){0});
            now = now_ns();
        }
        ++passes;
        ++steps;
        /* A changing block where the game's coin turns. */
        for (int row = 0; row < AreaHeight; ++row)
            memset(image->data + (size_t)(AreaY + row) * (size_t)image->bytes_per_line + AreaX * 4,
                   (int)(steps * 7 + (unsigned long)row) & 0xff, AreaWidth * 4);
        XShmPutImage(display, window, gc, image, AreaX, AreaY, AreaX, AreaY, AreaWidth, AreaHeight, False);
        XFlush(display);
        if (steps % 25 == 0) stats_line("steps", now_ns(), steps, passes);
    }
}
