"""Reads the game's bitmap-font text back from a screenshot.

The glyphs come from the font's own source (assets/font/stdfont.txt, 8 x 14 text art,
'#' ink); text is drawn in black, so a cell reads as the glyph whose ink matches its
dark pixels exactly.
"""

import os

GLYPH_W = 8
GLYPH_H = 14
FONT_FILE = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "font",
                         "stdfont.txt")


def load_font(path=FONT_FILE):
    glyphs = {}
    lines = open(path, encoding="utf-8").read().splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("[") and len(line) >= 3 and line[2] == "]":
            rows = lines[i + 1:i + 1 + GLYPH_H]
            glyphs[line[1]] = tuple(tuple(c == "#" for c in row[:GLYPH_W]) for row in rows)
            i += 1 + GLYPH_H
        else:
            i += 1
    return glyphs


FONT = load_font()


def is_ink(pixel):
    return sum(pixel) < 120


def cell(shot, x, y):
    return tuple(tuple(is_ink(shot.pixel(x + cx, y + cy)) for cx in range(GLYPH_W))
                 for cy in range(GLYPH_H))


# Exact bitmaps to characters; where two characters share a bitmap the first wins.
BY_BITMAP = {}
for _char, _glyph in FONT.items():
    BY_BITMAP.setdefault(_glyph, _char)


def read_cell(shot, x, y, background_ink_allowed=False):
    """The character drawn at (x, y), or None. With background_ink_allowed, dark pixels
    outside a glyph's ink (a picture behind the text) do not count against it; the
    glyph with the most ink that fits then wins."""
    seen = cell(shot, x, y)
    if not background_ink_allowed:
        return BY_BITMAP.get(seen)
    best, best_ink = None, -1
    for char, glyph in FONT.items():
        fits = all(seen[gy][gx] for gy in range(GLYPH_H) for gx in range(GLYPH_W)
                   if glyph[gy][gx])
        ink = sum(map(sum, glyph))
        if fits and ink > best_ink:
            best, best_ink = char, ink
    return best


def read_text(shot, x, y, count, **kwargs):
    """`count` characters from (x, y) on; unreadable cells read as '\ufffd'."""
    out = []
    for i in range(count):
        char = read_cell(shot, x + GLYPH_W * i, y, **kwargs)
        out.append("\ufffd" if char is None else char)
    return "".join(out)


def find_text(shot, x, y, text, reach=4, **kwargs):
    """The (x, y) near the given one at which `text` reads, or None. The first
    character must not be a blank."""
    first = FONT[text[0]]
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            if cell(shot, x + dx, y + dy) != first and not kwargs:
                continue
            if read_text(shot, x + dx, y + dy, len(text), **kwargs) == text:
                return (x + dx, y + dy)
    return None
