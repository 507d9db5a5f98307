/*
 * Builds a GTK window from a dialog template, runs it until the dialog's logic closes it, and
 * offers calls that act on an open dialog from outside. The window is the meeting point: it holds
 * a pointer to the view and one to each control, stored under keys, so signal handlers and outside
 * calls need only the window to find the rest. User actions go from a GTK signal to the view and
 * on to the logic, which answers through the view's methods. Text is UTF-8 inside GTK and is
 * converted each time it crosses that border.
 */
#include "platform/linux/GtkDialogHost.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/DialogTemplates.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/linux/TextCodec.h"

namespace {

using Kind = DialogControlKind;
using Control = DialogControl;
using Template = DialogTemplate;

// Closing the window and pressing Escape are both reported to the logic as this control id, as if
// its button had been pressed.
constexpr int CancelId = 2;

// Each selector starts from the dialog class, because the provider is installed for the whole
// screen and would otherwise restyle the program's other windows. The zero minimum heights let
// small template sizes take effect where the theme would force taller entries and buttons.
const char* const Css =
    ".pellvik-dialog { font-size: 8pt; }"
    ".pellvik-dialog entry { min-height: 0; padding-top: 0; padding-bottom: 0; }"
    ".pellvik-dialog button { min-height: 0; padding: 0 4px; }"
    ".pellvik-dialog textview.static, .pellvik-dialog textview.static text { background-color: transparent; }"
    ".pellvik-dialog textview.info text { background-color: #ffffff; color: #000000; }";

// The static flag keeps a second dialog from adding the same provider again. The screen's style
// machinery holds its own reference, so the local one is dropped at the end.
void installCss() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, Css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// Id 2, for example, gives "pellvik-control-2". Storing and looking up must both go through here
// so that the keys match.
std::string controlKey(int id) { return "pellvik-control-" + std::to_string(id); }

GtkWidget* controlWidget(GtkWidget* window, int id) {
    return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), controlKey(id).c_str()));
}

// Adapter between the logic and the widgets of one dialog. It lives on the stack of runModal and
// keeps references to the template and the logic, so both must outlast it.
class GtkDialogView : public DialogView {
public:
    GtkDialogView(const Template& dialogTemplate, DialogLogic& dialogLogic)
        : layout(dialogTemplate), logic(dialogLogic) {}

    void setCaption(const char* text) override {
        gtk_window_set_title(GTK_WINDOW(window), textcodec::toUtf8(text ? text : "").c_str());
    }
    // Works on whichever widget type was built for the id; an unknown id is ignored and null text
    // counts as empty.
    void setControlText(int controlId, const char* text) override {
        GtkWidget* w = controlWidget(window, controlId);
        if (!w) return;
        std::string utf8 = textcodec::toUtf8(text ? text : "");
        if (GTK_IS_ENTRY(w)) {
            gtk_entry_set_text(GTK_ENTRY(w), utf8.c_str());
        } else if (GTK_IS_BUTTON(w)) {
            gtk_button_set_label(GTK_BUTTON(w), utf8.c_str());
        } else if (GTK_IS_FRAME(w)) {
            gtk_frame_set_label(GTK_FRAME(w), utf8.c_str());
        } else if (GTK_IS_TEXT_VIEW(w)) {
            gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), utf8.c_str(), -1);
        }
    }
    // The limit is applied after conversion from UTF-8, so it counts bytes of the program's own
    // encoding: "abcd" with a limit of 3 gives "abc". A negative limit means no cut.
    std::string controlText(int controlId, int maxLength) override {
        std::string text = textOf(controlId);
        if (maxLength >= 0 && text.size() > size_t(maxLength)) text.resize(size_t(maxLength));
        return text;
    }
    void setFocus(int controlId) override {
        if (GtkWidget* w = controlWidget(window, controlId)) gtk_widget_grab_focus(w);
    }
    // Only sets a flag. The window must survive until the handler that led here has returned;
    // runModal sees the flag after the current loop iteration and destroys the window then.
    void close() override { closed = true; }
    // Without a message box service the answer is Cancel, so callers must cope with Cancel
    // whichever buttons they asked for.
    MessageAnswer messageBox(const char* text, const char* caption, MessageButtons buttons) override {
        MessageBoxes* boxes = services().messageBoxes;
        return boxes ? boxes->show(reinterpret_cast<WindowId>(window), text, caption, buttons)
                     : MessageAnswer::Cancel;
    }

    std::string textOf(int controlId) {
        GtkWidget* w = controlWidget(window, controlId);
        if (!w) return {};
        if (GTK_IS_ENTRY(w)) return textcodec::fromUtf8(gtk_entry_get_text(GTK_ENTRY(w)));
        if (GTK_IS_BUTTON(w)) return textcodec::fromUtf8(gtk_button_get_label(GTK_BUTTON(w)));
        if (GTK_IS_FRAME(w)) {
            // A frame may have no label, in which case GTK returns null.
            const char* label = gtk_frame_get_label(GTK_FRAME(w));
            return textcodec::fromUtf8(label ? label : "");
        }
        if (GTK_IS_TEXT_VIEW(w)) {
            GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w));
            GtkTextIter start, end;
            gtk_text_buffer_get_bounds(buffer, &start, &end);
            // Unlike the entry and label texts above, which stay owned by their widgets, this is a
            // fresh copy that has to be freed here.
            gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
            std::string result = textcodec::fromUtf8(text);
            g_free(text);
            return result;
        }
        return {};
    }

    // Once closed, further presses are dropped, so the logic gets no button calls from events
    // still being handled.
    void press(int controlId) {
        if (closed) return;
        logic.buttonPressed(*this, controlId);
    }

    const Template& layout;
    DialogLogic& logic;
    GtkWidget* window = nullptr;
    bool closed = false;
};

GtkDialogView* viewOf(GtkWidget* window) {
    return static_cast<GtkDialogView*>(g_object_get_data(G_OBJECT(window), "pellvik-view"));
}

void onClicked(GtkButton* button, gpointer) {
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(button));
    int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "pellvik-id"));
    if (GtkDialogView* view = viewOf(window)) view->press(id);
}

// Returning TRUE stops GTK's default handling, which would destroy the window while runModal still
// uses it.
gboolean onDelete(GtkWidget* window, GdkEvent*, gpointer) {
    GtkDialogView* view = viewOf(window);
    if (view && view->layout.systemMenu) view->press(CancelId);
    return TRUE;  // the logic decides whether the dialog closes
}

// Escape counts as Cancel only if the template has a control with that id, and is swallowed either
// way. Other keys return FALSE and go on to GTK, which entries need for typing.
gboolean onKey(GtkWidget* window, GdkEventKey* event, gpointer) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    GtkDialogView* view = viewOf(window);
    if (view && controlWidget(window, CancelId)) view->press(CancelId);
    return TRUE;
}

// GTK sends this event for size changes as well as moves, so the logic can be told of a move when
// the position is unchanged.
gboolean onConfigure(GtkWidget* window, GdkEvent*, gpointer) {
    if (GtkDialogView* view = viewOf(window)) view->logic.moved(*view);
    return FALSE;
}

// Runs before GTK's own drawing of the window; FALSE lets that drawing go ahead.
gboolean onDraw(GtkWidget* window, cairo_t*, gpointer) {
    if (GtkDialogView* view = viewOf(window)) view->logic.paintRequested(*view);
    return FALSE;
}

GtkWidget* makeTextView(const Control& c, bool scrolling, const char* styleClass) {
    GtkWidget* text = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(text), scrolling);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text), GTK_WRAP_WORD_CHAR);
    gtk_style_context_add_class(gtk_widget_get_style_context(text), styleClass);
    gtk_widget_set_can_focus(text, scrolling);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    // The external policy shows no scroll bar yet still lets the view be smaller than its text.
    // With the never policy, long text would push the control beyond its template height.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                   scrolling ? GTK_POLICY_AUTOMATIC : GTK_POLICY_EXTERNAL);
    if (scrolling) gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scroller), text);
    gtk_widget_set_size_request(scroller, dialogPixelsX(c.w), dialogPixelsY(c.h));
    // The caller gets the scroller to place, but text calls need the view inside it, which is
    // found again through this key.
    g_object_set_data(G_OBJECT(scroller), "pellvik-inner", text);
    return scroller;
}

// For each control, "placed" is the widget put into the layout and "control" the one that ids lead
// to. They differ only for text views, which sit inside a scroller.
GtkWidget* build(const Template& layout, GtkWidget* window) {
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, dialogPixelsX(layout.width), dialogPixelsY(layout.height));
    GtkWidget* defaultButton = nullptr;
    for (const Control& c : layout.controls) {
        GtkWidget* placed = nullptr;
        GtkWidget* control = nullptr;
        std::string text = textcodec::toUtf8(c.text);
        switch (c.kind) {
        case Kind::Button:
        case Kind::DefaultButton:
            control = placed = gtk_button_new_with_label(text.c_str());
            g_object_set_data(G_OBJECT(control), "pellvik-id", GINT_TO_POINTER(c.id));
            g_signal_connect(control, "clicked", G_CALLBACK(onClicked), nullptr);
            if (c.kind == Kind::DefaultButton) {
                gtk_widget_set_can_default(control, TRUE);
                defaultButton = control;
            }
            break;
        case Kind::Edit:
        case Kind::PasswordEdit:
            control = placed = gtk_entry_new();
            // An entry's default width request is many characters wide and would override a
            // narrower template width, since a size request can only enlarge a widget's minimum.
            gtk_entry_set_width_chars(GTK_ENTRY(control), 1);
            // Enter in a field presses the default button, if the template has one.
            gtk_entry_set_activates_default(GTK_ENTRY(control), TRUE);
            if (c.kind == Kind::PasswordEdit) gtk_entry_set_visibility(GTK_ENTRY(control), FALSE);
            break;
        case Kind::ReadOnlyText:
        case Kind::ScrollingReadOnlyText:
        case Kind::Static: {
            bool scrolling = c.kind == Kind::ScrollingReadOnlyText;
            const char* style = c.kind == Kind::Static ? "static" : (scrolling ? "info" : "readonly");
            placed = makeTextView(c, scrolling, style);
            control = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(placed), "pellvik-inner"));
            // The other two text kinds start empty and get their text through setControlText.
            if (c.kind == Kind::Static)
                gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(control)), text.c_str(), -1);
            break;
        }
        case Kind::GroupBox:
            control = placed = gtk_frame_new(text.c_str());
            break;
        }
        gtk_widget_set_size_request(placed, dialogPixelsX(c.w), dialogPixelsY(c.h));
        gtk_fixed_put(GTK_FIXED(fixed), placed, dialogPixelsX(c.x), dialogPixelsY(c.y));
        // If two controls share an id, the later one replaces the earlier in lookups, though both
        // are shown.
        g_object_set_data(G_OBJECT(window), controlKey(c.id).c_str(), control);
    }
    gtk_container_add(GTK_CONTAINER(window), fixed);
    if (defaultButton) gtk_window_set_default(GTK_WINDOW(window), defaultButton);
    return fixed;
}

// Each edit field is named by the group box drawn around it, and the box is its label
// for screen readers.
void labelFields(const Template& layout, GtkWidget* window) {
    for (const Control& field : layout.controls) {
        if (field.kind != Kind::Edit && field.kind != Kind::PasswordEdit) continue;
        const Control* group = groupAround(layout, field);
        GtkWidget* box = group ? controlWidget(window, group->id) : nullptr;
        GtkWidget* edit = controlWidget(window, field.id);
        if (!box || !edit) continue;
        AtkObject* boxAccessible = gtk_widget_get_accessible(box);
        AtkObject* editAccessible = gtk_widget_get_accessible(edit);
        // The label is copied once, so a later change of the box's text does not reach the field's
        // accessible name.
        const char* label = gtk_frame_get_label(GTK_FRAME(box));
        atk_object_set_name(editAccessible, label ? label : "");
        // The relation is entered on both objects, since adding it to one does not add the reverse
        // to the other.
        atk_object_add_relationship(editAccessible, ATK_RELATION_LABELLED_BY, boxAccessible);
        atk_object_add_relationship(boxAccessible, ATK_RELATION_LABEL_FOR, editAccessible);
    }
}

}  // namespace

// Blocks until the logic closes the dialog. With an unknown resource id it returns at once and the
// logic is never called.
void GtkDialogHost::runModal(int resourceId, WindowId owner, DialogLogic& logic) {
    const Template* layout = findDialogTemplate(resourceId);
    if (!layout) return;
    installCss();

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_style_context_add_class(gtk_widget_get_style_context(window), "pellvik-dialog");
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_deletable(GTK_WINDOW(window), layout->systemMenu);
    if (owner) {
        gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(reinterpret_cast<GtkWidget*>(owner)));
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ON_PARENT);
    } else {
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    }
    gtk_window_set_title(GTK_WINDOW(window), "");
    build(*layout, window);

    GtkDialogView view(*layout, logic);
    view.window = window;
    // Set before the signals are connected and before the logic runs, because the handlers reach
    // the view only through this pointer.
    g_object_set_data(G_OBJECT(window), "pellvik-view", &view);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), nullptr);
    g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), nullptr);
    g_signal_connect(window, "configure-event", G_CALLBACK(onConfigure), nullptr);
    g_signal_connect(window, "draw", G_CALLBACK(onDraw), nullptr);

    // The logic fills the controls before the window is shown, so the user never sees them empty.
    logic.opened(view);
    // A modal dialog, not a plain frame, for screen readers; its fields named once their
    // texts are in.
    atk_object_set_role(gtk_widget_get_accessible(window), ATK_ROLE_DIALOG);
    labelFields(*layout, window);
    // The logic may already have closed the dialog while opening; then it is never shown and goes
    // straight to the cleanup.
    if (!view.closed) {
        gtk_widget_show_all(window);
        if (afterShow) {
            // Let the window map and draw before the test acts on it.
            for (int i = 0; i < 50 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
            afterShow(reinterpret_cast<WindowId>(window));
        }
        while (!view.closed) gtk_main_iteration();
    }
    // Cleared first because destroying the window can still emit signals; the handlers then find
    // no view and do nothing.
    g_object_set_data(G_OBJECT(window), "pellvik-view", nullptr);
    gtk_widget_destroy(window);
}

// Emits the same signal as a real click, so it takes the normal path through onClicked to the
// logic. The id must belong to a dialog whose runModal has not yet returned.
void GtkDialogHost::pressButton(WindowId dialog, int controlId) {
    GtkWidget* w = controlWidget(reinterpret_cast<GtkWidget*>(dialog), controlId);
    if (w && GTK_IS_BUTTON(w)) gtk_button_clicked(GTK_BUTTON(w));
}

// Replaces the whole content of the entry rather than adding to it.
void GtkDialogHost::typeText(WindowId dialog, int controlId, const std::string& latin1) {
    GtkWidget* w = controlWidget(reinterpret_cast<GtkWidget*>(dialog), controlId);
    if (w && GTK_IS_ENTRY(w)) gtk_entry_set_text(GTK_ENTRY(w), textcodec::toUtf8(latin1.c_str()).c_str());
}

std::string GtkDialogHost::textOf(WindowId dialog, int controlId) {
    GtkDialogView* view = viewOf(reinterpret_cast<GtkWidget*>(dialog));
    return view ? view->textOf(controlId) : std::string();
}

// True if the control is the focus widget within its own window, even when that window is not the
// active one.
bool GtkDialogHost::hasFocus(WindowId dialog, int controlId) {
    GtkWidget* w = controlWidget(reinterpret_cast<GtkWidget*>(dialog), controlId);
    return w && gtk_widget_is_focus(w);
}
