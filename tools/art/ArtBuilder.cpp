/*
 * Turns the SVG drawings, the font text and synthesised sounds into the game's archive, loose
 * copies of its members, the icons and optional previews. Pictures are rendered first, because
 * both palettes are chosen from them; once the palettes are settled, two quantisers map the
 * pictures onto palette indices. Encoded animations, palettes and sounds then meet in one map
 * keyed by archive name, from which the zip is filled in a set order. The font strip skips
 * quantising because it is loaded as indices already.
 */
#include "ArtBuilder.h"

#include "AniEncoder.h"
#include "AnswerArt.h"
#include "CoinArt.h"
#include "FontSheet.h"
#include "IconWriter.h"
#include "PaletteBuilder.h"
#include "Quantiser.h"
#include "RiffPaletteWriter.h"
#include "SoundSynth.h"
#include "SvgDocument.h"
#include "WaveWriter.h"
#include "ZipWriter.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {
namespace fs = std::filesystem;

const Rgb kWhite{255, 255, 255};
const Rgb kPaper{255, 255, 247};
const Rgb kBlack{0, 0, 0};
// The last of the 252 declared slots (0 to 251). It equals FontSheet::kInkIndex, so font ink comes
// out black without passing through a quantiser; the two constants have to change together.
constexpr int kBlackIndex = 251;
// Archive order as the game's loader expects it.
const char* const kArchiveOrder[] = {"monster.ani", "kelvlogo.ani", "palette.pal", "mynt.ani", "no.ani",
                                     "yes.ani",     "stdfont.ani",  "ok.ani",      "ok2.pal",
                                     "whirr.wav",   "yes.wav",      "no.wav",      "tick.wav"};
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// Sizes up to and including this one, here 16 and 24, use the small drawing; 32 and up use the
// full one.
constexpr int kSmallIconSize = 24;

// Opening a file creates no folders, so the parent must exist. A failed open leaves the stream in
// a failed state and the write then does nothing, so the one test afterwards also catches a bad
// path.
bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        *error = path.string() + ": cannot write";
        return false;
    }
    return true;
}

// Returns a list of one picture, so a still drawing can go through quantiseAll and the encoder as
// a one-frame animation. Callers that need the bare picture move element 0 out, since Picture
// cannot be copied.
std::vector<Picture> renderSvg(const SvgDocument& doc, int width, int height) {
    std::vector<Picture> out;
    out.emplace_back(width, height);
    cairo_t* cr = out.back().draw();
    doc.render(cr, 0, 0, width, height);
    cairo_destroy(cr);
    return out;
}

// Fills the declared entries: fixed ones first, then the chosen colours in the free
// slots, then (if colours run out) a grey ramp.
std::array<Rgb, kDeclaredEntries> layOut(const std::map<int, Rgb>& fixed, const std::vector<Rgb>& chosen) {
    // Chosen colours keep their order as they fill the gaps. With slots 0, 1 and 251 fixed,
    // chosen[0] lands in slot 2 and chosen[248] in slot 250.
    std::array<Rgb, kDeclaredEntries> entries{};
    size_t next = 0;
    int spare = 0;
    for (int i = 0; i < kDeclaredEntries; ++i) {
        if (auto it = fixed.find(i); it != fixed.end()) {
            entries[static_cast<size_t>(i)] = it->second;
        } else if (next < chosen.size()) {
            entries[static_cast<size_t>(i)] = chosen[next++];
        } else {
            // The ramp falls in steps of 7 and wraps: 250, 243, down to 5 when spare is 35, then
            // 248 when it is 36. Values stay within 1 to 250, so a filler is neither pure black
            // nor pure white.
            const auto v = static_cast<uint8_t>(250 - (spare++ * 7) % 250);
            entries[static_cast<size_t>(i)] = {v, v, v};
        }
    }
    return entries;
}

std::vector<Rgb> asVector(const std::array<Rgb, kDeclaredEntries>& entries) {
    return {entries.begin(), entries.end()};
}

std::vector<IndexedFrame> quantiseAll(Quantiser& q, const std::vector<Picture>& pictures) {
    std::vector<IndexedFrame> out;
    for (const Picture& p : pictures) {
        out.push_back(q.quantise(p));
    }
    return out;
}

// All frames side by side on white, two pixels apart, as the palette shows them.
Picture previewSheet(const std::vector<IndexedFrame>& frames, const std::vector<Rgb>& palette, int columns) {
    // The list must not be empty, and its frames must share the size of the first, which sets the
    // cell size. Thirteen 120 x 110 frames in 5 columns give (13 + 4) / 5 = 3 rows and a sheet of
    // 620 x 342.
    const int w = frames[0].width, h = frames[0].height;
    const int cols = std::min<int>(columns, static_cast<int>(frames.size()));
    const int rows = (static_cast<int>(frames.size()) + cols - 1) / cols;
    Picture sheet(cols * (w + 4), rows * (h + 4));
    cairo_t* cr = sheet.draw();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    for (size_t i = 0; i < frames.size(); ++i) {
        const int ox = static_cast<int>(i % static_cast<size_t>(cols)) * (w + 4) + 2;
        const int oy = static_cast<int>(i / static_cast<size_t>(cols)) * (h + 4) + 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t v = frames[i].pixels[static_cast<size_t>(y * w + x)];
                // The transparent index is tested before the palette lookup and shown pale blue,
                // so see-through pixels can be told from white ones.
                const Rgb c = v == kTransparentIndex ? Rgb{235, 240, 255} : palette[v];
                sheet.setPixel(ox + x, oy + y, 0xFF000000U | c.packed());
            }
        }
    }
    return sheet;
}
}  // namespace

bool ArtBuilder::build(std::string* error) {
    const fs::path assets(assets_);
    const fs::path out(out_);
    std::error_code ec;
    // The error_code overload reports failure without throwing. A folder that could not be made
    // shows up later, when writeFile fails inside it.
    fs::create_directories(out / "icon", ec);

    // Hands the document back even when it did not load, so the drawings are all tried before the
    // test below, and the message kept is that of the last failure. That test looks at the string
    // itself, so the caller must pass an empty one.
    const auto load = [&](const char* relative) {
        auto doc = std::make_unique<SvgDocument>((assets / relative).string());
        if (!doc->ok()) {
            *error = doc->error();
        }
        return doc;
    };
    auto logoSvg = load("pictures/kelvlogo.svg");
    auto monsterSvg = load("pictures/monster.svg");
    auto okUpSvg = load("pictures/ok-up.svg");
    auto okDownSvg = load("pictures/ok-down.svg");
    auto yesFaceSvg = load("coin/yes-face.svg");
    auto noFaceSvg = load("coin/no-face.svg");
    auto iconSvg = load("icon/pellvik.svg");
    auto smallIconSvg = load("icon/pellvik-small.svg");
    if (!error->empty()) {
        return false;
    }
    IndexedFrame fontStrip;
    if (!FontSheet::load((assets / "font/stdfont.txt").string(), &fontStrip, error)) {
        return false;
    }

    const std::vector<Picture> logo = renderSvg(*logoSvg, 177, 142);
    const std::vector<Picture> monster = renderSvg(*monsterSvg, 195, 139);
    std::vector<Picture> button;
    button.push_back(std::move(renderSvg(*okUpSvg, 31, 31)[0]));
    button.push_back(std::move(renderSvg(*okDownSvg, 31, 31)[0]));
    // CoinArt keeps references to the two face documents and AnswerArt one to the coin, so these
    // objects must stay alive until the frames are drawn.
    const CoinArt coinArt(*yesFaceSvg, *noFaceSvg);
    const std::vector<Picture> coin = coinArt.frames();
    const AnswerArt answerArt(coinArt);
    const std::vector<Picture> yes = answerArt.frames(true);
    const std::vector<Picture> no = answerArt.frames(false);

    // The game palette: everything but the button, which has a palette of its own.
    PaletteBuilder gameColours;
    // The pictures are pooled before build runs, so the colours are shared out over the whole set
    // and one palette serves these animations.
    for (const auto* set : {&logo, &monster, &coin, &yes, &no}) {
        for (const Picture& p : *set) {
            gameColours.addPicture(p);
        }
    }
    // Three fixed slots leave room for 249 chosen colours; the button palette below fixes two and
    // leaves 250.
    const std::map<int, Rgb> gameFixed{{0, kWhite}, {1, kPaper}, {kBlackIndex, kBlack}};
    const auto gamePalette = layOut(gameFixed, gameColours.build(kDeclaredEntries - gameFixed.size()));

    PaletteBuilder buttonColours;
    for (const Picture& p : button) {
        buttonColours.addPicture(p);
    }
    const std::map<int, Rgb> buttonFixed{{0, kWhite}, {kBlackIndex, kBlack}};
    auto buttonPalette = layOut(buttonFixed, buttonColours.build(kDeclaredEntries - buttonFixed.size()));
    // The button palette shares only white and black with the game palette.
    for (int i = 1; i < kBlackIndex; ++i) {
        // A colour equal to the game's in the same slot has its blue moved by one: (10, 20, 30)
        // becomes (10, 20, 31), and a blue of 255 becomes 254. This has to happen before the
        // button quantiser copies the palette.
        Rgb& c = buttonPalette[static_cast<size_t>(i)];
        if (c == gamePalette[static_cast<size_t>(i)]) {
            c.b = static_cast<uint8_t>(c.b < 255 ? c.b + 1 : c.b - 1);
        }
    }

    // The quantisers see just the 252 declared entries, so an opaque pixel cannot be given index
    // 253, which the loader would turn transparent.
    std::vector<bool> usable(kDeclaredEntries, true);
    Quantiser gameQ(asVector(gamePalette), usable);
    Quantiser buttonQ(asVector(buttonPalette), usable);

    std::map<std::string, std::vector<IndexedFrame>> frames;
    frames["kelvlogo.ani"] = quantiseAll(gameQ, logo);
    frames["monster.ani"] = quantiseAll(gameQ, monster);
    frames["mynt.ani"] = quantiseAll(gameQ, coin);
    frames["yes.ani"] = quantiseAll(gameQ, yes);
    frames["no.ani"] = quantiseAll(gameQ, no);
    frames["ok.ani"] = quantiseAll(buttonQ, button);
    frames["stdfont.ani"] = {fontStrip};

    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& [name, list] : frames) {
        files[name] = AniEncoder::encode(list);
    }
    files["palette.pal"] = RiffPaletteWriter::write(gamePalette);
    files["ok2.pal"] = RiffPaletteWriter::write(buttonPalette);
    files["whirr.wav"] = WaveWriter::write(SoundSynth::whirr(), SoundSynth::SampleRate);
    files["yes.wav"] = WaveWriter::write(SoundSynth::yesChime(), SoundSynth::SampleRate);
    files["no.wav"] = WaveWriter::write(SoundSynth::noTone(), SoundSynth::SampleRate);
    files["tick.wav"] = WaveWriter::write(SoundSynth::tick(), SoundSynth::SampleRate);

    ZipWriter zip;
    for (const char* name : kArchiveOrder) {
        // Indexing the map with an unknown name creates an empty entry instead of failing, so the
        // names in kArchiveOrder must match the keys filled in above exactly.
        zip.add(name, files[name]);
        if (!writeFile(out / name, files[name], error)) {
            return false;
        }
    }
    if (!writeFile(out / "pellvik.zip", zip.finish(), error)) {
        return false;
    }

    std::vector<Picture> icons;
    for (int n : kIconSizes) {
        // The smallest sizes have a drawing of their own, with bolder eyes.
        icons.push_back(std::move(renderSvg(n <= kSmallIconSize ? *smallIconSvg : *iconSvg, n, n)[0]));
        const std::string name = "pellvik-" + std::to_string(n) + ".png";
        if (!writeFile(out / "icon" / name, IconWriter::png(icons.back()), error)) {
            return false;
        }
    }
    // The pointers are taken after the icon list has stopped growing, because push_back may move
    // the pictures to new storage.
    std::vector<const Picture*> iconRefs;
    for (const Picture& p : icons) {
        iconRefs.push_back(&p);
    }
    if (!writeFile(out / "icon" / "pellvik.ico", IconWriter::ico(iconRefs), error)) {
        return false;
    }

    if (!preview_.empty()) {
        fs::create_directories(preview_, ec);
        for (const auto& [name, list] : frames) {
            const auto& pal = name == "ok.ani" ? buttonPalette : gamePalette;
            std::vector<Rgb> full = asVector(pal);
            // Widened from 252 to 256 entries, so a byte value used as an index stays inside the
            // vector.
            full.resize(256, kWhite);
            previewSheet(list, full, 5).writePng((fs::path(preview_) / (name + ".png")).c_str());
        }
    }
    return true;
}
