#pragma once
#include <functional>
#include <map>

#include "platform/NativeButtons.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkFixed GtkFixed;

// GtkButtons laid out at fixed pixel positions on a layer over the parent window's
// client area. The parent registers its layer and the handler that receives clicks
// (the sender's id) before it asks for buttons. The buttons never take keyboard focus:
// the game reads keys through the asynchronous key table, and a focused button would
// take Enter and Space.
class GtkNativeButtons : public NativeButtons {
public:
    using ClickHandler = std::function<void(WindowId sender)>;

    GtkNativeButtons() = default;
    GtkNativeButtons(const GtkNativeButtons&) = delete;
    GtkNativeButtons& operator=(const GtkNativeButtons&) = delete;
    ~GtkNativeButtons() override = default;

    void attachLayer(WindowId parent, GtkFixed* layer, ClickHandler onClick);
    void detachLayer(WindowId parent);

    WindowId createButton(WindowId parent, const char* caption, int x, int y, int width, int height,
                          Lines lines) override;
    void setCaption(WindowId button, const char* caption) override;
    void moveButton(WindowId button, int x, int y, int width, int height) override;
    // The caption at the bar's font size times `scale`.
    void setTextScale(WindowId button, int scale) override;
    // The bar's font size at scale 1, in points.
    static constexpr int BaseFontPoints = 8;

private:
    struct Layer {
        GtkFixed* fixed = nullptr;
        ClickHandler onClick;
    };
    static void clicked(GtkWidget* button, void* self);

    std::map<WindowId, Layer> layers;
};
