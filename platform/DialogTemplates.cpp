#include "platform/DialogTemplates.h"

namespace {

using K = DialogControlKind;

// As the Windows program's resource script has them. Group boxes come first so the
// edits inside them draw on top.
const DialogTemplate templates[] = {
    {129, 277, 169, false,
     {{1, K::DefaultButton, 111, 150, 50, 14, "OK"},
      {1007, K::ScrollingReadOnlyText, 7, 5, 263, 140, ""}}},
    {131, 236, 170, false,
     {{1006, K::GroupBox, 7, 75, 225, 29, "Anv\xE4ndernamn / Username (e-mail)"},
      {1008, K::GroupBox, 7, 106, 225, 31, "L\xF6senord / Password"},
      {1003, K::Edit, 11, 85, 215, 12, ""},
      {1004, K::PasswordEdit, 12, 117, 215, 12, ""},
      {1, K::DefaultButton, 7, 150, 71, 14, "[ok]"},
      {2, K::Button, 84, 150, 71, 14, "[cancel]"},
      {1002, K::Button, 161, 150, 71, 14, "[new user]"},
      {1010, K::Static, 7, 7, 225, 65, "Static"}}},
    {135, 182, 85, true,
     {{6, K::DefaultButton, 26, 64, 50, 14, "[yes]"},
      {7, K::Button, 101, 64, 50, 14, "[no]"},
      {1009, K::ReadOnlyText, 7, 7, 168, 47, ""}}},
    {380, 186, 167, true,
     {{1015, K::GroupBox, 7, 77, 172, 28, "[sendgame_sender]"},
      {1016, K::GroupBox, 7, 109, 172, 28, "[sendgame_recipient]"},
      {1, K::DefaultButton, 29, 146, 50, 14, "[sendgame_send]"},
      {2, K::Button, 108, 146, 50, 14, "[cancel]"},
      {1014, K::Edit, 13, 88, 160, 12, ""},
      {1017, K::Edit, 13, 120, 160, 12, ""},
      {1019, K::Static, 7, 7, 172, 66, "[sendgame_body]"}}},
};

}  // namespace

const DialogTemplate* findDialogTemplate(int resourceId) {
    for (const DialogTemplate& t : templates) {
        if (t.resourceId == resourceId) return &t;
    }
    return nullptr;
}
