#include "platform/linux/GtkMainWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/MenuDefinition.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/linux/GtkAccessibleFrame.h"
#include "platform/linux/GtkEventClock.h"
#include "platform/linux/GtkForeground.h"
#include "platform/linux/GtkKeyInput.h"
#include "platform/linux/GtkMenuAccess.h"
#include "platform/linux/GtkNativeButtons.h"
#include "platform/linux/TextCodec.h"

namespace {

// How long the first frame waits at most for the window to appear on the screen; a
// window that is started hidden or minimised is not waited for longer.
constexpr guint FirstExposeWaitMs = 500;

// Where the window first appears, as on Windows; window managers may place it elsewhere.
constexpr int WindowX = 100;
constexpr int WindowY = 100;

// The bar's buttons keep their exact pixel sizes: a theme's padding and minimum
// sizes must not make them grow.
constexpr const char* ButtonStyle =
    "button.pellvik-bar { padding: 0px 3px; min-height: 0px; min-width: 0px; font-size: 8pt; }";

// The pointer flags that take part in the "exactly one button" test of motion events,
// as the Windows message's key flags would carry them.
constexpr guint MotionFlags = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_BUTTON1_MASK | GDK_BUTTON2_MASK |
                              GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;

}  // namespace

GtkMainWindow::GtkMainWindow(FrameSource& frameSource, InputEvents& pointerInput, const char* windowTitle,
                             GtkNativeButtons& nativeButtons, GtkKeyInput& keyInput,
                             GtkForeground& foregroundTest)
    : frame(frameSource),
      pointer(pointerInput),
      title(windowTitle),
      natives(nativeButtons),
      keys(keyInput),
      foreground(foregroundTest) {
    const char* log = std::getenv(CommandLogVariable);
    logCommands = log && std::strcmp(log, "1") == 0;
}

GtkMainWindow::~GtkMainWindow() {
    foreground.setWindow(nullptr);
    exposure.stop();
    if (toplevel) {
        natives.detachLayer(window());
        gtk_widget_destroy(toplevel);
        toplevel = nullptr;
    }
    if (surface) cairo_surface_destroy(surface);
}

void GtkMainWindow::setMenu(int resourceId) {
    if (!toplevel) menuResource = resourceId;
}

void GtkMainWindow::setIcon(int resourceId) {
    if (!toplevel) iconResource = resourceId;
}

void GtkMainWindow::setFrameSize(int32_t width, int32_t height) {
    if (!toplevel) frame.resizeFrame(width, height);
}

WindowId GtkMainWindow::window() const { return reinterpret_cast<WindowId>(toplevel); }

MenuAccess* GtkMainWindow::menu() { return menuAccess.get(); }

void GtkMainWindow::create() {
    if (toplevel) return;
    const FrameView view = frame.frameView();
    clientWidth = view.width + barWidth();
    clientHeight = view.height;
    buildWidgets();

    natives.attachLayer(window(), GTK_FIXED(buttonLayer),
                        [this](WindowId sender) { takeCommandFrom(uint16_t(barCommandFor(sender))); });
    createBarWindows(window(), natives);
    foreground.setWindow(GTK_WINDOW(toplevel));
    refreshSurface();
    // Sent now, and no pump: the server and the window manager map the window while the
    // program builds its game, and the first present waits until it is on the screen.
    waitForExposure = exposure.watch(gtk_widget_get_window(toplevel));
    gdk_display_flush(gtk_widget_get_display(toplevel));
}

void GtkMainWindow::buildWidgets() {
    toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(toplevel), textcodec::toUtf8(title).c_str());
    gtk_window_move(GTK_WINDOW(toplevel), WindowX, WindowY);
    // The icon comes with the second frame (present): decoding it and handing it to the X
    // server would only hold the first one back.
    iconPending = true;

    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, ButtonStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(toplevel), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(toplevel), column);

    if (menuResource == MenuResource) {
        menuAccess = std::make_unique<GtkMenuAccess>(mainMenuDefinition(),
                                                     [this](uint16_t id) { takeCommandFrom(id); });
        gtk_box_pack_start(GTK_BOX(column), menuAccess->menuBar(), FALSE, FALSE, 0);
        g_signal_connect(menuAccess->menuBar(), "deactivate", G_CALLBACK(onMenuDeactivate), this);
    }

    // The client area: the frame is drawn on the drawing area; the buttons sit on a
    // fixed layer above it that lets every event outside a button through.
    GtkWidget* client = gtk_overlay_new();
    gtk_box_pack_start(GTK_BOX(column), client, TRUE, TRUE, 0);

    drawingArea = accessibleFrame ? accessibleFrame->newDrawingArea() : gtk_drawing_area_new();
    gtk_widget_set_size_request(drawingArea, clientWidth, clientHeight);
    gtk_widget_set_can_focus(drawingArea, TRUE);
    gtk_widget_add_events(drawingArea, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                           GDK_BUTTON_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK);
    gtk_container_add(GTK_CONTAINER(client), drawingArea);

    buttonLayer = gtk_fixed_new();
    gtk_widget_set_halign(buttonLayer, GTK_ALIGN_FILL);
    gtk_widget_set_valign(buttonLayer, GTK_ALIGN_FILL);
    gtk_overlay_add_overlay(GTK_OVERLAY(client), buttonLayer);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(client), buttonLayer, TRUE);

    g_signal_connect(drawingArea, "draw", G_CALLBACK(onDraw), this);
    g_signal_connect(drawingArea, "size-allocate", G_CALLBACK(onAllocate), this);
    g_signal_connect(drawingArea, "realize", G_CALLBACK(onAreaRealized), this);
    g_signal_connect(drawingArea, "unrealize", G_CALLBACK(onAreaUnrealized), this);
    g_signal_connect(drawingArea, "motion-notify-event", G_CALLBACK(onPointer), this);
    g_signal_connect(drawingArea, "enter-notify-event", G_CALLBACK(onPointer), this);
    g_signal_connect(drawingArea, "button-press-event", G_CALLBACK(onPointer), this);
    g_signal_connect(drawingArea, "button-release-event", G_CALLBACK(onPointer), this);
    g_signal_connect(toplevel, "key-press-event", G_CALLBACK(onKey), this);
    g_signal_connect(toplevel, "key-release-event", G_CALLBACK(onKey), this);
    g_signal_connect(toplevel, "focus-out-event", G_CALLBACK(onFocusOut), this);
    g_signal_connect(toplevel, "notify::is-active", G_CALLBACK(onActiveChanged), this);
    g_signal_connect(toplevel, "window-state-event", G_CALLBACK(onWindowState), this);
    g_signal_connect(toplevel, "delete-event", G_CALLBACK(onDelete), this);

    gtk_widget_show_all(toplevel);
    gtk_widget_grab_focus(drawingArea);
}

void GtkMainWindow::applyIcon() {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    Resources* resources = services().resources;
    if (iconResource != 0 && resources && resources->findNumbered(iconResource, &data, &size) && size > 0) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        const bool read = gdk_pixbuf_loader_write(loader, data, gsize(size), nullptr);
        if (gdk_pixbuf_loader_close(loader, nullptr) && read) {
            if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) {
                gtk_window_set_icon(GTK_WINDOW(toplevel), icon);
                g_object_unref(loader);
                return;
            }
        }
        g_object_unref(loader);
    }
    // The installed theme icon, named like the program.
    gtk_window_set_icon_name(GTK_WINDOW(toplevel), g_get_prgname());
}

void GtkMainWindow::refreshSurface() {
    const FrameView view = frame.frameView();
    const uint32_t* pixels = view.pixels;
    const int32_t width = view.width;
    const int32_t height = view.height;
    if (surface && pixels == surfacePixels && width == surfaceWidth && height == surfaceHeight) return;
    if (surface) cairo_surface_destroy(surface);
    surface = nullptr;
    surfacePixels = pixels;
    surfaceWidth = width;
    surfaceHeight = height;
    direct.forget();
    if (!pixels || width <= 0 || height <= 0) return;
    // RGB24 reads each native 32-bit pixel as xRGB: exactly 0xAARRGGBB with the alpha
    // byte ignored, so cairo paints straight from the frame's own block, which it only
    // reads.
    surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels)), CAIRO_FORMAT_RGB24, width, height,
        width * int32_t(sizeof(uint32_t)));
}

void GtkMainWindow::present() {
    if (!framePresented) waitUntilExposed();
    showFrame();
    if (!toplevel) return;
    if (iconPending && framePresented) {
        iconPending = false;
        applyIcon();
    }
    framePresented = true;
}

void GtkMainWindow::showFrame() {
    if (!toplevel) return;
    if (fullScreenWanted && !fullScreenActive) {
        gtk_window_fullscreen(GTK_WINDOW(toplevel));
        fullScreenActive = true;
    } else if (!fullScreenWanted && fullScreenActive) {
        leaveFullScreen();
        moveBar(0, 0);
    }
    if (quit) return;
    refreshSurface();
    if (putDirect()) return;
    // Only the changed part of the frame's own rectangle: the buttons beside it need no
    // repaint, and their themed drawing would cost more than the frame itself.
    const FrameView view = frame.frameView();
    FrameView::Area changed{0, 0, surfaceWidth, surfaceHeight};
    if (view.contentSerial == paintedSerial + 1 && view.changedCount > 0) {
        changed = view.changed[0];
        for (int32_t i = 1; i < view.changedCount; ++i) {
            changed.left = std::min(changed.left, view.changed[i].left);
            changed.top = std::min(changed.top, view.changed[i].top);
            changed.right = std::max(changed.right, view.changed[i].right);
            changed.bottom = std::max(changed.bottom, view.changed[i].bottom);
        }
    }
    gtk_widget_queue_draw_area(
        drawingArea, imageX + placement.toDevice(changed.left), imageY + placement.toDevice(changed.top),
        placement.toDevice(changed.right - changed.left), placement.toDevice(changed.bottom - changed.top));
    paintedSerial = view.contentSerial;
    // Paint now rather than at the next pump, which may come after the runner's sleep.
    // Called from a dialog's event handler, GTK is already dispatching: the loop that
    // runs the dialog paints the frame, and pumping here would re-enter it.
    if (g_main_depth() == 0) pumpAll();
}

bool GtkMainWindow::putDirect() {
    // The direct put copies pixels 1:1; a scaled frame takes GTK's paint.
    if (!surface || placement.scale != 1 || !direct.usable() || !areaWindow) return false;
    return direct.put(areaWindow, frame.frameView(), imageX, imageY);
}

void GtkMainWindow::waitUntilExposed() {
    if (!waitForExposure || g_main_depth() != 0) return;
    waitForExposure = false;
    bool late = false;
    const guint timer = GtkEventClock::raiseAfter(FirstExposeWaitMs, late, G_PRIORITY_DEFAULT);
    while (!exposure.exposed() && !late && !quit) gtk_main_iteration_do(TRUE);
    if (!late) g_source_remove(timer);
    exposure.stop();
}

void GtkMainWindow::pumpMessages() {
    // Before the first frame nothing is pumped but the first present's wait: GTK's first
    // paint of the whole window then has the game's first frame to show, not an empty one.
    if (!framePresented) return;
    // Right after a sleep that GTK's loop spent with nothing to do, nothing is pending.
    if (GtkEventClock::takeQuietWake()) return;
    pumpAll();
}

void GtkMainWindow::pumpAll() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void GtkMainWindow::close() {
    leaveFullScreen();
    quit = true;
}

void GtkMainWindow::placeImage(int32_t areaWidth, int32_t areaHeight) {
    const FrameView view = frame.frameView();
    // GTK scales the whole window on a dense screen itself; only full screen, where the
    // area is the screen's, shows the frame at a multiple of its own.
    const int32_t scale = fullScreenActive ? FramePlacement::fittingScale(
                                                 areaWidth, areaHeight, view.width + barWidth(), view.height)
                                           : 1;
    const FramePlacement at =
        FramePlacement::centred(areaWidth, areaHeight, view.width, view.height, barWidth(), scale);
    // In full screen the filler button stops at the frame's bottom edge, where the
    // window's client area ends it otherwise.
    if (!(at == placement)) placeBar(at.x, at.y, at.scale, fullScreenActive ? view.height : 0);
    placement = at;
    imageX = at.x;
    imageY = at.y;
    if (drawingArea) gtk_widget_queue_draw(drawingArea);
}

void GtkMainWindow::takeCommandFrom(uint16_t id) {
    if (logCommands) {
        std::fprintf(stderr, "command %u\n", unsigned(id));
        std::fflush(stderr);
    }
    if (drawingArea) gtk_widget_grab_focus(drawingArea);
    postCommand(id);
}

void GtkMainWindow::toggleFullScreenRequest() { fullScreenWanted = !fullScreenWanted; }

void GtkMainWindow::leaveFullScreen() {
    if (!fullScreenActive) return;
    fullScreenActive = false;
    fullScreenWanted = false;
    if (toplevel) gtk_window_unfullscreen(GTK_WINDOW(toplevel));
}

void GtkMainWindow::keysLost() { keys.focusLost(); }

int GtkMainWindow::onDraw(GtkWidget* widget, cairo_t* cr, void* self) {
    auto* w = static_cast<GtkMainWindow*>(self);
    // The window now shows what GTK paints; the next direct put starts from that.
    w->direct.forget();
    // Black around the frame, never under it: each pixel is written once.
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(widget),
                    gtk_widget_get_allocated_height(widget));
    const FramePlacement& at = w->placement;
    const int32_t shownWidth = at.toDevice(w->surfaceWidth);
    const int32_t shownHeight = at.toDevice(w->surfaceHeight);
    if (w->surface) cairo_rectangle(cr, at.x, at.y, shownWidth, shownHeight);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (w->surface) {
        // At whole pixels and a whole multiple, each frame pixel a block: no filtering.
        cairo_save(cr);
        cairo_translate(cr, at.x, at.y);
        cairo_scale(cr, at.scale, at.scale);
        // The frame's pixels change under cairo between paints; told here, where cairo
        // reads them, rather than at every present, most of which it never sees.
        cairo_surface_mark_dirty(w->surface);
        cairo_set_source_surface(cr, w->surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, 0, 0, w->surfaceWidth, w->surfaceHeight);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return TRUE;
}

void GtkMainWindow::onAllocate(GtkWidget*, void* allocation, void* self) {
    const auto* area = static_cast<const GtkAllocation*>(allocation);
    auto* w = static_cast<GtkMainWindow*>(self);
    // The area's window has moved with it.
    w->direct.moved();
    w->placeImage(area->width, area->height);
}

// The class handler has made the window by now; on unrealize ours runs before it goes.
void GtkMainWindow::onAreaRealized(GtkWidget* area, void* self) {
    static_cast<GtkMainWindow*>(self)->areaWindow = gtk_widget_get_window(area);
}

void GtkMainWindow::onAreaUnrealized(GtkWidget*, void* self) {
    auto* w = static_cast<GtkMainWindow*>(self);
    w->areaWindow = nullptr;
    w->direct.moved();
}

int GtkMainWindow::onPointer(GtkWidget*, GdkEvent* event, void* self) {
    auto* w = static_cast<GtkMainWindow*>(self);
    switch (event->type) {
    case GDK_MOTION_NOTIFY:
        w->pointerMoved(event->motion.x, event->motion.y, event->motion.state);
        return TRUE;
    case GDK_ENTER_NOTIFY:
        // A pointer that jumps into the window brings no motion event of its own.
        w->pointerMoved(event->crossing.x, event->crossing.y, event->crossing.state);
        return FALSE;
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE: {
        InputEvent::Button button = InputEvent::Button::Primary;
        if (event->button.button == GDK_BUTTON_SECONDARY)
            button = InputEvent::Button::Secondary;
        else if (event->button.button != GDK_BUTTON_PRIMARY)
            return TRUE;
        // The button event carries its own position: a click needs no motion before it.
        const uint16_t x = w->frameX(event->button.x);
        const uint16_t y = w->frameY(event->button.y);
        if (event->type == GDK_BUTTON_PRESS)
            w->pointer.pointerDown(button, x, y);
        else
            w->pointer.pointerUp(button, x, y);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

uint16_t GtkMainWindow::frameX(double eventX) const {
    // Frame pixels, in 16-bit arithmetic as the window message carries them.
    return uint16_t(placement.frameX(int32_t(std::floor(eventX))));
}

uint16_t GtkMainWindow::frameY(double eventY) const {
    return uint16_t(placement.frameY(int32_t(std::floor(eventY))));
}

void GtkMainWindow::pointerMoved(double eventX, double eventY, unsigned state) {
    const guint flags = state & MotionFlags;
    const uint16_t x = frameX(eventX);
    const uint16_t y = frameY(eventY);
    // A move with exactly one button held, whose press the window did not see (it went
    // down outside), holds that button from here.
    if (flags == GDK_BUTTON1_MASK && !pointer.buttonHeld(InputEvent::Button::Primary))
        pointer.pointerDown(InputEvent::Button::Primary, x, y);
    else if (flags == GDK_BUTTON3_MASK && !pointer.buttonHeld(InputEvent::Button::Secondary))
        pointer.pointerDown(InputEvent::Button::Secondary, x, y);
    pointer.pointerMove(x, y);
}

int GtkMainWindow::onKey(GtkWidget*, GdkEvent* event, void* self) {
    auto* w = static_cast<GtkMainWindow*>(self);
    // F11 is the desktop's full-screen key; it stands beside the maximise request.
    if (event->key.keyval == GDK_KEY_F11) {
        if (event->type == GDK_KEY_PRESS) w->toggleFullScreenRequest();
        return TRUE;
    }
    w->keys.handle(&event->key);
    // Let GTK go on (F10 opens the menu bar); nothing in the window takes keys itself.
    return FALSE;
}

int GtkMainWindow::onFocusOut(GtkWidget*, GdkEvent*, void* self) {
    static_cast<GtkMainWindow*>(self)->keysLost();
    return FALSE;
}

void GtkMainWindow::onActiveChanged(GtkWidget* widget, void*, void* self) {
    auto* w = static_cast<GtkMainWindow*>(self);
    if (gtk_window_is_active(GTK_WINDOW(widget))) return;
    w->keysLost();
    // Full screen ends when another window becomes the active one.
    w->leaveFullScreen();
}

int GtkMainWindow::onWindowState(GtkWidget*, GdkEvent* event, void* self) {
    auto* w = static_cast<GtkMainWindow*>(self);
    const GdkEventWindowState& state = event->window_state;
    if ((state.changed_mask & GDK_WINDOW_STATE_MAXIMIZED) &&
        (state.new_window_state & GDK_WINDOW_STATE_MAXIMIZED)) {
        // The window is never maximised: the request toggles full screen instead.
        gtk_window_unmaximize(GTK_WINDOW(w->toplevel));
        w->toggleFullScreenRequest();
    }
    if (state.changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
        if (state.new_window_state & GDK_WINDOW_STATE_ICONIFIED) {
            w->fullScreenBeforeMinimize = w->fullScreenActive;
            w->leaveFullScreen();
        } else {
            // Restored: a window minimised from full screen goes back to it.
            w->fullScreenWanted = w->fullScreenBeforeMinimize;
            w->fullScreenActive = false;
        }
    }
    if ((state.changed_mask & GDK_WINDOW_STATE_FULLSCREEN) &&
        !(state.new_window_state & GDK_WINDOW_STATE_FULLSCREEN) && w->fullScreenActive &&
        !(state.new_window_state & GDK_WINDOW_STATE_ICONIFIED)) {
        // The window manager ended full screen by itself.
        w->fullScreenActive = false;
        w->fullScreenWanted = false;
    }
    return FALSE;
}

int GtkMainWindow::onDelete(GtkWidget* widget, GdkEvent*, void* self) {
    auto* w = static_cast<GtkMainWindow*>(self);
    w->close();
    // The window stays until the program destroys it; hiding it ends its presence now.
    gtk_widget_hide(widget);
    return TRUE;
}

void GtkMainWindow::onMenuDeactivate(GtkWidget*, void* self) {
    // Key releases that arrived while the menu held the keyboard never reached the table.
    static_cast<GtkMainWindow*>(self)->keysLost();
}
