// Scene::render for a scene shaped like the question screen: a 400 x 350 opaque white
// backdrop, a 195 x 139 and a 120 x 110 sprite with blob-shaped transparency (40 %
// clear, 50 % opaque, 10 % blended; run tables built by Animation::append), and five
// text objects of about 120 glyphs. Next to it: a memcpy of the 400 x 320 frame, and
// pixman composing the same images into a frame of its own. The ratios are printed
// at the end of the run.
//
//   engine_bench [--dump-frame=file.ppm] [benchmark options]
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "engine/Backdrop.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextObject.h"
#include "gfx/Animation.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"

namespace {

// The byte counts, the memcpy buffers and pixman's frame take their size from the real frame, so
// all the yardsticks cover the same area.
constexpr int32_t FrameWidth = FrameImage::Width;
constexpr int32_t FrameHeight = FrameImage::Height;

// Blob-shaped transparency: a smooth field of a few bumps, cut at its 40th and 50th
// percentiles, so the proportions are exact and the classes come in clumps with a
// blended rim between clear and opaque.
Image* blobSprite(int32_t width, int32_t height, uint32_t colour, uint32_t seed) {
    // Centre and radius are fractions of the sprite's width and height, so a bump is stretched
    // with the sprite. A negative weight digs a hole in the field.
    struct Bump {
        float x, y, r, weight;
    };
    std::vector<Bump> bumps;
    uint32_t state = seed;
    // The top 24 bits of the state, scaled to 0 up to but not including 1. The seed is fixed, so
    // every run of the program measures the same shapes.
    auto random = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    bumps.push_back({0.5f, 0.5f, 0.45f, 1.0f});
    // Each bump takes four draws. Brace initialisation evaluates them left to right, which keeps
    // the shapes repeatable across compilers.
    for (int i = 0; i < 7; ++i)
        bumps.push_back({random(), random(), 0.1f + 0.2f * random(), random() < 0.3f ? -0.8f : 0.6f});
    std::vector<float> field(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            float f = 0;
            for (const Bump& b : bumps) {
                const float dx = (float(x) / float(width) - b.x) / b.r;
                const float dy = (float(y) / float(height) - b.y) / b.r;
                f += b.weight * std::exp(-(dx * dx + dy * dy));
            }
            field[size_t(y) * size_t(width) + size_t(x)] = f;
        }
    }
    // Sorting a copy leaves the field itself in pixel order for the second pass below.
    std::vector<float> sorted = field;
    std::sort(sorted.begin(), sorted.end());
    // For 195 x 139 there are 27105 values, so the cuts are entries 10842 and 13552: barring ties,
    // 10842 pixels lie below the first and become clear, and 2710 lie between the two and become
    // blended.
    const float clearBelow = sorted[sorted.size() * 4 / 10];
    const float opaqueFrom = sorted[sorted.size() * 5 / 10];
    auto* image = new Image(width, height);
    // Alpha in the rim runs from 1 upwards and stays under 255, so a rim pixel counts as neither
    // clear nor opaque; halfway between the cuts it is 1 + 126 = 127. The division is reached only
    // when f lies between two different cuts, so it never divides by zero. The shading takes up to
    // 31 off each channel, so every channel of the colour must be at least 31 or it borrows from
    // its neighbour.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const float f = field[size_t(y) * size_t(width) + size_t(x)];
            uint32_t alpha = 0;
            if (f >= opaqueFrom)
                alpha = 255;
            else if (f >= clearBelow)
                alpha = 1 + uint32_t(253.0f * (f - clearBelow) / (opaqueFrom - clearBelow));
            // A little shading, so copies and blends are not of one value.
            const uint32_t shade = uint32_t(x + y) & 0x1F;
            *image->pixelAt(x, y) = alpha << 24 | ((colour - shade * 0x010101u) & 0xFFFFFFu);
        }
    }
    return image;
}

// A font strip of 94 glyphs of 8 x 14 with letter-like strokes (about a third solid).
Image* fontStrip() {
    // Glyph i owns columns 8i to 8i + 7, so glyph 5 starts at x = 40. Strokes stay within columns
    // 1 to 6 and rows 2 to 11 of the cell, which keeps neighbouring letters apart.
    auto* strip = new Image(TextObject::GlyphCount * 8, 14);
    for (int32_t i = 0; i < TextObject::GlyphCount; ++i)
        for (int32_t y = 2; y < 12; ++y)
            for (int32_t x = 1; x < 7; ++x)
                if (x == 1 || y == 2 || y == 11 || ((x + y + i) % 5 == 0))
                    *strip->pixelAt(8 * i + x, y) = 0xFF000000u;
    strip->updateTransparency();
    return strip;
}

// The fixture the benchmarks and the frame dump share. It is built once and then only drawn, so a
// benchmark that alters it has to put it back before returning.
struct QuestionScreen {
    QuestionScreen() {
        frame.resize(FrameWidth, FrameHeight);
        // Scene::render and TextObject::draw are given no target, so the frame has to be
        // registered before either is called.
        setFrameImage(&frame);
        white.fill(0xFFFFFFFFu);
        white.updateTransparency();
        monster.append(blobSprite(195, 139, 0x8040C0u, 3));
        coin.append(blobSprite(120, 110, 0xE0C040u, 11));
        font.append(fontStrip());

        scene.update();  // ends the construction hold
        scene.addMember(new Backdrop(&white));
        auto* monsterSprite = new Sprite(&monster);
        // BM_PartSprites and BM_PixmanCompose repeat the 110, 180 of this sprite and the 300, 180
        // of the coin as literals; a sprite moved here has to be moved there too.
        monsterSprite->setPosition(110, 180, 100);
        scene.addMember(monsterSprite);
        auto* coinSprite = new Sprite(&coin);
        coinSprite->setPosition(300, 180, 90);
        scene.addMember(coinSprite);

        struct Line {
            int32_t columns, rows, x, y;
            uint32_t colour;
            const char* text;
        };
        // The strings hold one byte per character, with \xE5 for the Swedish letter. The escape
        // ends correctly because neither g nor a space is a hexadecimal digit.
        const Line lines[] = {
            {50, 2, 4, 4, 0x000000u,
             "Skriv en fr\xE5ga som kan besvaras med ja eller nej och tryck sedan p\xE5 Enter eller "
             "Fr\xE5ga"},
            {43, 1, 20, 270, 0x202080u, "Kommer det att regna i morgon?"},
            {8, 1, 180, 290, 0xC00000u, "NEJ"},
            {35, 1, 60, 300, 0x000000u, "Tryck Enter"},
            {22, 1, 240, 40, 0x006000u, "Fr\xE5ga Pellvik"},
        };
        for (const Line& line : lines) {
            auto* text = new TextObject;
            text->setFont(&font);
            text->setColour(line.colour);
            text->setGridSize(line.columns, line.rows);
            text->setPosition(float(line.x), float(line.y), 10);
            text->print(line.text);
            // Blank cells are left out, as in the pixman list. With every text fitting its grid
            // the sum is 70 + 25 + 3 + 10 + 12 = 120.
            for (int32_t i = 0; i < text->grid.elementCount; ++i) glyphCount += text->grid.elements[i] != ' ';
            texts.push_back(text);
            scene.addMember(text);
        }
        scene.update();
        // Taken from the animations, so the part benchmarks and pixman work on the very frames the
        // sprites were given.
        monsterFrame = monster.frames[0];
        coinFrame = coin.frames[0];
    }
    // The destructor body runs before the members go, so the registration is gone before the frame
    // it points to.
    ~QuestionScreen() { setFrameImage(nullptr); }

    FrameImage frame;
    Image white{400, 350};
    Animation monster, coin, font;
    Image* monsterFrame = nullptr;
    Image* coinFrame = nullptr;
    std::vector<TextObject*> texts;
    int32_t glyphCount = 0;
    Scene scene;  // last: destroyed first, before the images its objects show
};

// Built at the first call, which each user makes ahead of its timed loop, so the set-up is never
// measured. A run filtered to the memcpy alone never builds it.
QuestionScreen& screen() {
    static QuestionScreen instance;
    return instance;
}

void frameCounters(benchmark::State& state) {
    // One iteration counts as 400 x 320 x 4 = 512000 bytes. The cast comes first because a 32-bit
    // product would overflow after about 4200 iterations.
    state.SetBytesProcessed(int64_t(state.iterations()) * FrameWidth * FrameHeight * 4);
}

void BM_SceneRender(benchmark::State& state) {
    QuestionScreen& s = screen();
    for (auto _ : state) {
        s.scene.render();
        // Makes the compiler treat the pixels as read, so it cannot drop the writes of a pass
        // whose result nobody uses.
        benchmark::ClobberMemory();
    }
    state.counters["glyphs"] = double(s.glyphCount);
    frameCounters(state);
}
BENCHMARK(BM_SceneRender);

void BM_FrameMemcpy(benchmark::State& state) {
    // Both vectors are filled on construction, so the cost of first touching their memory falls
    // outside the loop.
    std::vector<uint32_t> source(size_t(FrameWidth) * FrameHeight, 0xFFFFFFFFu);
    std::vector<uint32_t> dest(source.size());
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), source.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    frameCounters(state);
}
BENCHMARK(BM_FrameMemcpy);

// The parts of the render on their own, to see where the time goes.
void BM_PartBackdrop(benchmark::State& state) {
    QuestionScreen& s = screen();
    for (auto _ : state) {
        // The image is 350 rows high and the frame 320, so the last 30 rows fall outside it.
        s.frame.blit(s.white, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PartBackdrop);

void BM_PartSprites(benchmark::State& state) {
    QuestionScreen& s = screen();
    for (auto _ : state) {
        // A sprite's position is where its hot spot lands, so the top-left corner is position
        // minus hot spot: a hot spot of (10, 5) would put this one at (100, 175).
        s.frame.blit(*s.monsterFrame, 110 - s.monsterFrame->hotX, 180 - s.monsterFrame->hotY);
        s.frame.blit(*s.coinFrame, 300 - s.coinFrame->hotX, 180 - s.coinFrame->hotY);
        benchmark::ClobberMemory();
    }
    // What the sprites are made of, to check the mix the scene is meant to have.
    int32_t pixels = 0, clear = 0, blend = 0, runs = 0, rows = 0;
    for (const Image* image : {s.monsterFrame, s.coinFrame}) {
        for (int32_t i = 0; i < image->grid.elementCount; ++i) {
            // The top byte is alpha. Opaque pixels are not counted; they are what remains after
            // the clear and blended shares.
            const uint32_t a = image->grid.elements[i] >> 24;
            clear += a == 0;
            blend += a != 0 && a != 255;
        }
        pixels += image->grid.elementCount;
        runs += image->runCount;
        rows += image->height();
    }
    state.counters["clear%"] = 100.0 * clear / pixels;
    state.counters["blend%"] = 100.0 * blend / pixels;
    state.counters["runs/row"] = double(runs) / rows;
}
BENCHMARK(BM_PartSprites);

void BM_PartText(benchmark::State& state) {
    QuestionScreen& s = screen();
    for (auto _ : state) {
        for (TextObject* text : s.texts) text->draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PartText);

// The same text with run tables on the glyphs (which the cut glyphs normally lack), to
// see what the blitter's run path would give the text.
void BM_PartTextWithRunTables(benchmark::State& state) {
    QuestionScreen& s = screen();
    // Built before the timing and discarded after it, since the glyphs belong to the shared
    // screen: tables left behind would change the text cost in whatever benchmark runs next. The
    // library may call this function several times while it settles the iteration count, so each
    // call does both.
    for (TextObject* text : s.texts)
        for (int32_t i = 0; i < text->glyphs->count(); ++i) text->glyphs->frames[i]->buildRunTable();
    for (auto _ : state) {
        for (TextObject* text : s.texts) text->draw();
        benchmark::ClobberMemory();
    }
    for (TextObject* text : s.texts)
        for (int32_t i = 0; i < text->glyphs->count(); ++i) text->glyphs->frames[i]->discardDerived();
}
BENCHMARK(BM_PartTextWithRunTables);

// pixman wants premultiplied alpha; the conversion is done once, outside the timing.
pixman_image_t* premultiplied(const Image& image, std::vector<std::unique_ptr<uint32_t[]>>& store) {
    const int32_t count = image.grid.elementCount;
    // The store owns the pixels and pixman only points at them, so it must outlive the returned
    // image. Each array is a separate allocation, so growth of the vector does not move it.
    store.emplace_back(new uint32_t[size_t(count)]);
    uint32_t* out = store.back().get();
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t p = image.grid.elements[i], a = p >> 24;
        // Division truncates: a channel of 128 under alpha 127 becomes 16256 / 255 = 63. Alpha 255
        // leaves a channel unchanged and alpha 0 makes it 0.
        const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                       b = (p & 0xFF) * a / 255;
        out[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(), out, image.width() * 4);
}

void BM_PixmanCompose(benchmark::State& state) {
    QuestionScreen& s = screen();
    std::vector<std::unique_ptr<uint32_t[]>> store;
    std::vector<uint32_t> frameBits(size_t(FrameWidth) * FrameHeight);
    pixman_image_t* dest =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, FrameWidth, FrameHeight, frameBits.data(), FrameWidth * 4);
    // The x8 format ignores the alpha byte, and opaque white needs no premultiplying, so pixman
    // reads the screen's own pixels without a copy. The last argument is the row length in bytes.
    pixman_image_t* backdrop =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, 400, 350, s.white.grid.elements, 400 * 4);
    pixman_image_t* monster = premultiplied(*s.monsterFrame, store);
    pixman_image_t* coin = premultiplied(*s.coinFrame, store);
    struct Glyph {
        pixman_image_t* image;
        int32_t x, y;
    };
    // Worked out ahead of the loop, so pixman is timed on compositing alone, without the walk over
    // the text cells.
    std::vector<Glyph> glyphs;
    std::map<const Image*, pixman_image_t*> glyphImages;
    for (TextObject* text : s.texts) {
        for (int32_t r = 0; r < text->rows; ++r) {
            for (int32_t c = 0; c < text->columns; ++c) {
                // Unsigned, so that \xE5 indexes glyphOf as 229 and not as a negative number.
                const uint8_t ch = text->cell(c, r);
                if (ch == ' ') continue;
                const Image* glyph = text->glyphs->frames[text->glyphOf[ch]];
                // A reference into the map: a glyph seen for the first time gets a null slot,
                // which the next line fills. Each distinct glyph is converted once, however often
                // it occurs.
                pixman_image_t*& image = glyphImages[glyph];
                if (!image) image = premultiplied(*glyph, store);
                glyphs.push_back({image, text->px + c * text->cellWidth, text->py + r * text->cellHeight});
            }
        }
    }
    for (auto _ : state) {
        // SRC overwrites the whole frame, so every pass starts from the same white; the OVER calls
        // then blend in the scene's order of backdrop, sprites, text. The sizes given as literals
        // must match the images built in QuestionScreen and fontStrip.
        pixman_image_composite32(PIXMAN_OP_SRC, backdrop, nullptr, dest, 0, 0, 0, 0, 0, 0, FrameWidth,
                                 FrameHeight);
        pixman_image_composite32(PIXMAN_OP_OVER, monster, nullptr, dest, 0, 0, 0, 0,
                                 110 - s.monsterFrame->hotX, 180 - s.monsterFrame->hotY, 195, 139);
        pixman_image_composite32(PIXMAN_OP_OVER, coin, nullptr, dest, 0, 0, 0, 0, 300 - s.coinFrame->hotX,
                                 180 - s.coinFrame->hotY, 120, 110);
        for (const Glyph& g : glyphs)
            pixman_image_composite32(PIXMAN_OP_OVER, g.image, nullptr, dest, 0, 0, 0, 0, g.x, g.y, 8, 14);
        benchmark::ClobberMemory();
    }
    // The glyph list shares these images, so they are released through the map, once each. The
    // pixel arrays and frameBits go later, at the return.
    for (auto& [glyph, image] : glyphImages) pixman_image_unref(image);
    pixman_image_unref(coin);
    pixman_image_unref(monster);
    pixman_image_unref(backdrop);
    pixman_image_unref(dest);
    frameCounters(state);
}
BENCHMARK(BM_PixmanCompose);

// Console output as usual, plus the ratios of the render to its yardsticks.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Results are gathered in the maps as they are reported, because a ratio needs two benchmarks
    // that may arrive in separate calls.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median when repetitions are asked for, else the one run.
        for (const Run& run : runs) {
            // The bare function name, without the suffixes added for repetitions, so it matches
            // the names looked up in Finalize.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                times[name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Medians replace the single times, which with repetitions hold just the last one stored.
        for (const auto& [name, time] : medians) times[name] = time;
        const double render = times["BM_SceneRender"];
        auto ratio = [&](const char* name) {
            // A benchmark that was filtered out reads as 0 and its ratio is not printed. Times of
            // 200 and 100 would print 2.00; the units cancel because no benchmark here sets its
            // own.
            const double other = times[name];
            if (render > 0 && other > 0) std::printf("  render / %-18s %6.2f\n", name, render / other);
        };
        std::printf("Ratios (goal: render / memcpy <= 2.5, render / pixman < 1):\n");
        ratio("BM_FrameMemcpy");
        ratio("BM_PixmanCompose");
    }

private:
    std::map<std::string, double> times;
    std::map<std::string, double> medians;
};

// Writes the rendered frame as a binary PPM, to look at.
void dumpFrame(const char* path) {
    QuestionScreen& s = screen();
    // Rendered here because the dump is made while the arguments are read, before any benchmark
    // has drawn. A file that cannot be opened is skipped silently.
    s.scene.render();
    FILE* file = std::fopen(path, "wb");
    if (!file) return;
    // P6 is followed by width, height and the highest channel value, then three bytes per pixel,
    // 384000 in all. Binary mode keeps those bytes from newline translation.
    std::fprintf(file, "P6\n%d %d\n255\n", FrameWidth, FrameHeight);
    for (int32_t i = 0; i < s.frame.grid.elementCount; ++i) {
        const uint32_t p = s.frame.grid.elements[i];
        // Red goes first and alpha is dropped, so 0xFFC00000 is written as C0 00 00.
        const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    const char* dumpPrefix = "--dump-frame=";
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // The dump option is handled here and kept out of args, so the library's parser never sees
        // it. The program name at index 0 passes through, as Initialize expects.
        if (std::strncmp(argv[i], dumpPrefix, std::strlen(dumpPrefix)) == 0)
            dumpFrame(argv[i] + std::strlen(dumpPrefix));
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
