/*
 * Stacks push buttons in a column, gives each a native window and maps a clicked window back to
 * its command number. The bar is set up by init, filled by add and then given windows by
 * createWindows; placeAll and commandFor work on those windows afterwards. Until a button has its
 * window, caption changes are only stored, and createWindow passes them on.
 */
#include "app/ButtonBar.h"

#include <cstring>

namespace {

// Shown instead of a caption that does not fit the 50-byte field.
constexpr const char OverflowCaption[] = "caption to long";
// Buttons taller than this get the multi-line style.
constexpr int32_t MultiLineHeight = 45;

}  // namespace

BarButton::BarButton(const char* textKey, int32_t commandId) {
    setCaption(textKey);
    command = commandId;
    setXY(0.0f, 0.0f);
    setSize(100, 30);
}

BarButton::~BarButton() = default;

void BarButton::setCaption(const char* text) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    const char* shown = length > static_cast<size_t>(MaxCaption) ? OverflowCaption : text;
    // The copy below leaves out the terminator, so the cleared field supplies it: 49 characters
    // fill all but the last byte, while 50 already bring the substitute.
    std::memset(caption, 0, sizeof(caption));
    std::memcpy(caption, shown, std::strlen(shown));
    if (buttonWindow != 0 && natives != nullptr) natives->setCaption(buttonWindow, caption);
}

void BarButton::setSize(int32_t w, int32_t h) {
    width = w;
    height = h;
    // A height of 45 still gives the single-line style, 46 the multi-line one. createWindow reads
    // this once, so a later size change leaves an existing window's style as it was.
    multiLine = h > MultiLineHeight;
}

void BarButton::createWindow(WindowId parent, NativeButtons& nativeButtons) {
    parentWindow = parent;
    natives = &nativeButtons;
    const bool lines = multiLine || std::strchr(caption, '\n') != nullptr;
    buttonWindow = natives->createButton(parentWindow, caption, px, py, width, height,
                                         lines ? NativeButtons::Lines::Multi : NativeButtons::Lines::Single);
}

void BarButton::placeWindow(int32_t x, int32_t y, int32_t scale, int32_t bottom) {
    if (buttonWindow == 0 || natives == nullptr) return;
    if (scale < 1) scale = 1;
    int32_t shownHeight = height;
    // `bottom` is in unscaled units like py, so the cut comes before scaling. With py 90, height
    // 30 and bottom 100, 10 units remain, 20 at scale 2; a button starting at or below 100 gets
    // height 0.
    if (bottom > 0 && py + shownHeight > bottom) shownHeight = bottom > py ? bottom - py : 0;
    natives->moveButton(buttonWindow, x + px * scale, y + py * scale, width * scale, shownHeight * scale);
    if (scale != textScale) natives->setTextScale(buttonWindow, scale);
    textScale = scale;
}

void ButtonBar::init(int32_t x, int32_t y, int32_t width) {
    nextX = x;
    nextY = y;
    columnWidth = width;
    enabled = true;
}

void ButtonBar::add(BarButton* button, int32_t height) {
    if (!enabled || button == nullptr) return;
    button->setSize(columnWidth, height);
    button->setXY(static_cast<float>(nextX), static_cast<float>(nextY));
    // From y 10, heights 30 and 46 put the buttons at 10 and 40 and leave 86 for the next.
    nextY += height;
    append(button);
}

void ButtonBar::createWindows(WindowId parent, NativeButtons& natives) {
    for (DisplayObject* object = first(); object != nullptr; object = next()) {
        static_cast<BarButton*>(object)->createWindow(parent, natives);
    }
}

int32_t ButtonBar::commandFor(WindowId sender) {
    // A button whose window could not be made has none, and no click comes from it.
    if (sender == 0) return 0;
    int32_t found = 0;
    // This walk moves the list's own cursor, so commandFor must not be called inside another
    // first/next walk.
    for (DisplayObject* object = first(); object != nullptr; object = next()) {
        auto* button = static_cast<BarButton*>(object);
        if (button->windowHandle() == sender) found = button->commandId();
    }
    return found;
}

// Offsets count from the stored px and py, which a move leaves unchanged: two calls with dx 5
// shift the windows by 5, not 10.
void ButtonBar::moveAll(int32_t dx, int32_t dy) { placeAll(dx, dy, 1, 0); }

void ButtonBar::placeAll(int32_t x, int32_t y, int32_t scale, int32_t bottom) {
    for (DisplayObject* object = first(); object != nullptr; object = next()) {
        static_cast<BarButton*>(object)->placeWindow(x, y, scale, bottom);
    }
}

BarButton* ButtonBar::button(int index) const {
    if (index < 0) return nullptr;
    // Walks the nodes, not the list's cursor, so a caller's walk is left alone.
    for (const Node* node = head->next; node != tail; node = node->next, --index) {
        if (index == 0) return static_cast<BarButton*>(node->item);
    }
    return nullptr;
}

const char* ButtonBar::caption(int index) const {
    const BarButton* found = button(index);
    return found ? found->currentCaption() : "";
}

void ButtonBar::setCaption(int index, const char* text) {
    if (BarButton* found = button(index)) found->setCaption(text);
}

WindowId ButtonBar::buttonWindow(int index) const {
    const BarButton* found = button(index);
    return found ? found->windowHandle() : 0;
}
