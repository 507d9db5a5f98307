// The dialog templates the GTK and web dialogs are built from, held against the Windows
// resource script and the service layer's ids, so the three cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DialogIds.h"
#include "platform/Cp1252.h"
#include "platform/DialogTemplates.h"

namespace {

// One control statement of the script. Its id is not held here but serves as the key in
// ScriptDialog::controls.
struct ScriptControl {
    DialogControlKind kind = DialogControlKind::Static;
    int x = 0, y = 0, w = 0, h = 0;
    std::string text;  // UTF-8, as the script is written
};

// One dialog of the script. The map sorts its controls by id, so their order in the script is lost
// and only the second test checks order, on the table's side.
struct ScriptDialog {
    int width = 0, height = 0;
    bool systemMenu = false;
    std::map<int, ScriptControl> controls;
};

// Splits a statement's arguments at commas outside quotes. The quotes themselves and unquoted
// spaces are dropped: "OK, go",1, 8 gives the three fields OK, go then 1 then 8.
std::vector<std::string> splitArguments(const std::string& rest) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    for (char c : rest) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out.push_back(current);
            current.clear();
        } else if (quoted || c != ' ') {
            current += c;
        }
    }
    // The last field has no comma after it, so it is added here; empty input therefore gives one
    // empty field, not none.
    out.push_back(current);
    return out;
}

// Takes the whole EDITTEXT line and searches it for style names. A password style wins over the
// others, and WS_VSCROLL counts only once the field is known to be read-only.
DialogControlKind editKind(const std::string& styles) {
    if (styles.find("ES_PASSWORD") != std::string::npos) return DialogControlKind::PasswordEdit;
    if (styles.find("ES_READONLY") == std::string::npos) return DialogControlKind::Edit;
    return styles.find("WS_VSCROLL") != std::string::npos ? DialogControlKind::ScrollingReadOnlyText
                                                          : DialogControlKind::ReadOnlyText;
}

// The DIALOG and DIALOGEX blocks of the script, by resource number.
std::map<int, ScriptDialog> readScript(const char* path) {
    std::map<int, ScriptDialog> dialogs;
    std::ifstream in(path);
    std::string line;
    // Points into the map while a block is being read. Map elements do not move on insertion, so
    // the pointer stays good as dialogs are added.
    ScriptDialog* open = nullptr;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (second == "DIALOG" || second == "DIALOGEX") {
            open = &dialogs[std::stoi(first)];
            // The box is x, y, width, height. A word before x merges into the first field as its
            // space is dropped, so width and height stay at 2 and 3.
            const std::vector<std::string> box =
                splitArguments(line.substr(line.find(second) + second.size()));
            open->width = std::stoi(box.at(2));
            open->height = std::stoi(box.at(3));
            continue;
        }
        // Everything outside a dialog block is skipped, so other resources in the script need no
        // parsing.
        if (!open) continue;
        if (first == "END") {
            open = nullptr;
            continue;
        }
        // The style must stand on the STYLE line itself. The line then matches no control keyword
        // below and is skipped.
        if (first == "STYLE") open->systemMenu = line.find("WS_SYSMENU") != std::string::npos;
        static const std::map<std::string, DialogControlKind> labelled = {
            {"DEFPUSHBUTTON", DialogControlKind::DefaultButton},
            {"PUSHBUTTON", DialogControlKind::Button},
            {"GROUPBOX", DialogControlKind::GroupBox},
            {"LTEXT", DialogControlKind::Static},
        };
        const std::vector<std::string> args = splitArguments(line.substr(line.find(first) + first.size()));
        ScriptControl control;
        // Index of the id. Labelled controls put their text first, EDITTEXT does not: LTEXT
        // "Name",5,10,20,60,8 has its id 5 at index 1, EDITTEXT 5,10,20,60,8 at index 0.
        size_t at = 0;
        if (auto kind = labelled.find(first); kind != labelled.end()) {
            control.kind = kind->second;
            control.text = args.at(at++);
        } else if (first == "EDITTEXT") {
            control.kind = editKind(line);
        } else {
            continue;
        }
        // Ids and coordinates must be written as numbers: std::stoi throws on a symbolic name, and
        // at() throws on a statement with too few fields.
        const int id = std::stoi(args.at(at));
        control.x = std::stoi(args.at(at + 1));
        control.y = std::stoi(args.at(at + 2));
        control.w = std::stoi(args.at(at + 3));
        control.h = std::stoi(args.at(at + 4));
        // A repeated id within a dialog replaces the earlier control, which lowers the count
        // compared in the test below.
        open->controls[id] = control;
    }
    return dialogs;
}

TEST(DialogTemplates, MatchTheWindowsResourceScriptControlByControl) {
    const std::map<int, ScriptDialog> script = readScript(PELLVIK_RESOURCE_SCRIPT);
    // Also catches an unreadable script, which yields an empty map and would otherwise let the
    // loop pass without checking anything.
    ASSERT_EQ(script.size(), 4u) << "the script has the four service dialogs";
    for (const auto& [resourceId, dialog] : script) {
        SCOPED_TRACE(resourceId);
        const DialogTemplate* table = findDialogTemplate(resourceId);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->width, dialog.width);
        EXPECT_EQ(table->height, dialog.height);
        EXPECT_EQ(table->systemMenu, dialog.systemMenu);
        // The loop below only looks up the table's controls in the script; equal counts reveal a
        // script control the table lacks.
        EXPECT_EQ(table->controls.size(), dialog.controls.size());
        for (const DialogControl& control : table->controls) {
            SCOPED_TRACE(control.id);
            auto found = dialog.controls.find(control.id);
            ASSERT_NE(found, dialog.controls.end());
            const ScriptControl& expected = found->second;
            EXPECT_EQ(int(control.kind), int(expected.kind));
            EXPECT_EQ(control.x, expected.x);
            EXPECT_EQ(control.y, expected.y);
            EXPECT_EQ(control.w, expected.w);
            EXPECT_EQ(control.h, expected.h);
            // The table's text is in code page 1252 and the script's in UTF-8, so one is converted
            // before comparing.
            EXPECT_EQ(cp1252::toUtf8(control.text), expected.text);
        }
    }
}

TEST(DialogTemplates, UseTheServiceLayersNumbers) {
    struct Case {
        int resourceId;
        std::vector<int> controls;
    };
    const Case cases[] = {
        {dialogs::InfoText, {dialogs::Ok, dialogs::InfoBody}},
        {dialogs::Login,
         {dialogs::LoginUserGroup, dialogs::LoginPasswordGroup, dialogs::LoginUserName,
          dialogs::LoginPassword, dialogs::Ok, dialogs::Cancel, dialogs::LoginNewUser, dialogs::LoginBody}},
        {dialogs::RecordQuery, {dialogs::Yes, dialogs::No, dialogs::RecordQueryBody}},
        {dialogs::SendGame,
         {dialogs::SendSenderGroup, dialogs::SendRecipientGroup, dialogs::Ok, dialogs::Cancel,
          dialogs::SendSender, dialogs::SendRecipient, dialogs::SendBody}},
    };
    for (const Case& c : cases) {
        const DialogTemplate* table = findDialogTemplate(c.resourceId);
        ASSERT_NE(table, nullptr) << c.resourceId;
        std::vector<int> ids;
        for (const DialogControl& control : table->controls) ids.push_back(control.id);
        // Comparing vectors checks the order of the controls as well as their ids.
        EXPECT_EQ(ids, c.controls) << c.resourceId;
    }
    EXPECT_EQ(findDialogTemplate(130), nullptr);
}

// Each edit field is labelled by the group box drawn around it; nothing else has one.
TEST(DialogTemplates, EachEditFieldHasTheGroupBoxAroundItAsLabel) {
    const struct {
        int dialog, field, group;
    } cases[] = {
        {dialogs::SendGame, dialogs::SendSender, dialogs::SendSenderGroup},
        {dialogs::SendGame, dialogs::SendRecipient, dialogs::SendRecipientGroup},
        {dialogs::Login, dialogs::LoginUserName, dialogs::LoginUserGroup},
        {dialogs::Login, dialogs::LoginPassword, dialogs::LoginPasswordGroup},
        {dialogs::SendGame, dialogs::Ok, 0},
        {dialogs::SendGame, dialogs::SendBody, 0},
    };
    for (const auto& c : cases) {
        const DialogTemplate* dialog = findDialogTemplate(c.dialog);
        ASSERT_NE(dialog, nullptr);
        const DialogControl* field = nullptr;
        for (const DialogControl& control : dialog->controls)
            if (control.id == c.field) field = &control;
        ASSERT_NE(field, nullptr) << c.field;
        const DialogControl* group = groupAround(*dialog, *field);
        // No surrounding group counts as 0, the value the button and body text cases expect.
        EXPECT_EQ(group ? group->id : 0, c.group) << c.field;
    }
}

}  // namespace
