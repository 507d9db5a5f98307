#include "platform/linux/GtkNativeButtons.h"

#include <gtk/gtk.h>

#include "platform/linux/TextCodec.h"

namespace {

// The parent's id, kept on each button so that a click finds its layer.
constexpr const char* ParentKey = "pellvik-parent";
// The button's text scale, kept for captions set later.
constexpr const char* ScaleKey = "pellvik-text-scale";

GtkLabel* labelOf(GtkWidget* button) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(button));
    return child && GTK_IS_LABEL(child) ? GTK_LABEL(child) : nullptr;
}

// The caption's size as an attribute of the label's own text: absolute points, so it
// does not depend on the theme's or the style sheet's sizes.
void applyTextSize(GtkLabel* label, int scale) {
    // Sizes are in Pango units, so scale 2 gives 8 * 2 * PANGO_SCALE, which is 16 points; a scale
    // below 1 counts as 1. The label takes its own reference to the list, and the unref drops
    // ours.
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_size_new(GtkNativeButtons::BaseFontPoints *
                                                           (scale > 1 ? scale : 1) * PANGO_SCALE));
    gtk_label_set_attributes(label, attributes);
    pango_attr_list_unref(attributes);
}

int textScaleOf(GtkWidget* button) {
    // A button that was never scaled has no such data, which reads as 0 and becomes 1.
    const int scale = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), ScaleKey));
    return scale > 1 ? scale : 1;
}

}  // namespace

// Attaching the same parent again replaces its layer and handler; existing buttons then report to
// the new handler, because clicked looks it up at each click.
void GtkNativeButtons::attachLayer(WindowId parent, GtkFixed* layer, ClickHandler onClick) {
    layers[parent] = Layer{layer, std::move(onClick)};
}

void GtkNativeButtons::detachLayer(WindowId parent) { layers.erase(parent); }

WindowId GtkNativeButtons::createButton(WindowId parent, const char* caption, int x, int y, int width,
                                        int height, Lines lines) {
    const auto found = layers.find(parent);
    if (found == layers.end() || !found->second.fixed) return 0;

    GtkWidget* label = gtk_label_new(textcodec::toUtf8(caption).c_str());
    // Left-aligned text, vertically centred; a multi-line button breaks at line feeds
    // and wraps long text onto a second line, a single-line one cuts its text short.
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.5f);
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    if (lines == Lines::Multi) {
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
        gtk_label_set_lines(GTK_LABEL(label), 2);
    } else {
        gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
    }

    applyTextSize(GTK_LABEL(label), 1);
    GtkWidget* button = gtk_button_new();
    gtk_container_add(GTK_CONTAINER(button), label);
    gtk_style_context_add_class(gtk_widget_get_style_context(button), "pellvik-bar");
    // In the Tab order after the game view; Enter or Space presses the focused button. A
    // click leaves the keyboard where it was. A button without a caption (the filler) says
    // nothing, so it is neither in the Tab order nor an object for screen readers.
    const bool blank = !caption || !*caption;
    gtk_widget_set_can_focus(button, !blank);
    gtk_widget_set_focus_on_click(button, FALSE);
    AtkObject* accessible = gtk_widget_get_accessible(button);
    if (blank) atk_object_set_role(accessible, ATK_ROLE_REDUNDANT_OBJECT);
    // GTK reports a focus twice (here and once idle); a reader hears the button once.
    g_signal_connect(accessible, "focus-event", G_CALLBACK(+[](AtkObject* object, gboolean in, gpointer) {
                         if (in) g_signal_stop_emission_by_name(object, "focus-event");
                     }),
                     nullptr);
    gtk_widget_set_size_request(button, width, height);
    g_object_set_data(G_OBJECT(button), ParentKey, reinterpret_cast<void*>(parent));
    g_signal_connect(button, "clicked", G_CALLBACK(&GtkNativeButtons::clicked), this);
    gtk_fixed_put(found->second.fixed, button, x, y);
    gtk_widget_show_all(button);
    return reinterpret_cast<WindowId>(button);
}

void GtkNativeButtons::setCaption(WindowId button, const char* caption) {
    if (!button) return;
    auto* widget = reinterpret_cast<GtkWidget*>(button);
    if (GtkLabel* label = labelOf(widget)) {
        gtk_label_set_text(label, textcodec::toUtf8(caption).c_str());
        applyTextSize(label, textScaleOf(widget));
    }
}

void GtkNativeButtons::moveButton(WindowId button, int x, int y, int width, int height) {
    if (!button) return;
    auto* widget = reinterpret_cast<GtkWidget*>(button);
    GtkWidget* fixed = gtk_widget_get_parent(widget);
    // gtk_fixed_move works only on a child of a GtkFixed, so a button that has left its layer is
    // ignored.
    if (!fixed || !GTK_IS_FIXED(fixed)) return;
    gtk_widget_set_size_request(widget, width, height);
    gtk_fixed_move(GTK_FIXED(fixed), widget, x, y);
    gtk_widget_queue_draw(widget);
}

void GtkNativeButtons::setTextScale(WindowId button, int scale) {
    if (!button) return;
    auto* widget = reinterpret_cast<GtkWidget*>(button);
    // Stored before the label is touched, so that setCaption can apply the same size to a later
    // text.
    g_object_set_data(G_OBJECT(widget), ScaleKey, GINT_TO_POINTER(scale > 1 ? scale : 1));
    if (GtkLabel* label = labelOf(widget)) applyTextSize(label, scale);
}

void GtkNativeButtons::clicked(GtkWidget* button, void* self) {
    auto* natives = static_cast<GtkNativeButtons*>(self);
    const auto parent = reinterpret_cast<WindowId>(g_object_get_data(G_OBJECT(button), ParentKey));
    const auto found = natives->layers.find(parent);
    if (found != natives->layers.end() && found->second.onClick)
        found->second.onClick(reinterpret_cast<WindowId>(button));
}
