#include "platform/DialogTemplates.h"

#include "platform/DialogIds.h"

namespace {

using K = DialogControlKind;

// As the Windows program's resource script has them. Group boxes come first so the
// edits inside them draw on top.
const DialogTemplate templates[] = {
    {dialogs::InfoText,
     277,
     169,
     false,
     {{dialogs::Ok, K::DefaultButton, 111, 150, 50, 14, "OK"},
      {dialogs::InfoBody, K::ScrollingReadOnlyText, 7, 5, 263, 140, ""}}},
    {dialogs::Login,
     236,
     170,
     false,
     {{dialogs::LoginUserGroup, K::GroupBox, 7, 75, 225, 29, "Anv\xE4ndernamn / Username (e-mail)"},
      {dialogs::LoginPasswordGroup, K::GroupBox, 7, 106, 225, 31, "L\xF6senord / Password"},
      {dialogs::LoginUserName, K::Edit, 11, 85, 215, 12, ""},
      {dialogs::LoginPassword, K::PasswordEdit, 12, 117, 215, 12, ""},
      {dialogs::Ok, K::DefaultButton, 7, 150, 71, 14, "[ok]"},
      {dialogs::Cancel, K::Button, 84, 150, 71, 14, "[cancel]"},
      {dialogs::LoginNewUser, K::Button, 161, 150, 71, 14, "[new user]"},
      {dialogs::LoginBody, K::Static, 7, 7, 225, 65, "Static"}}},
    {dialogs::RecordQuery,
     182,
     85,
     true,
     {{dialogs::Yes, K::DefaultButton, 26, 64, 50, 14, "[yes]"},
      {dialogs::No, K::Button, 101, 64, 50, 14, "[no]"},
      {dialogs::RecordQueryBody, K::ReadOnlyText, 7, 7, 168, 47, ""}}},
    {dialogs::SendGame,
     186,
     167,
     true,
     {{dialogs::SendSenderGroup, K::GroupBox, 7, 77, 172, 28, "[sendgame_sender]"},
      {dialogs::SendRecipientGroup, K::GroupBox, 7, 109, 172, 28, "[sendgame_recipient]"},
      {dialogs::Ok, K::DefaultButton, 29, 146, 50, 14, "[sendgame_send]"},
      {dialogs::Cancel, K::Button, 108, 146, 50, 14, "[cancel]"},
      {dialogs::SendSender, K::Edit, 13, 88, 160, 12, ""},
      {dialogs::SendRecipient, K::Edit, 13, 120, 160, 12, ""},
      {dialogs::SendBody, K::Static, 7, 7, 172, 66, "[sendgame_body]"}}},
};

}  // namespace

const DialogTemplate* findDialogTemplate(int resourceId) {
    for (const DialogTemplate& t : templates) {
        // Binding by reference matters here: the address of a loop copy would dangle after the
        // return. The first match wins, so a second entry with the same number would never be
        // found.
        if (t.resourceId == resourceId) return &t;
    }
    return nullptr;
}

const DialogControl* groupAround(const DialogTemplate& dialog, const DialogControl& field) {
    for (const DialogControl& group : dialog.controls) {
        if (group.kind == DialogControlKind::GroupBox && field.x >= group.x && field.y >= group.y &&
            field.x + field.w <= group.x + group.w && field.y + field.h <= group.y + group.h)
            return &group;
    }
    return nullptr;
}
