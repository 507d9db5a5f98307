#pragma once
#include <initializer_list>

// The four dialogs of the game service (129, 131, 135, 380) as plain records, for the
// backends that build their dialogs in code (GTK, web). The Windows resource script
// holds the same templates. Positions and sizes are dialog units of an 8-point font.
enum class DialogControlKind {
    Button,
    DefaultButton,
    Edit,
    PasswordEdit,
    ReadOnlyText,
    ScrollingReadOnlyText,
    GroupBox,
    Static
};

struct DialogControl {
    int id;
    DialogControlKind kind;
    int x, y, w, h;
    const char* text;  // Windows Latin-1
};

struct DialogTemplate {
    int resourceId;
    int width, height;
    bool systemMenu;
    std::initializer_list<DialogControl> controls;  // group boxes before what they hold
};

// The template of a resource number; null when there is none.
const DialogTemplate* findDialogTemplate(int resourceId);

// The group box drawn around an edit field, whose text is the field's label (the
// templates have no label of their own for a field); null when none holds it.
const DialogControl* groupAround(const DialogTemplate& dialog, const DialogControl& field);

// Dialog units of an 8-point dialog font: a quarter of 6 pixels across, an eighth of 13 down.
inline int dialogPixelsX(int units) { return units * 6 / 4; }
inline int dialogPixelsY(int units) { return units * 13 / 8; }
