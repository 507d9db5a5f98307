// pellvik-contact-sheet: decodes the built data archive with the game's own loaders
// and draws every frame of every animation, both palettes, the font and mock-ups of
// the two screens into one PNG.
//
//   pellvik-contact-sheet <pellvik.zip> <out.png>
#include "FontSheet.h"
#include "gfx/Animation.h"
#include "gfx/Archive.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "gfx/Palette.h"
#include "text/BuiltInTables.h"
#include "text/StringTable.h"

#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSheetWidth = 1760;
constexpr int kMargin = 16;
constexpr int kGap = 4;

// A cairo copy of a decoded frame (pixels are opaque or fully transparent, so the
// 0xAARRGGBB values are already premultiplied).
cairo_surface_t* toSurface(const Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width(), img.height());
    unsigned char* data = cairo_image_surface_get_data(s);
    // The stride is in bytes and may exceed four times the width, so rows are located by byte
    // offset and not by pixel count.
    const int stride = cairo_image_surface_get_stride(s);
    for (int32_t y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<long>(y) * stride);
        for (int32_t x = 0; x < img.width(); ++x) {
            row[x] = *img.pixelAt(x, y);
        }
    }
    // Cairo has to be told that the pixels were written behind its back, or it may go on using
    // stale contents.
    cairo_surface_mark_dirty(s);
    return s;
}

// Translating before scaling keeps x and y in sheet pixels whatever the scale.
void paintImage(cairo_t* cr, const Image& img, double x, double y, double scale = 1) {
    cairo_surface_t* s = toSurface(img);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the source pattern, so it can be set only once the surface is the
    // source. Nearest keeps enlarged pixels square instead of blurring them.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// Text drawn with the game's own font strip, wrapped like a text object's grid.
class FontPen {
public:
    explicit FontPen(const Image& strip) : strip_(toSurface(strip)) {
        // The fallback goes in first and the 94 known characters overwrite their own slots, so a
        // character outside the font prints as '#' instead of leaving a gap.
        for (int i = 0; i < 256; ++i) {
            glyphOf_[i] = 11;  // '#'
        }
        for (int g = 0; g < FontSheet::kGlyphCount; ++g) {
            glyphOf_[FontSheet::characterOf(g)] = g;
        }
    }
    ~FontPen() { cairo_surface_destroy(strip_); }
    FontPen(const FontPen&) = delete;
    FontPen& operator=(const FontPen&) = delete;

    // Lays text on a grid of 8 x 14 cells multiplied by scale, starting a new row at a newline or
    // after `columns` characters, even within a word. A newline straight after a full row
    // therefore leaves a blank row.
    void write(cairo_t* cr, double x, double y, const std::string& text, int columns = 1000, double scale = 1,
               double r = 0, double g = 0, double b = 0) const {
        int col = 0, row = 0;
        // The unsigned type matters: the latin-1 byte 0xE5 must index slot 229, and a signed char
        // would make it negative.
        for (unsigned char c : text) {
            if (c == '\n') {
                col = 0;
                ++row;
                continue;
            }
            if (c != ' ') {
                const int glyph = glyphOf_[c];
                cairo_save(cr);
                // The cell position becomes the origin, so the clip below can be a plain 8 x 14
                // box at any scale.
                cairo_translate(cr, x + col * 8 * scale, y + row * 14 * scale);
                cairo_scale(cr, scale, scale);
                cairo_rectangle(cr, 0, 0, 8, 14);
                cairo_clip(cr);
                cairo_set_source_rgb(cr, r, g, b);
                // The strip acts as a mask: its alpha decides where the current colour is laid, so
                // text can have a colour other than the strip's own. Glyph 11 starts 88 pixels
                // into the strip, and the shift of -88 brings it into the clipped cell.
                cairo_mask_surface(cr, strip_, -8.0 * glyph, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                cairo_restore(cr);
            }
            // Spaces count here too, although nothing is drawn for them.
            if (++col == columns) {
                col = 0;
                ++row;
            }
        }
    }

private:
    cairo_surface_t* strip_;
    int glyphOf_[256] = {};
};

struct Loaded {
    const char* name;
    Animation* animation;
};

// Draws the frames in rows of `perRow`, each framed by a hairline; returns the height used.
double drawFrames(cairo_t* cr, const FontPen& pen, Animation& a, double x, double y, int perRow) {
    const int w = a.frames[0]->width(), h = a.frames[0]->height();
    for (int32_t i = 0; i < a.count(); ++i) {
        const double fx = x + (i % perRow) * (w + 2 * kGap + 4);
        const double fy = y + (i / perRow) * (h + 2 * kGap + 18);
        cairo_set_source_rgb(cr, 0.85, 0.87, 0.92);
        cairo_set_line_width(cr, 1);
        // The half-pixel offset centres the one-pixel line on whole pixels, just outside the
        // image, so it stays sharp and covers none of the frame.
        cairo_rectangle(cr, fx - 0.5, fy - 0.5, w + 1, h + 1);
        cairo_stroke(cr);
        paintImage(cr, *a.frames[i], fx, fy);
        if (a.count() > 1) {
            pen.write(cr, fx, fy + h + 3, std::to_string(i), 1000, 1, 0.45, 0.48, 0.55);
        }
    }
    // Rounds up to whole rows: 25 coin frames at 13 per row take 2 rows, and 2 * (110 + 8 + 18)
    // gives 272. A single frame has no number below it, so the 18 pixels for that are left out.
    const int rows = (a.count() + perRow - 1) / perRow;
    return rows * (h + 2 * kGap + (a.count() > 1 ? 18 : 0));
}

void drawPalette(cairo_t* cr, const Palette& p, double x, double y) {
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = p.entries[i];
        // Eight rows of 32 swatches at a pitch of 12, an area of 384 x 96; entry 33 is the second
        // swatch of the second row.
        cairo_rectangle(cr, x + (i % 32) * 12, y + (i / 32) * 12, 11, 11);
        if (i >= 252) {
            cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);  // not used by any picture
        } else {
            cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                 (c & 0xFF) / 255.0);
        }
        cairo_fill(cr);
    }
}

void screenFrame(cairo_t* cr, double x, double y) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x, y, 400, 320);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.6, 0.62, 0.68);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x - 0.5, y - 0.5, 401, 321);
    cairo_stroke(cr);
}

// A sprite is placed by the centre of its image.
void sprite(cairo_t* cr, const Image& img, double sx, double sy, double cx, double cy) {
    // Halving is done in whole pixels, so odd sizes round down: the 177 x 142 logo centred at
    // (115, 115) has its corner at (27, 44).
    paintImage(cr, img, sx + static_cast<int>(cx) - img.width() / 2,
               sy + static_cast<int>(cy) - img.height() / 2);
}

bool readFile(const char* path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so the caller does not mount zero bytes.
    return !bytes->empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <pellvik.zip> <out.png>\n", argv[0]);
        // Wrong usage exits with 2; failures while reading, loading or writing exit with 1.
        return 2;
    }
    std::vector<uint8_t> zip;
    if (!readFile(argv[1], &zip)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    FrameImage frame;
    // The frame image and the mounted archive are shared state that the loaders work from, so both
    // are set up before the first load.
    setFrameImage(&frame);
    archive().mountBytes(zip.data(), static_cast<int32_t>(zip.size()));

    // As the game loads them: everything through "palette.pal", then the button again
    // through "ok2.pal".
    Palette game, button;
    // A palette must be applied before the animations that belong to it are loaded, which is why
    // ok.ani waits until ok2.pal has replaced the game palette.
    game.load("palette.pal");
    game.applyToFrame();
    Animation logo, monster, ok, coin, yes, no, font;
    bool loaded = logo.load("kelvlogo.ani") && monster.load("monster.ani") && coin.load("mynt.ani") &&
                  yes.load("yes.ani") && no.load("no.ani") && font.load("stdfont.ani");
    button.load("ok2.pal");
    button.applyToFrame();
    loaded = loaded && ok.load("ok.ani");
    // The shared state is reset before the result is tested, so the failure path leaves no pointer
    // to the local frame behind either.
    archive().unmount();
    setFrameImage(nullptr);
    if (!loaded) {
        std::fprintf(stderr, "the archive does not hold every animation\n");
        return 1;
    }

    StringTable texts;
    texts.load(builtInTable(LanguageSwedish));

    const FontPen pen(*font.frames[0]);
    // A generous working height. With 25 coin frames, 13 per answer and cells 110 high, y ends at
    // 1356; the surplus is cut off at the end. Anything drawn below 2240 would be lost, so raise
    // this when adding long sections.
    const int height = 2240;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.95, 0.96, 0.98);
    cairo_paint(cr);

    double y = kMargin;
    // Text is written as latin-1 bytes because the pen looks glyphs up by byte. A hex escape
    // swallows hex digits that follow it, so "\xE5" works here because the next letter is g;
    // before a letter from a to f the literal would have to be split.
    pen.write(cr, kMargin, y, "Fr\xE5ga Pellvik: contact sheet of the built archive", 1000, 2, 0.10, 0.20,
              0.45);
    y += 40;

    // Mock-ups of the two screens, at the positions the game uses.
    const double introX = kMargin, screenY = y + 18;
    const double questionX = kMargin + 400 + 40, answerX = questionX + 400 + 40;
    pen.write(cr, introX, y, "intro screen (mock-up)");
    pen.write(cr, questionX, y, "question screen, asking (mock-up)");
    pen.write(cr, answerX, y, "question screen, answered (mock-up)");
    screenFrame(cr, introX, screenY);
    sprite(cr, *logo.frames[0], introX, screenY, 115, 115);
    // Wrapping at 22 columns takes 176 pixels, which from 220 ends at 396, inside the 400-pixel
    // screen.
    pen.write(cr, introX + 220, screenY + 40, texts.find("[intro_disclaimer]"), 22);
    pen.write(cr, introX + 160, screenY + 283, texts.find("[press_enter]"), 35);
    for (int s = 0; s < 2; ++s) {
        const double qx = s == 0 ? questionX : answerX;
        screenFrame(cr, qx, screenY);
        // This black also fills the caret further down: the sprite and text helpers save and
        // restore the context, so their own colours do not leak out.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, qx + 5.5, screenY + 240.5, 349, 19);
        cairo_stroke(cr);
        sprite(cr, *monster.frames[0], qx, screenY, 110, 100);
        pen.write(cr, qx + 5, screenY + 205, texts.find("[world_text]"), 50);
        const std::string question = "Blir det sol i morgon?";
        // The 43 columns span 344 pixels from 8 to 352, which keeps the text within the input box
        // drawn above.
        pen.write(cr, qx + 8, screenY + 243, question, 43);
        if (s == 0) {
            sprite(cr, *coin.frames[3], qx, screenY, 310, 90);
            // The caret stands right after the last character: 22 characters of 8 pixels put it at
            // 8 + 176 = 184.
            cairo_rectangle(cr, qx + 8 + 8 * static_cast<double>(question.size()), screenY + 245, 8, 10);
            cairo_fill(cr);
            sprite(cr, *ok.frames[1], qx, screenY, 377, 250);
        } else {
            // Frame 12 is the last of the answer animation, the settled badge.
            sprite(cr, *yes.frames[12], qx, screenY, 310, 90);
            pen.write(cr, qx + 290, screenY + 140, texts.find("[yes_caps]"), 8);
            sprite(cr, *ok.frames[0], qx, screenY, 377, 250);
        }
    }
    y = screenY + 320 + 30;

    // Captures y by reference and moves it below the title, so the drawing that follows a call
    // starts at the updated height.
    const auto section = [&](const std::string& title) {
        pen.write(cr, kMargin, y, title, 1000, 1, 0.10, 0.20, 0.45);
        y += 20;
    };
    section("mynt.ani: 25 frames, 120 x 110 (frame 12 yes face, frame 24 no face)");
    y += drawFrames(cr, pen, coin, kMargin + 4, y, 13) + 8;
    section("yes.ani: 13 frames, 120 x 110");
    y += drawFrames(cr, pen, yes, kMargin + 4, y, 13) + 8;
    section("no.ani: 13 frames, 120 x 110");
    y += drawFrames(cr, pen, no, kMargin + 4, y, 13) + 8;

    const double rowY = y;
    section("kelvlogo.ani: 177 x 142");
    drawFrames(cr, pen, logo, kMargin + 4, y, 1);
    // The logo, monster, button and palette blocks share one band, so y goes back to its top and
    // the blocks that follow add their own offset for the title.
    y = rowY;
    pen.write(cr, kMargin + 220, y, "monster.ani: 195 x 139", 1000, 1, 0.10, 0.20, 0.45);
    drawFrames(cr, pen, monster, kMargin + 224, y + 20, 1);
    pen.write(cr, kMargin + 460, y, "ok.ani via ok2.pal: 2 frames,\n31 x 31 (1:1 and 3:1)", 1000, 1, 0.10,
              0.20, 0.45);
    drawFrames(cr, pen, ok, kMargin + 464, y + 40, 2);
    for (int i = 0; i < 2; ++i) {
        // At 3:1 a 31-pixel button is 93 wide, so steps of 105 leave 12 pixels between the two.
        paintImage(cr, *ok.frames[i], kMargin + 550 + i * 105, y + 40, 3);
    }
    pen.write(cr, kMargin + 820, y, "palette.pal (252 entries used)", 1000, 1, 0.10, 0.20, 0.45);
    drawPalette(cr, game, kMargin + 820, y + 20);
    pen.write(cr, kMargin + 1250, y, "ok2.pal", 1000, 1, 0.10, 0.20, 0.45);
    drawPalette(cr, button, kMargin + 1250, y + 20);
    // Moves past the whole band: 20 for the title, 142 for the logo, its tallest picture, and 20
    // of space.
    y += 142 + 40;

    section("stdfont.ani: 752 x 14, 94 glyphs (1:1 and 2:1)");
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The white band holds both copies of the strip: the doubled one is 1504 wide and reaches down
    // to y + 48.
    cairo_rectangle(cr, kMargin, y - 2, 1520, 14 * 3 + 24 + 4);
    cairo_fill(cr);
    paintImage(cr, *font.frames[0], kMargin + 4, y);
    paintImage(cr, *font.frames[0], kMargin + 4, y + 20, 2);
    y += 14 * 3 + 30;
    pen.write(cr, kMargin + 4, y,
              "Hej! Kommer det att regna i morgon? F\xE5r jag en glass? \xC5R \xC4R \xD6R - s<t, "
              "tr>d, [l, ]ble",
              1000, 1, 0, 0, 0);
    y += 30;

    cairo_destroy(cr);
    // Keep only the used height.
    cairo_surface_t* cropped =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, static_cast<int>(y));
    // Painting the full sheet at the origin of the shorter surface drops the rows below y.
    cairo_t* cc = cairo_create(cropped);
    cairo_set_source_surface(cc, sheet, 0, 0);
    cairo_paint(cc);
    cairo_destroy(cc);
    // The result is kept until both surfaces are released, so success and failure share the same
    // cleanup.
    const bool written = cairo_surface_write_to_png(cropped, argv[2]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(cropped);
    cairo_surface_destroy(sheet);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
