/*
 * Draws a guarded number into target as digit pictures or as a row of icons. draw reads the value
 * through get, so drawing also checks the guard cells, then scales it; the width of the whole row
 * decides where startX begins. Drawing digits moves the selected frame of the digits animation.
 */
#include "game/ScoreDisplay.h"

#include <cstdint>
#include <limits>

#include "gfx/Animation.h"
#include "gfx/Image.h"

ScoreDisplay::ScoreDisplay() { kind = KindScore; }

void ScoreDisplay::draw() {
    if (!target) return;
    const int32_t n = displayedValue();
    if (iconMode)
        drawIcons(n);
    else
        drawDigits(n);
}

int32_t ScoreDisplay::displayedValue() {
    const int32_t value = get();
    if (scale == 0) return value;
    // Truncated toward zero; a product outside int32 is held at its end of the range.
    const double scaled = double(value) * double(scale);
    // The comparison is negated so that NaN, which fails every ordered comparison, ends here and
    // never reaches the cast.
    if (!(scaled > double(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
    if (scaled >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(scaled);
}

int32_t ScoreDisplay::startX(int32_t totalWidth) const {
    switch (align) {
    case AlignCentre:
        return px - totalWidth / 2;
    case AlignEnd:
        return px - totalWidth;
    default:
        return px;
    }
}

void ScoreDisplay::drawIcons(int32_t n) {
    if (!icon) return;
    // The upper limit goes first, so a negative maxIcons still ends as 0 icons.
    if (n > maxIcons) n = maxIcons;
    if (n < 0) n = 0;
    const int32_t w = icon->extentWidth + spacing;
    const int32_t x0 = startX(w * n);
    for (int32_t i = 0; i < n; ++i) target->blit(*icon, x0 + i * w, py);
}

void ScoreDisplay::drawDigits(int32_t n) {
    if (!digits || !digits->current) return;
    char text[MaxDigits + 1] = {};
    int32_t length = 0;
    if (n <= 0) {
        // The text holds digit values, not characters; zero and negative numbers become a single
        // 0.
        text[length++] = 0;
    } else {
        char reversed[MaxDigits];
        int32_t count = 0;
        for (uint32_t rest = uint32_t(n); rest != 0 && count < MaxDigits; rest /= 10)
            reversed[count++] = char(rest % 10);
        while (count > 0) text[length++] = reversed[--count];
    }
    // Zero digits in front up to minDigits, never past the 10 places of the text.
    const int32_t wanted = minDigits < MaxDigits ? minDigits : MaxDigits;
    if (length < wanted) {
        const int32_t pad = wanted - length;
        // Moves from the end so that no digit is overwritten before it is copied: 42 with
        // minDigits 4 becomes 0, 0, 4, 2.
        for (int32_t i = length - 1; i >= 0; --i) text[i + pad] = text[i];
        for (int32_t i = 0; i < pad; ++i) text[i] = 0;
        length = wanted;
    }
    // One width serves all places, and the last place's spacing counts in the alignment.
    const int32_t w = digits->current->extentWidth + spacing;
    int32_t x = startX(w * length);
    for (int32_t i = 0; i < length; ++i) {
        digits->select(text[i]);
        if (digits->current) target->blit(*digits->current, x, py);
        x += w;
    }
}
