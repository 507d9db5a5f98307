#pragma once
#include <cstdint>

#include "engine/DisplayObject.h"
#include "engine/ObjectList.h"
#include "platform/ButtonColumn.h"
#include "platform/NativeButtons.h"

// One push button of the column beside the game view. It draws nothing and never joins
// a scene: the display-object base gives it a position (px, py, relative to the game
// view's top-left corner) and the reference count by which the bar's list owns it.
class BarButton : public DisplayObject {
public:
    static constexpr int MaxCaption = 49;

    BarButton(const char* textKey, int32_t command);
    ~BarButton() override;

    // Captions longer than 49 characters show "caption to long".
    void setCaption(const char* text);
    const char* currentCaption() const { return caption; }
    int32_t commandId() const { return command; }
    WindowId windowHandle() const { return buttonWindow; }
    void setSize(int32_t w, int32_t h);
    void createWindow(WindowId parent, NativeButtons& natives);
    // Puts the window at (x, y) + scale x (px, py), scale x its size (cut at `bottom`
    // when that is above 0), and its text at that scale.
    void placeWindow(int32_t x, int32_t y, int32_t scale, int32_t bottom);

    char caption[MaxCaption + 1] = {};
    WindowId parentWindow = 0;
    WindowId buttonWindow = 0;
    int32_t command = 0;
    int32_t width = 100;
    int32_t height = 30;
    bool multiLine = false;

private:
    int32_t textScale = 1;             // the scale the window's text was last given
    NativeButtons* natives = nullptr;  // set by createWindow; not owned
};

// The column of push buttons. Owned by the shell, which hands it to the main window;
// owns its buttons through the list's reference counts and deletes them with itself.
class ButtonBar : public ObjectList, public ButtonColumn {
public:
    ButtonBar() = default;
    ~ButtonBar() override = default;

    void init(int32_t x, int32_t y, int32_t width);
    // Takes the button (one list reference); does nothing before init.
    void add(BarButton* button, int32_t height);
    // The button at `index` in the column's order; null past the end.
    BarButton* button(int index) const;

    int32_t barWidth() const override { return columnWidth + 2; }
    int buttonCount() const override { return count; }
    const char* caption(int index) const override;
    void setCaption(int index, const char* text) override;
    WindowId buttonWindow(int index) const override;
    void createWindows(WindowId parent, NativeButtons& natives) override;
    int32_t commandFor(WindowId sender) override;
    void moveAll(int32_t dx, int32_t dy) override;
    void placeAll(int32_t x, int32_t y, int32_t scale, int32_t bottom) override;

    bool enabled = false;
    int32_t columnWidth = 0;
    int32_t nextX = 0;
    int32_t nextY = 0;
};
