/*
 * Keeps each created button as a record in a vector and applies later calls to the record its id
 * leads to. Calls with an unknown id change nothing, and the change counters rise even when the
 * new value equals the old.
 */
#include "platform/scripted/ScriptedNativeButtons.h"

WindowId ScriptedNativeButtons::createButton(WindowId parent, const char* caption, int x, int y, int width,
                                             int height, Lines lines) {
    if (!succeed) return 0;
    Button button;
    // The first button gets id 1 and lives at index 0. find relies on this, so records must not be
    // removed or reordered.
    button.id = WindowId(buttons.size() + 1);
    button.parent = parent;
    button.caption = caption ? caption : "";
    button.x = x;
    button.y = y;
    button.width = width;
    button.height = height;
    button.lines = lines;
    buttons.push_back(button);
    return button.id;
}

void ScriptedNativeButtons::setCaption(WindowId id, const char* caption) {
    if (Button* button = find(id)) {
        button->caption = caption ? caption : "";
        ++button->captionChanges;
    }
}

void ScriptedNativeButtons::moveButton(WindowId id, int x, int y, int width, int height) {
    if (Button* button = find(id)) {
        button->x = x;
        button->y = y;
        button->width = width;
        button->height = height;
        ++button->moves;
    }
}

void ScriptedNativeButtons::setTextScale(WindowId id, int scale) {
    if (Button* button = find(id)) button->textScale = scale;
}

// The pointer holds only until the next createButton, whose push_back may move the records.
ScriptedNativeButtons::Button* ScriptedNativeButtons::find(WindowId id) {
    if (id == 0 || id > buttons.size()) return nullptr;
    return &buttons[id - 1];
}

const ScriptedNativeButtons::Button* ScriptedNativeButtons::find(WindowId id) const {
    if (id == 0 || id > buttons.size()) return nullptr;
    return &buttons[id - 1];
}

// True means the button exists, even when no handler is set.
bool ScriptedNativeButtons::click(WindowId id) {
    if (!find(id)) return false;
    if (onClick) onClick(id);
    return true;
}
