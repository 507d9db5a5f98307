// The GTK parts of the Linux backend on a real (virtual) X display with the Swedish
// layout: the menu bar and its translation, the button column, the mouse and key
// events as the window turns them into the program's state, and full-screen requests.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <cstring>
#include <random>

#include <X11/extensions/Xdamage.h>
#include <glib-unix.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/ButtonBar.h"
#include "gfx/FrameImage.h"
#include "platform/FramePlacement.h"
#include "platform/InputEvents.h"
#include "platform/VirtualKeys.h"
#include "platform/linux/GtkAccessibleFrame.h"
#include "platform/linux/GtkEventClock.h"
#include "platform/linux/GtkForeground.h"
#include "platform/linux/GtkKeyInput.h"
#include "platform/linux/GtkMainWindow.h"
#include "platform/linux/GtkMenuAccess.h"
#include "platform/linux/GtkMessageBoxes.h"
#include "platform/linux/GtkNativeButtons.h"
#include "platform/KeyTable.h"
#include "platform/linux/LinuxResources.h"
#include "platform/linux/X11ExposeWatch.h"
#include "platform/linux/X11FramePresenter.h"
#include "platform/Services.h"
#include "text/BuiltInTables.h"
#include "text/StringTable.h"

namespace {

void pump() {
    for (int i = 0; i < 50; ++i) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(2000);
    }
}

struct WindowFixture : ::testing::Test {
    FrameImage frame;
    InputEvents mouse;
    KeyTable keys{&mouse};
    GtkKeyInput keyInput{keys, mouse};
    GtkNativeButtons natives;
    GtkForeground foreground;
    ButtonBar bar;
    GtkMainWindow window{frame, mouse, "Fr\xE5ga Pellvik", natives, keyInput, foreground};

    void SetUp() override {
        window.setMenu(GtkMainWindow::MenuResource);
        window.setFrameSize(FrameImage::Width, FrameImage::Height);
        window.setButtonColumn(&bar);
        bar.init(402, 2, 135);
        bar.add(new BarButton("[bgrp_clientwww]", 40009), 38);
        bar.add(new BarButton("[bgrp_send]", 40031), 49);
        bar.add(new BarButton("", 0), 261);
        window.create();
        pump();
        mouse.clear();
    }

    std::vector<GtkWidget*> buttons() {
        std::vector<GtkWidget*> out;
        for (DisplayObject* o = bar.first(); o; o = bar.next())
            out.push_back(reinterpret_cast<GtkWidget*>(static_cast<BarButton*>(o)->windowHandle()));
        return out;
    }

    void send(GdkEvent* event, GtkWidget* widget) {
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        event->any.send_event = TRUE;
        gtk_widget_event(widget, event);
        gdk_event_free(event);
    }

    void motion(double x, double y, guint state) {
        GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
        event->motion.x = x;
        event->motion.y = y;
        event->motion.state = state;
        gdk_event_set_device(event,
                             gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
        send(event, window.clientArea());
    }

    void button(GdkEventType type, guint which) {
        GdkEvent* event = gdk_event_new(type);
        event->button.button = which;
        event->button.x = 7;
        event->button.y = 9;
        gdk_event_set_device(event,
                             gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
        send(event, window.clientArea());
    }

    // A key event as GDK made it: the physical key, the modifiers and the key symbol
    // GDK found for them when the event arrived.
    void rawKey(GdkEventType type, guint16 keycode, guint state, guint keyval) {
        GdkEvent* event = gdk_event_new(type);
        event->key.keyval = keyval;
        event->key.hardware_keycode = keycode;
        event->key.state = state;
        send(event, reinterpret_cast<GtkWidget*>(window.window()));
    }

    static guint16 keycodeOf(guint keyval) {
        GdkKeymapKey* entries = nullptr;
        gint count = 0;
        guint16 keycode = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval,
                                              &entries, &count))
            for (gint i = 0; i < count && keycode == 0; ++i)
                if (entries[i].level == 0) keycode = guint16(entries[i].keycode);
        g_free(entries);
        return keycode;
    }

    // The key of the one key press waiting in the events, its typed character in
    // lastTyped; 0 when none or several.
    int pressedKey() {
        int found = 0, count = 0;
        mouse.beginStep();
        for (const InputEvent& e : mouse.step()) {
            if (e.kind != InputEvent::Kind::KeyDown) continue;
            found = e.virtualKey;
            lastTyped = e.typed;
            ++count;
        }
        return count == 1 ? found : 0;
    }
    uint32_t lastTyped = 0;

    // A key event for the physical key that types `keyval` at level 0 of the layout.
    void key(GdkEventType type, guint keyval, guint shownKeyval = 0) {
        GdkKeymapKey* entries = nullptr;
        gint count = 0;
        ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                                      keyval, &entries, &count));
        guint16 keycode = 0;
        guint8 group = 0;
        for (gint i = 0; i < count; ++i)
            if (entries[i].level == 0) {
                keycode = guint16(entries[i].keycode);
                group = guint8(entries[i].group);
                break;
            }
        g_free(entries);
        ASSERT_NE(keycode, 0) << gdk_keyval_name(keyval);
        GdkEvent* event = gdk_event_new(type);
        event->key.keyval = shownKeyval ? shownKeyval : keyval;
        event->key.hardware_keycode = keycode;
        event->key.group = group;
        GtkWidget* toplevel = reinterpret_cast<GtkWidget*>(window.window());
        send(event, toplevel);
    }
};

TEST_F(WindowFixture, ClientAreaIsTheFrameBesideTheButtonColumn) {
    EXPECT_EQ(window.clientWidthChosen(), 537);
    EXPECT_EQ(window.clientHeightChosen(), 320);
    EXPECT_EQ(gtk_widget_get_allocated_width(window.clientArea()), 537);
    EXPECT_EQ(gtk_widget_get_allocated_height(window.clientArea()), 320);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(reinterpret_cast<GtkWidget*>(window.window()))),
                 "Fr\xC3\xA5ga Pellvik");
}

// The icon is decoded and handed over with the second frame, so that the first one is
// not held back; then the window carries the embedded 256-pixel picture.
TEST_F(WindowFixture, TheIconComesWithTheSecondFrame) {
    LinuxResources resources;
    Resources* const before = services().resources;
    services().resources = &resources;
    FrameImage otherFrame;
    GtkMainWindow other{otherFrame, mouse, "Fr\xE5ga Pellvik", natives, keyInput, foreground};
    other.setIcon(341);
    other.setFrameSize(FrameImage::Width, FrameImage::Height);
    other.create();
    auto* toplevel = GTK_WINDOW(reinterpret_cast<GtkWidget*>(other.window()));
    other.present();
    pump();
    EXPECT_EQ(gtk_window_get_icon(toplevel), nullptr);
    EXPECT_EQ(gtk_window_get_icon_name(toplevel), nullptr);
    other.present();
    services().resources = before;
    GdkPixbuf* icon = gtk_window_get_icon(toplevel);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 256);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 256);
}

// The first frame is put only into a window that is on the screen: present() returns
// once the server has exposed it, although create() pumps nothing.
TEST_F(WindowFixture, TheFirstPresentWaitsUntilTheWindowIsOnTheScreen) {
    FrameImage otherFrame;
    GtkMainWindow other{otherFrame, mouse, "Fr\xE5ga Pellvik", natives, keyInput, foreground};
    other.setFrameSize(FrameImage::Width, FrameImage::Height);
    other.create();
    auto* toplevel = reinterpret_cast<GtkWidget*>(other.window());
    bool mapSeen = false;
    g_signal_connect(toplevel, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer seen) -> gboolean {
                         *static_cast<bool*>(seen) = true;
                         return FALSE;
                     }),
                     &mapSeen);
    GdkWindow* shown = gtk_widget_get_window(toplevel);
    other.present();
    EXPECT_TRUE(mapSeen) << "the server's word that the window is mapped was read first";
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(gdk_x11_display_get_xdisplay(gdk_window_get_display(shown)),
                                   gdk_x11_window_get_xid(shown), &attributes),
              0);
    EXPECT_EQ(attributes.map_state, IsViewable);
}

// The watch sees only its own window's first Expose, and none of a window never shown.
TEST(X11ExposeWatch, SeesTheFirstExposeOfItsWindowOnly) {
    GtkWidget* seen = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* hidden = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(seen);
    gtk_widget_realize(hidden);
    X11ExposeWatch seenWatch, hiddenWatch;
    ASSERT_TRUE(seenWatch.watch(gtk_widget_get_window(seen)));
    ASSERT_TRUE(hiddenWatch.watch(gtk_widget_get_window(hidden)));
    EXPECT_FALSE(seenWatch.exposed());
    gtk_widget_show(seen);
    pump();
    EXPECT_TRUE(seenWatch.exposed());
    EXPECT_FALSE(hiddenWatch.exposed());
    seenWatch.stop();
    hiddenWatch.stop();
    gtk_widget_destroy(seen);
    gtk_widget_destroy(hidden);
}

// What the X server shows in a rectangle of a window, as 0xRRGGBB.
std::vector<uint32_t> shownPixels(GdkWindow* window, int32_t x, int32_t y, int32_t width, int32_t height) {
    Display* display = gdk_x11_display_get_xdisplay(gdk_window_get_display(window));
    XImage* shot = XGetImage(display, gdk_x11_window_get_xid(window), x, y, unsigned(width), unsigned(height),
                             AllPlanes, ZPixmap);
    std::vector<uint32_t> out;
    if (!shot) return out;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            out.push_back(uint32_t(XGetPixel(shot, column, row)) & 0xFFFFFFu);
    XDestroyImage(shot);
    return out;
}

// Frames put as their changed areas show, pixel for pixel, what the whole frames would:
// areas of odd sizes, one pixel, whole rows, at the frame's edges and reported past
// them, one to four of them, for three rounds of every slot of the segment, 1:1 and
// with each frame pixel a 2 x 2 or 3 x 3 block (where a whole frame takes several slots
// and areas go on into the next slot in bands). Pixels that change outside the reported
// areas must not appear: only the areas travel.
TEST(X11FramePresenter, ChangedAreasShowAtTheirPlacesThroughEverySlot) {
    constexpr int32_t Width = 97, Height = 61, X = 3, Y = 5;
    for (const int32_t scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        const int32_t AllWidth = Width * scale + 2 * X, AllHeight = Height * scale + 2 * Y;
        GtkWidget* toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(toplevel), AllWidth, AllHeight);
        gtk_widget_show(toplevel);
        pump();
        GdkWindow* window = gtk_widget_get_window(toplevel);
        // The window around the frame keeps what it showed before.
        const std::vector<uint32_t> before = shownPixels(window, 0, 0, AllWidth, AllHeight);
        ASSERT_EQ(before.size(), size_t(AllWidth) * AllHeight);

        std::mt19937 random(18);
        std::vector<uint32_t> frame(size_t(Width) * Height);
        for (uint32_t& pixel : frame) pixel = random() | 0xFF000000u;
        std::vector<uint32_t> shown(frame.size());
        FrameView view;
        view.pixels = frame.data();
        view.width = Width;
        view.height = Height;
        view.contentSerial = 1;
        X11FramePresenter presenter;
        if (!presenter.put(window, view, X, Y, scale)) {
            gtk_widget_destroy(toplevel);
            GTEST_SKIP() << "this display cannot take frames through shared memory";
        }
        auto expected = [&] {
            std::vector<uint32_t> all = before;
            for (int32_t row = 0; row < Height * scale; ++row)
                for (int32_t column = 0; column < Width * scale; ++column)
                    all[size_t(row + Y) * AllWidth + size_t(column + X)] =
                        shown[size_t(row / scale) * Width + size_t(column / scale)];
            return all;
        };
        for (size_t i = 0; i < frame.size(); ++i) shown[i] = frame[i] & 0xFFFFFFu;
        ASSERT_EQ(shownPixels(window, 0, 0, AllWidth, AllHeight), expected());

        auto below = [&](uint32_t bound) { return int32_t(random() % bound); };
        for (int frameNumber = 0; frameNumber < 3 * 16; ++frameNumber) {
            // Disjoint areas, one in each chosen quarter of the frame.
            const int32_t splitX = 1 + below(Width - 1), splitY = 1 + below(Height - 1);
            const FrameView::Area quarters[4] = {{0, 0, splitX, splitY},
                                                 {splitX, 0, Width, splitY},
                                                 {0, splitY, splitX, Height},
                                                 {splitX, splitY, Width, Height}};
            view.changedCount = 0;
            const int count = 1 + below(4);
            for (int i = 0; i < count; ++i) {
                const FrameView::Area& q = quarters[i];
                FrameView::Area area;
                switch (below(4)) {
                case 0:  // the whole quarter, which may reach the frame's edges
                    area = q;
                    break;
                case 1:  // one pixel
                    area.left = q.left + below(uint32_t(q.right - q.left));
                    area.top = q.top + below(uint32_t(q.bottom - q.top));
                    area.right = area.left + 1;
                    area.bottom = area.top + 1;
                    break;
                default:  // any part of it
                    area.left = q.left + below(uint32_t(q.right - q.left));
                    area.top = q.top + below(uint32_t(q.bottom - q.top));
                    area.right = area.left + 1 + below(uint32_t(q.right - area.left));
                    area.bottom = area.top + 1 + below(uint32_t(q.bottom - area.top));
                }
                view.changed[view.changedCount++] = area;
            }
            if (frameNumber % 6 == 5) view.changed[0] = {0, 0, Width, 1 + below(Height / 2)};  // whole rows
            for (int i = 0; i < view.changedCount; ++i) {
                const FrameView::Area& a = view.changed[i];
                for (int32_t row = a.top; row < a.bottom; ++row)
                    for (int32_t column = a.left; column < a.right; ++column) {
                        frame[size_t(row) * Width + size_t(column)] = random() | 0xFF000000u;
                        shown[size_t(row) * Width + size_t(column)] =
                            frame[size_t(row) * Width + size_t(column)] & 0xFFFFFFu;
                    }
            }
            // Reported past the frame's edge: only the part inside is put.
            for (int i = 0; i < view.changedCount; ++i) {
                if (view.changed[i].right == Width) view.changed[i].right += 7;
                if (view.changed[i].bottom == Height) view.changed[i].bottom += 3;
            }
            for (int i = 0; i < 5; ++i)
                frame[size_t(below(Height)) * Width + size_t(below(Width))] ^= 0x00FFFFFFu;
            uint64_t pixels = 0;
            for (int i = 0; i < view.changedCount; ++i) {
                const FrameView::Area& a = view.changed[i];
                for (int32_t row = a.top; row < std::min(a.bottom, Height); ++row)
                    for (int32_t column = a.left; column < std::min(a.right, Width); ++column) {
                        shown[size_t(row) * Width + size_t(column)] =
                            frame[size_t(row) * Width + size_t(column)] & 0xFFFFFFu;
                        pixels += uint64_t(scale * scale);
                    }
            }
            ++view.contentSerial;
            const uint64_t putBefore = presenter.pixelsPut();
            ASSERT_TRUE(presenter.put(window, view, X, Y, scale));
            EXPECT_EQ(presenter.pixelsPut() - putBefore, pixels) << "frame " << frameNumber;
            // Half the time GDK reads the completions, half the time the presenter does.
            if (frameNumber % 2)
                while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
            ASSERT_EQ(shownPixels(window, 0, 0, AllWidth, AllHeight), expected()) << "frame " << frameNumber;
            // The same frame again travels not at all.
            ASSERT_TRUE(presenter.put(window, view, X, Y, scale));
            EXPECT_EQ(presenter.pixelsPut() - putBefore, pixels) << "frame " << frameNumber;
        }

        // A frame that follows no put of the one before goes whole.
        view.contentSerial += 2;
        for (size_t i = 0; i < frame.size(); ++i) shown[i] = frame[i] & 0xFFFFFFu;
        ASSERT_TRUE(presenter.put(window, view, X, Y, scale));
        EXPECT_EQ(shownPixels(window, 0, 0, AllWidth, AllHeight), expected());
        gtk_widget_destroy(toplevel);
    }
}

// The presenter looks up where a client-side window sits in its X window once, and
// again after moved(): the frame follows the window.
TEST(X11FramePresenter, AFrameFollowsItsWindowWhenItMoves) {
    constexpr int32_t Width = 40, Height = 30, X = 3, Y = 5;
    GtkWidget* toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(toplevel), 120, 90);
    gtk_widget_show(toplevel);
    pump();
    GdkWindow* outer = gtk_widget_get_window(toplevel);
    GdkWindowAttr attributes{};
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.wclass = GDK_INPUT_OUTPUT;
    attributes.x = 10;
    attributes.y = 8;
    attributes.width = Width + 2 * X;
    attributes.height = Height + 2 * Y;
    GdkWindow* inner = gdk_window_new(outer, &attributes, GDK_WA_X | GDK_WA_Y);
    gdk_window_show(inner);
    pump();
    ASSERT_FALSE(gdk_window_has_native(inner));

    std::vector<uint32_t> frame(size_t(Width) * Height);
    std::vector<uint32_t> shown(frame.size());
    FrameView view;
    view.pixels = frame.data();
    view.width = Width;
    view.height = Height;
    X11FramePresenter presenter;
    for (const int32_t at : {10, 30}) {
        // Each place gets a frame of its own colours.
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | uint32_t(i * 2654435761u + uint32_t(at));
        for (size_t i = 0; i < frame.size(); ++i) shown[i] = frame[i] & 0xFFFFFFu;
        ++view.contentSerial;
        if (!presenter.put(inner, view, X, Y)) {
            gdk_window_destroy(inner);
            gtk_widget_destroy(toplevel);
            GTEST_SKIP() << "this display cannot take frames through shared memory";
        }
        EXPECT_EQ(shownPixels(outer, at + X, at - 2 + Y, Width, Height), shown) << "window at " << at;
        gdk_window_move(inner, 30, 28);
        presenter.moved();
    }
    gdk_window_destroy(inner);
    gtk_widget_destroy(toplevel);
}

// The foreground state follows the window's focus as GTK reports it, and a window that
// is gone is never the foreground one.
TEST_F(WindowFixture, TheForegroundFollowsTheWindowsFocus) {
    GtkWidget* toplevel = reinterpret_cast<GtkWidget*>(window.window());
    auto focus = [&](bool in) {
        GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
        event->focus_change.in = in ? TRUE : FALSE;
        send(event, toplevel);
    };
    for (const bool in : {true, false, true, true, false}) {
        focus(in);
        EXPECT_EQ(foreground.mainWindowIsForeground(), in);
        EXPECT_EQ(foreground.mainWindowIsForeground(), bool(gtk_window_is_active(GTK_WINDOW(toplevel))));
    }
    focus(true);
    GtkForeground other;
    GtkWidget* gone = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(gone);
    other.setWindow(GTK_WINDOW(gone));
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.in = TRUE;
    send(event, gone);
    EXPECT_TRUE(other.mainWindowIsForeground());
    gtk_widget_destroy(gone);
    EXPECT_FALSE(other.mainWindowIsForeground());
    EXPECT_TRUE(foreground.mainWindowIsForeground()) << "each keeps its own window";
    foreground.setWindow(nullptr);
    EXPECT_FALSE(foreground.mainWindowIsForeground());
}

TEST_F(WindowFixture, ButtonsSitAtTheirPixelPlacesAndOnlyCaptionedOnesAreInTheTabOrder) {
    struct Place {
        int x, y, w, h;
    };
    const Place places[] = {{402, 2, 135, 38}, {402, 40, 135, 49}, {402, 89, 135, 261}};
    const std::vector<GtkWidget*> widgets = buttons();
    ASSERT_EQ(widgets.size(), 3u);
    int clientX = 0, clientY = 0;
    for (size_t i = 0; i < widgets.size(); ++i) {
        ASSERT_NE(widgets[i], nullptr);
        GtkAllocation a;
        gtk_widget_get_allocation(widgets[i], &a);
        gtk_widget_translate_coordinates(window.clientArea(), gtk_widget_get_parent(widgets[i]), 0, 0,
                                         &clientX, &clientY);
        EXPECT_EQ(a.x - clientX, places[i].x) << i;
        EXPECT_EQ(a.y - clientY, places[i].y) << i;
        EXPECT_EQ(a.width, places[i].w) << i;
        EXPECT_EQ(a.height, places[i].h) << i;
        // The filler says nothing: no Tab stop, and no object a screen reader presents.
        const bool filler = i == 2;
        EXPECT_EQ(!filler, bool(gtk_widget_get_can_focus(widgets[i]))) << i;
        EXPECT_FALSE(gtk_widget_get_focus_on_click(widgets[i])) << i;
        EXPECT_EQ(filler, atk_object_get_role(gtk_widget_get_accessible(widgets[i])) == ATK_ROLE_REDUNDANT_OBJECT)
            << i;
    }
}

TEST_F(WindowFixture, AClickPostsTheButtonsCommandAndTheBlankOneNothing) {
    const std::vector<GtkWidget*> widgets = buttons();
    const uint16_t expected[] = {40009, 40031, 0};
    for (size_t i = 0; i < widgets.size(); ++i) {
        window.postCommand(12345);
        gtk_button_clicked(GTK_BUTTON(widgets[i]));
        EXPECT_EQ(window.takeCommand(), expected[i]) << i;
        EXPECT_EQ(window.takeCommand(), 0);
    }
    EXPECT_TRUE(gtk_widget_has_focus(window.clientArea()));
}

TEST_F(WindowFixture, MenuBarFollowsTheDefinition) {
    MenuAccess* menu = window.menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->topCount(), 4);
    const int subs[] = {4, 2, 3, -1};
    const uint32_t ids[4][4] = {
        {40001, 40028, 40040, 40024}, {40031, 40009, 0, 0}, {40026, 40036, 40037, 0}, {0, 0, 0, 0}};
    for (int top = 0; top < 4; ++top) {
        EXPECT_EQ(menu->subCount(top), subs[top]) << top;
        for (int sub = 0; sub < subs[top]; ++sub)
            EXPECT_EQ(menu->id(top, sub), ids[top][sub]) << top << "/" << sub;
    }
    EXPECT_EQ(menu->text(0, -1), "[mnu_game]");
    EXPECT_EQ(menu->text(2, 1), "[mnu_lang_dan]");
    EXPECT_EQ(menu->text(3, -1), " ");
    EXPECT_EQ(menu->id(3, -1), 65535u);
    EXPECT_EQ(menu->text(9, -1), "");
    EXPECT_EQ(menu->text(0, 7), "");

    GList* items = gtk_container_get_children(GTK_CONTAINER(static_cast<GtkMenuAccess*>(menu)->menuBar()));
    ASSERT_EQ(g_list_length(items), 4u);
    EXPECT_FALSE(gtk_widget_get_sensitive(GTK_WIDGET(g_list_nth_data(items, 3))));
    EXPECT_TRUE(gtk_widget_get_sensitive(GTK_WIDGET(g_list_nth_data(items, 0))));
    g_list_free(items);
}

TEST_F(WindowFixture, MenuTextsChangeInLatin1AndKeepIdsAndSubmenus) {
    auto* menu = static_cast<GtkMenuAccess*>(window.menu());
    menu->setText(0, -1, "Sp\xF8rgsm\xE5l_1");
    menu->setText(0, 3, "Avsluta");
    EXPECT_EQ(menu->text(0, -1), "Sp\xF8rgsm\xE5l_1");
    EXPECT_EQ(menu->id(0, 3), 40024u);
    EXPECT_EQ(menu->subCount(0), 4);

    GList* items = gtk_container_get_children(GTK_CONTAINER(menu->menuBar()));
    auto* top = GTK_MENU_ITEM(g_list_nth_data(items, 0));
    g_list_free(items);
    // Alt and the first letter open it; the underscore of the text is shown as is.
    EXPECT_STREQ(gtk_menu_item_get_label(top), "_Sp\xC3\xB8rgsm\xC3\xA5l__1");
    EXPECT_TRUE(gtk_menu_item_get_use_underline(top));
    EXPECT_NE(gtk_menu_item_get_submenu(top), nullptr);
}

// The sound switch is a check item: its mark follows setChecked, through any new text,
// and setting it is not taken for the player's choice.
TEST_F(WindowFixture, TheSoundItemShowsItsCheckMarkWithoutIssuingTheCommand) {
    auto* menu = static_cast<GtkMenuAccess*>(window.menu());
    ASSERT_EQ(menu->id(0, 2), 40040u);
    EXPECT_FALSE(menu->isChecked(0, 2));
    menu->setChecked(0, 2, true);
    menu->setText(0, 2, "Ljud");
    EXPECT_TRUE(menu->isChecked(0, 2));
    menu->setChecked(0, 2, false);
    EXPECT_FALSE(menu->isChecked(0, 2));
    pump();
    EXPECT_FALSE(window.hasPendingCommand());
    menu->setChecked(0, 1, true);  // not a check item: nothing happens
    EXPECT_FALSE(menu->isChecked(0, 1));
}

TEST_F(WindowFixture, StringTableTranslatesMenuAndButtonsAndSwitchesLanguage) {
    StringTable table;
    table.attachWindow(&window);
    table.setButtonBar(&bar);
    table.load(builtInTable(0));
    MenuAccess* menu = window.menu();
    EXPECT_EQ(menu->text(0, -1), "Fr\xE5ga");
    EXPECT_EQ(menu->text(3, -1), " ");
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(buttons()[1]));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Skicka Pellvik\ntill en v\xC3\xA4n");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(buttons()[2])))), "");

    table.load(builtInTable(1));
    EXPECT_EQ(menu->text(0, -1), "Sp\xF8rgsm\xE5l");
    table.load(builtInTable(0));
    EXPECT_EQ(menu->text(0, -1), "Fr\xE5ga");
    EXPECT_EQ(menu->id(2, 2), 40037u);
    EXPECT_EQ(menu->subCount(2), 3);
}

TEST_F(WindowFixture, ButtonCaptionsFitTheirButtonsInEveryLanguageAndScale) {
    StringTable table;
    table.attachWindow(&window);
    table.setButtonBar(&bar);
    const std::vector<GtkWidget*> widgets = buttons();
    for (int language : {LanguageSwedish, LanguageDanish, LanguageNorwegian}) {
        table.load(builtInTable(language));
        for (int scale : {1, 2, 3}) {
            bar.placeAll(0, 0, scale, 0);
            pump();
            for (size_t i = 0; i + 1 < widgets.size(); ++i) {
                GtkLabel* label = GTK_LABEL(gtk_bin_get_child(GTK_BIN(widgets[i])));
                // A caption that does not fit is cut with an ellipsis (or wraps onto a
                // line beyond the two a button shows, which ellipsizes too).
                EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(label)))
                    << gtk_label_get_text(label) << " in language " << language << " at " << scale;
                GtkAllocation a;
                gtk_widget_get_allocation(widgets[i], &a);
                EXPECT_EQ(a.width, 135 * scale) << i;
            }
        }
    }
    bar.moveAll(0, 0);
}

TEST_F(WindowFixture, PointerMotionWritesFramePixelsAndOnlyALoneButtonCounts) {
    motion(10.0, 20.0, GDK_BUTTON1_MASK);
    EXPECT_EQ(mouse.pointerX(), 10);
    EXPECT_EQ(mouse.pointerY(), 20);
    EXPECT_TRUE(mouse.buttonHeld(InputEvent::Button::Primary));
    EXPECT_FALSE(mouse.buttonHeld(InputEvent::Button::Secondary));

    mouse.clear();
    motion(30.0, 40.0, GDK_BUTTON1_MASK | GDK_SHIFT_MASK);
    motion(31.0, 41.0, GDK_BUTTON1_MASK | GDK_BUTTON3_MASK);
    EXPECT_FALSE(mouse.buttonHeld(InputEvent::Button::Primary));
    EXPECT_FALSE(mouse.buttonHeld(InputEvent::Button::Secondary));
    motion(32.0, 42.0, GDK_BUTTON3_MASK | GDK_MOD2_MASK);  // Num Lock is no button
    EXPECT_TRUE(mouse.buttonHeld(InputEvent::Button::Secondary));
    motion(0.0, 0.0, 0);
    EXPECT_TRUE(mouse.buttonHeld(InputEvent::Button::Secondary));  // motion never clears a button
    EXPECT_EQ(mouse.pointerX(), 0);
    motion(-3.0, 2.5, 0);
    EXPECT_EQ(mouse.pointerX(), uint16_t(-3));
    EXPECT_EQ(mouse.pointerY(), 2);
}

TEST_F(WindowFixture, APointerEnteringTheClientAreaIsAMove) {
    GdkEvent* event = gdk_event_new(GDK_ENTER_NOTIFY);
    event->crossing.x = 115.0;
    event->crossing.y = 116.0;
    event->crossing.state = GDK_BUTTON1_MASK;
    send(event, window.clientArea());
    EXPECT_EQ(mouse.pointerX(), 115);
    EXPECT_EQ(mouse.pointerY(), 116);
    EXPECT_TRUE(mouse.buttonHeld(InputEvent::Button::Primary));
}

TEST_F(WindowFixture, ButtonEventsSetAndClearTheButtonsWithTheirPosition) {
    motion(50.0, 60.0, 0);
    button(GDK_BUTTON_PRESS, 1);
    EXPECT_TRUE(mouse.buttonHeld(InputEvent::Button::Primary));
    button(GDK_BUTTON_PRESS, 3);
    EXPECT_TRUE(mouse.buttonHeld(InputEvent::Button::Secondary));
    button(GDK_BUTTON_RELEASE, 1);
    EXPECT_FALSE(mouse.buttonHeld(InputEvent::Button::Primary));
    EXPECT_TRUE(mouse.buttonHeld(InputEvent::Button::Secondary));
    button(GDK_BUTTON_RELEASE, 3);
    EXPECT_FALSE(mouse.buttonHeld(InputEvent::Button::Secondary));
    EXPECT_EQ(mouse.pointerX(), 7);  // button events carry their own position
    EXPECT_EQ(mouse.pointerY(), 9);
}

TEST_F(WindowFixture, KeysReachTheTableByUnshiftedCharacterOrByName) {
    // 'A' as the key shows it with Shift held: the table still gets the key of 'a'.
    key(GDK_KEY_PRESS, GDK_KEY_a, GDK_KEY_A);
    EXPECT_NE(keys.asyncKeyState('A') & 0x8000, 0);
    key(GDK_KEY_RELEASE, GDK_KEY_a, GDK_KEY_A);
    EXPECT_EQ(keys.asyncKeyState('A'), 0);

    key(GDK_KEY_PRESS, GDK_KEY_aring);
    key(GDK_KEY_RELEASE, GDK_KEY_aring);
    bool found = false;
    for (int k = 0xBA; k < 256; ++k)
        if (keys.unshiftedChar(k) == 0xC5 && (keys.asyncKeyState(k) & 1)) found = true;
    EXPECT_TRUE(found) << "no key typed \xC5";

    key(GDK_KEY_PRESS, GDK_KEY_Return);
    EXPECT_NE(keys.asyncKeyState(vk::Return), 0);
    key(GDK_KEY_PRESS, GDK_KEY_space);
    EXPECT_NE(keys.asyncKeyState(vk::Space), 0);
    keyInput.focusLost();
    EXPECT_EQ(keys.asyncKeyState(vk::Return), 0);
    EXPECT_EQ(keys.asyncKeyState(vk::Space), 0);
}

// The desktop of these tests has the Swedish layout: AltGr (Mod5) with the ä key types
// æ. The key stays the ä key; its press carries the æ.
TEST_F(WindowFixture, APressCarriesTheCharacterItsModifiersTyped) {
    const guint16 adiaeresis = keycodeOf(GDK_KEY_adiaeresis);
    ASSERT_NE(adiaeresis, 0);
    rawKey(GDK_KEY_PRESS, adiaeresis, GDK_MOD5_MASK, GDK_KEY_ae);
    rawKey(GDK_KEY_RELEASE, adiaeresis, GDK_MOD5_MASK, GDK_KEY_ae);
    const int key = pressedKey();
    ASSERT_NE(key, 0);
    EXPECT_EQ(keys.unshiftedChar(key), 0xC4u);
    EXPECT_EQ(lastTyped, 0xE6u);
}

// An input tool mapped a key without symbols to ø for the press and took the mapping
// back before GTK handed the event on: the key goes by the event's own character.
TEST_F(WindowFixture, AKeyMappedOnlyForItsPressTypesTheEventsCharacter) {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    guint16 spare = 0;
    for (guint16 code = 8; code < 256 && spare == 0; ++code) {
        guint* keyvals = nullptr;
        gint count = 0;
        if (!gdk_keymap_get_entries_for_keycode(keymap, code, nullptr, &keyvals, &count) || count == 0)
            spare = code;
        g_free(keyvals);
    }
    ASSERT_NE(spare, 0) << "no key code without symbols";
    rawKey(GDK_KEY_PRESS, spare, 0, GDK_KEY_oslash);
    rawKey(GDK_KEY_RELEASE, spare, 0, GDK_KEY_VoidSymbol);
    const int key = pressedKey();
    ASSERT_NE(key, 0);
    EXPECT_EQ(keys.unshiftedChar(key), 0xD8u);
    EXPECT_EQ(lastTyped, 0xF8u);
}

TEST_F(WindowFixture, MaximiseRequestTogglesFullScreenAndCloseLeavesIt) {
    GtkWidget* toplevel = reinterpret_cast<GtkWidget*>(window.window());
    auto stateChange = [&](GdkWindowState changed, GdkWindowState now) {
        GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
        event->window_state.changed_mask = changed;
        event->window_state.new_window_state = now;
        send(event, toplevel);
    };
    stateChange(GDK_WINDOW_STATE_MAXIMIZED, GDK_WINDOW_STATE_MAXIMIZED);
    EXPECT_TRUE(window.fullScreenRequested());
    window.present();
    EXPECT_TRUE(window.inFullScreen());

    // F11 is the second request.
    key(GDK_KEY_PRESS, GDK_KEY_F11);
    EXPECT_FALSE(window.fullScreenRequested());
    window.present();
    EXPECT_FALSE(window.inFullScreen());

    stateChange(GDK_WINDOW_STATE_MAXIMIZED, GDK_WINDOW_STATE_MAXIMIZED);
    window.present();
    // Minimising leaves full screen; restoring asks for it again.
    stateChange(GDK_WINDOW_STATE_ICONIFIED, GDK_WINDOW_STATE_ICONIFIED);
    EXPECT_FALSE(window.inFullScreen());
    stateChange(GDK_WINDOW_STATE_ICONIFIED, GdkWindowState(0));
    EXPECT_TRUE(window.fullScreenRequested());
    window.present();
    EXPECT_TRUE(window.inFullScreen());

    window.close();
    EXPECT_FALSE(window.inFullScreen());
    EXPECT_TRUE(window.quitRequested());
}

// What the X server reports drawn into a window, from a connection of its own: the
// bounds of every damaged rectangle since the last look, and how many there were.
struct DamageWatch {
    Display* display = nullptr;
    Damage damage = 0;
    int eventBase = 0;
    int count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;

    explicit DamageWatch(Window window) {
        display = XOpenDisplay(DisplayString(gdk_x11_get_default_xdisplay()));
        int errorBase = 0;
        if (!display || !XDamageQueryExtension(display, &eventBase, &errorBase)) return;
        damage = XDamageCreate(display, window, XDamageReportRawRectangles);
        XSync(display, False);
    }
    ~DamageWatch() {
        if (damage) XDamageDestroy(display, damage);
        if (display) XCloseDisplay(display);
    }
    // Whatever GDK has sent has been handled by the server once this returns.
    void look() {
        XSync(gdk_x11_get_default_xdisplay(), False);
        XSync(display, False);
        count = 0;
        left = top = right = bottom = 0;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify) continue;
            const XRectangle& r = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
            if (count++ == 0) {
                left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
            } else {
                left = std::min<int>(left, r.x), top = std::min<int>(top, r.y);
                right = std::max<int>(right, r.x + r.width), bottom = std::max<int>(bottom, r.y + r.height);
            }
        }
    }
};

// In full screen the frame is shown at a multiple; still, it is put not at all, and a
// changed area goes alone, as blocks of the multiple at its place.
TEST_F(WindowFixture, FullScreenPutsOnlyTheChangedAreaScaledAndNothingWhenStill) {
    GtkWidget* toplevel = reinterpret_cast<GtkWidget*>(window.window());
    std::mt19937 random(33);
    uint32_t* const pixels = frame.grid.elements;
    for (int32_t i = 0; i < FrameImage::Width * FrameImage::Height; ++i) pixels[i] = random() | 0xFF000000u;
    frame.markContentChanged();
    window.present();

    GdkEvent* maximise = gdk_event_new(GDK_WINDOW_STATE);
    maximise->window_state.changed_mask = GDK_WINDOW_STATE_MAXIMIZED;
    maximise->window_state.new_window_state = GDK_WINDOW_STATE_MAXIMIZED;
    send(maximise, toplevel);
    window.present();
    ASSERT_TRUE(window.inFullScreen());
    // No window manager here to give the window the screen: it is given a screen's size.
    gtk_window_resize(GTK_WINDOW(toplevel), 1280, 800);
    for (int i = 0; i < 100 && gtk_widget_get_allocated_width(window.clientArea()) < 1280; ++i) pump();
    const int32_t areaWidth = gtk_widget_get_allocated_width(window.clientArea());
    const int32_t areaHeight = gtk_widget_get_allocated_height(window.clientArea());
    const int32_t content = FrameImage::Width + bar.barWidth();
    const FramePlacement at = FramePlacement::centred(
        areaWidth, areaHeight, FrameImage::Width, FrameImage::Height, bar.barWidth(),
        FramePlacement::fittingScale(areaWidth, areaHeight, content, FrameImage::Height));
    ASSERT_EQ(at.scale, 2) << areaWidth << " x " << areaHeight;
    int areaX = 0, areaY = 0;
    gtk_widget_translate_coordinates(window.clientArea(), toplevel, 0, 0, &areaX, &areaY);
    for (int i = 0; i < 3; ++i) window.present();
    pump();

    GdkWindow* shown = gtk_widget_get_window(toplevel);
    DamageWatch damage(gdk_x11_window_get_xid(shown));
    ASSERT_NE(damage.damage, 0u) << "no DAMAGE extension";
    // What the window still has to draw after its new size (the window is larger than
    // this screen, and the server may expose its parts late).
    for (int quiet = 0, round = 0; quiet < 2 && round < 50; ++round) {
        window.present();
        pump();
        damage.look();
        quiet = damage.count == 0 ? quiet + 1 : 0;
    }
    for (int pass = 0; pass < 25; ++pass) {
        window.present();
        window.pumpMessages();
    }
    damage.look();
    EXPECT_EQ(damage.count, 0) << "a still frame was drawn again";

    const PixelRect changed{50, 60, 61, 73};
    for (int32_t y = changed.top; y < changed.bottom; ++y)
        for (int32_t x = changed.left; x < changed.right; ++x)
            pixels[y * FrameImage::Width + x] = random() | 0xFF000000u;
    frame.markContentChanged(&changed, 1);
    window.present();
    damage.look();
    const int left = areaX + at.x + at.toDevice(changed.left);
    const int top = areaY + at.y + at.toDevice(changed.top);
    EXPECT_GT(damage.count, 0);
    EXPECT_EQ(damage.left, left);
    EXPECT_EQ(damage.top, top);
    EXPECT_EQ(damage.right, left + at.toDevice(changed.width()));
    EXPECT_EQ(damage.bottom, top + at.toDevice(changed.height()));
    std::vector<uint32_t> expected;
    for (int32_t y = 0; y < at.toDevice(changed.height()); ++y)
        for (int32_t x = 0; x < at.toDevice(changed.width()); ++x)
            expected.push_back(pixels[(changed.top + y / 2) * FrameImage::Width + changed.left + x / 2] &
                               0xFFFFFFu);
    EXPECT_EQ(shownPixels(shown, left, top, at.toDevice(changed.width()), at.toDevice(changed.height())),
              expected);
}

TEST_F(WindowFixture, ClosingTheWindowSetsTheQuitFlag) {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    send(event, reinterpret_cast<GtkWidget*>(window.window()));
    EXPECT_TRUE(window.quitRequested());
}

// The message dialog on show, if any.
GtkWidget* shownMessageDialog() {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* dialog = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            dialog = GTK_WIDGET(w->data);
    g_list_free(windows);
    return dialog;
}

// Answers the first message dialog that appears with `response`, after noting what
// it showed.
struct DialogAnswerer {
    gint response;
    std::string title;
    std::string text;
    bool modal = false;
    bool transient = false;

    static gboolean look(void* self) {
        auto* a = static_cast<DialogAnswerer*>(self);
        GtkWidget* dialog = shownMessageDialog();
        if (!dialog) return G_SOURCE_CONTINUE;
        a->title = gtk_window_get_title(GTK_WINDOW(dialog));
        gchar* text = nullptr;
        g_object_get(dialog, "text", &text, nullptr);
        a->text = text ? text : "";
        g_free(text);
        a->modal = gtk_window_get_modal(GTK_WINDOW(dialog));
        a->transient = gtk_window_get_transient_for(GTK_WINDOW(dialog)) != nullptr;
        gtk_dialog_response(GTK_DIALOG(dialog), a->response);
        return G_SOURCE_REMOVE;
    }
};

TEST_F(WindowFixture, MessageBoxesShowLatin1TextsAndReportTheButton) {
    struct Case {
        MessageButtons buttons;
        gint response;
        MessageAnswer expected;
    };
    const Case cases[] = {
        {MessageButtons::Ok, GTK_RESPONSE_OK, MessageAnswer::Ok},
        {MessageButtons::OkCancel, GTK_RESPONSE_OK, MessageAnswer::Ok},
        {MessageButtons::OkCancel, GTK_RESPONSE_DELETE_EVENT, MessageAnswer::Cancel},
        {MessageButtons::YesNo, GTK_RESPONSE_YES, MessageAnswer::Yes},
        {MessageButtons::YesNo, GTK_RESPONSE_NO, MessageAnswer::No},
    };
    GtkMessageBoxes boxes;
    for (const Case& c : cases) {
        DialogAnswerer answerer{c.response, {}, {}};
        g_timeout_add(20, &DialogAnswerer::look, &answerer);
        const MessageAnswer answer =
            boxes.show(window.window(), "Kunde inte öppna sidan.", "Fråga Pellvik", c.buttons);
        EXPECT_EQ(answer, c.expected) << int(c.buttons) << " " << c.response;
        EXPECT_EQ(answerer.title, "FrÃ¥ga Pellvik");
        EXPECT_EQ(answerer.text, "Kunde inte Ã¶ppna sidan.");
        EXPECT_TRUE(answerer.modal);
        EXPECT_TRUE(answerer.transient);
    }
}

// Presses Enter in the first message dialog that appears, as the keyboard would.
struct DialogEnter {
    bool pressed = false;

    static gboolean look(void* self) {
        auto* e = static_cast<DialogEnter*>(self);
        GtkWidget* dialog = shownMessageDialog();
        if (!dialog || !gtk_widget_get_mapped(dialog)) return G_SOURCE_CONTINUE;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          GDK_KEY_Return, &keys, &count);
        for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(dialog)));
            event->key.send_event = TRUE;
            event->key.keyval = GDK_KEY_Return;
            event->key.hardware_keycode = count > 0 ? guint16(keys[0].keycode) : 0;
            gdk_event_set_device(
                event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
            gtk_main_do_event(event);
            gdk_event_free(event);
        }
        g_free(keys);
        e->pressed = true;
        return G_SOURCE_REMOVE;
    }
};

TEST_F(WindowFixture, EnterAnswersYesOrOk) {
    const std::pair<MessageButtons, MessageAnswer> cases[] = {
        {MessageButtons::YesNo, MessageAnswer::Yes},
        {MessageButtons::OkCancel, MessageAnswer::Ok},
        {MessageButtons::Ok, MessageAnswer::Ok},
    };
    GtkMessageBoxes boxes;
    for (const auto& [buttons, expected] : cases) {
        DialogEnter enter;
        g_timeout_add(20, &DialogEnter::look, &enter);
        const MessageAnswer answer =
            boxes.show(window.window(), "Skicka spelet?", "Fr\xE5ga Pellvik", buttons);
        EXPECT_TRUE(enter.pressed);
        EXPECT_EQ(answer, expected) << int(buttons);
    }
}

// The game view's children are made when something asks for them, an answer must be
// shown or the entry must take GTK's focus reports (GTK itself makes the view's own
// object for the focused widget); what the frame was told before that is there once
// they exist, in UTF-8.
struct AccessibleWindowFixture : WindowFixture {
    GtkAccessibleFrame accessible;

    void SetUp() override {
        window.setAccessibleFrame(&accessible);
        WindowFixture::SetUp();
    }
};

TEST_F(AccessibleWindowFixture, BuildsNothingUntilAskedThenReadsWhatItWasTold) {
    accessible.describeScreen("Fr\xE5ga Pellvik", "OBS!", AccessibleFrame::Entry::Absent);
    pump();
    EXPECT_EQ(nullptr, accessible.questionObject()) << "children made before anything asked for them";
    gtk_widget_grab_focus(buttons()[0]);
    accessible.describeScreen("Fr\xE5ga Pellvik", "Skriv in din fr\xE5ga", AccessibleFrame::Entry::Present);
    accessible.setQuestion("\xE5r det s\xF8tt?");
    pump();
    // The first answer needs its notification to show.
    accessible.announceAnswer("Nej");

    AtkObject* view = gtk_widget_get_accessible(window.clientArea());
    EXPECT_STREQ("Fr\xC3\xA5ga Pellvik", atk_object_get_name(view));
    EXPECT_STREQ("Skriv in din fr\xC3\xA5ga", atk_object_get_description(view));
    ASSERT_EQ(2, atk_object_get_n_accessible_children(view));
    AtkObject* entry = atk_object_ref_accessible_child(view, 0);
    AtkObject* word = atk_object_ref_accessible_child(view, 1);
    EXPECT_EQ(ATK_ROLE_ENTRY, atk_object_get_role(entry));
    ASSERT_TRUE(ATK_IS_EDITABLE_TEXT(entry));
    gchar* text = atk_text_get_text(ATK_TEXT(entry), 0, -1);
    EXPECT_STREQ("\xC3\xA5r det s\xC3\xB8tt?", text);
    g_free(text);
    EXPECT_EQ(12, atk_text_get_character_count(ATK_TEXT(entry)));
    EXPECT_EQ(0x00F8u, atk_text_get_character_at_offset(ATK_TEXT(entry), 8));
    EXPECT_STREQ("Nej", atk_object_get_name(word));
    EXPECT_EQ(ATK_ROLE_NOTIFICATION, atk_object_get_role(word));
    AtkStateSet* states = atk_object_ref_state_set(word);
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_SHOWING));
    g_object_unref(states);

    // The keyboard back in the game view puts the reader on the entry, not the view.
    gtk_widget_grab_focus(window.clientArea());
    pump();
    if (gtk_widget_has_focus(window.clientArea())) {
        states = atk_object_ref_state_set(entry);
        EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_FOCUSED));
        g_object_unref(states);
        states = atk_object_ref_state_set(view);
        EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_FOCUSED));
        g_object_unref(states);
    }

    // A later question and a cleared answer reach the objects that now exist; leaving the
    // question screen takes the children away.
    accessible.setQuestion("ja");
    accessible.clearAnswer();
    text = atk_text_get_text(ATK_TEXT(entry), 0, -1);
    EXPECT_STREQ("ja", text);
    g_free(text);
    EXPECT_STREQ("", atk_object_get_name(word));
    states = atk_object_ref_state_set(word);
    EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_SHOWING)) << "an empty notification shows";
    g_object_unref(states);
    accessible.describeScreen("Fr\xE5ga Pellvik", "OBS!", AccessibleFrame::Entry::Absent);
    EXPECT_EQ(0, atk_object_get_n_accessible_children(view));
    EXPECT_STREQ("OBS!", atk_object_get_description(view));
    g_object_unref(entry);
    g_object_unref(word);
}

// The pump after a sleep is left out only when the sleep's last wait ran out with
// nothing ready; a descriptor with input waiting (here a pipe that stays readable, of
// low priority so the sleep's timer comes first) must leave the pump to run.
TEST_F(WindowFixture, OnlyASleepThatRanOutQuietlyLeavesThePumpOut) {
    GtkEventClock clock;
    pump();
    clock.sleepMs(30);
    EXPECT_TRUE(GtkEventClock::takeQuietWake());
    EXPECT_FALSE(GtkEventClock::takeQuietWake()) << "good for one pump only";

    clock.sleepMs(30);
    gtk_events_pending();
    EXPECT_FALSE(GtkEventClock::takeQuietWake()) << "the loop polled after the sleep";

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    const guint source = g_unix_fd_add_full(
        G_PRIORITY_LOW, ends[0], G_IO_IN, [](gint, GIOCondition, gpointer) -> gboolean { return TRUE; },
        nullptr, nullptr);
    clock.sleepMs(30);
    EXPECT_FALSE(GtkEventClock::takeQuietWake()) << "input was waiting when the sleep ended";
    g_source_remove(source);
    close(ends[0]);
    close(ends[1]);

    clock.sleepMs(30);
    EXPECT_TRUE(GtkEventClock::takeQuietWake());
}

TEST_F(WindowFixture, ASleepHandlesInputAsItArrivesAndStillLastsItsWholeTime) {
    GtkEventClock clock;
    pump();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    struct Seen {
        int fd;
        gint64 at = 0;
    } seen{ends[0]};
    const guint source = g_unix_fd_add(
        ends[0], G_IO_IN,
        [](gint fd, GIOCondition, gpointer data) -> gboolean {
            char byte = 0;
            if (read(fd, &byte, 1) == 1) static_cast<Seen*>(data)->at = g_get_monotonic_time();
            return TRUE;
        },
        &seen);
    bool timerRan = false;
    GtkEventClock::raiseAfter(10, timerRan, G_PRIORITY_DEFAULT);
    // The byte comes from another thread 20 ms into the sleep, when the loop is waiting.
    const gint64 start = g_get_monotonic_time();
    GThread* writer = g_thread_new(
        "writer",
        [](gpointer fd) -> gpointer {
            g_usleep(20000);
            if (write(GPOINTER_TO_INT(fd), "x", 1) != 1) return nullptr;
            return nullptr;
        },
        GINT_TO_POINTER(ends[1]));
    clock.sleepMs(60);
    const gint64 end = g_get_monotonic_time();
    g_thread_join(writer);
    EXPECT_TRUE(timerRan) << "a source due during the sleep runs inside it";
    ASSERT_NE(seen.at, 0) << "input that arrived during the sleep was handled in it";
    EXPECT_GE(seen.at - start, 20000);
    EXPECT_LT(seen.at, end - 5000) << "handled as it came, not at the sleep's end";
    EXPECT_GE(end - start, 60000) << "the sleep lasts its whole time";
    EXPECT_TRUE(GtkEventClock::takeQuietWake()) << "the sleep ended on a quiet wait after the input";
    g_source_remove(source);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
