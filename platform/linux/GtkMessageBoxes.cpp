/*
 * Builds a modal GTK dialog for one question, runs it until it is answered and maps GTK's response
 * to the caller's answer type. The button set decides the icon, the default button and how a
 * dismissed dialog is read.
 */
#include "platform/linux/GtkMessageBoxes.h"

#include <gtk/gtk.h>

#include "platform/linux/TextCodec.h"

MessageAnswer GtkMessageBoxes::show(WindowId owner, const char* text, const char* caption,
                                    MessageButtons buttons) {
    GtkButtonsType gtkButtons = GTK_BUTTONS_OK;
    GtkMessageType kind = GTK_MESSAGE_INFO;
    if (buttons == MessageButtons::OkCancel)
        gtkButtons = GTK_BUTTONS_OK_CANCEL;
    else if (buttons == MessageButtons::YesNo) {
        gtkButtons = GTK_BUTTONS_YES_NO;
        kind = GTK_MESSAGE_QUESTION;
    }
    GtkWindow* parent = owner ? GTK_WINDOW(reinterpret_cast<GtkWidget*>(owner)) : nullptr;
    const std::string body = textcodec::toUtf8(text);
    // The text goes in as an argument of "%s", so a percent sign in it is shown and not taken as a
    // format.
    GtkWidget* dialog =
        gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, kind, gtkButtons, "%s", body.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), textcodec::toUtf8(caption).c_str());
    // Enter answers the first button, as on Windows: Yes, or OK.
    const gint preferred = buttons == MessageButtons::YesNo ? GTK_RESPONSE_YES : GTK_RESPONSE_OK;
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), preferred);
    if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), preferred))
        gtk_widget_grab_focus(button);
    // Blocks in a nested GTK loop until there is a response; the dialog survives that and has to
    // be destroyed here.
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);

    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        // Closing the dialog without a button gives a response that is neither OK nor Yes, so it
        // counts as Cancel here and as No below.
        return response == GTK_RESPONSE_OK ? MessageAnswer::Ok : MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return response == GTK_RESPONSE_YES ? MessageAnswer::Yes : MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}
