#pragma once
#include <cstdint>

#include "game/GuardedInt.h"

class Animation;
class Image;

// A guarded value drawn as digits (frame i of `digits` is digit i) or as a row of
// icons, placed by `align` around (px, py). Kind 3. Draws whether or not `visible` is
// set, and nothing while `target`, or the picture its mode needs, is null. Never
// deletes `digits` or `icon`.
class ScoreDisplay : public GuardedInt {
public:
    static constexpr int32_t MaxDigits = 10;
    // align: 0 centred on px, 1 starting at px, 2 ending at px; other values as 1.
    static constexpr int32_t AlignCentre = 0;
    static constexpr int32_t AlignStart = 1;
    static constexpr int32_t AlignEnd = 2;

    ScoreDisplay();
    ~ScoreDisplay() override = default;

    void draw() override;

    float scale = 0;        // non-zero: the value is multiplied by it before display
    int32_t minDigits = 0;  // digit mode: zero-pad to this many characters (at most 10)
    int32_t maxIcons = 0;   // icon mode: at most this many icons
    int32_t spacing = 0;    // pixels added to each digit's or icon's width
    int32_t align = AlignStart;
    bool iconMode = false;
    Animation* digits = nullptr;  // not owned
    Image* icon = nullptr;        // not owned

private:
    int32_t displayedValue();
    void drawIcons(int32_t n);
    void drawDigits(int32_t n);
    int32_t startX(int32_t totalWidth) const;
};
