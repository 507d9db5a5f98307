// The cost of one frame of the real question screen: the answer game with its own
// assets runs on the scripted platform until its answer animation is half-way, and the
// question scene is rendered whole into the frame image over and over. Next to it, in
// the same run: a memcpy of the 400 x 320 frame, and SDL2 and pixman composing the very
// images the scene draws (taken from its objects, back to front) into a frame of their
// own; and the render of one step of the idle question screen (the coin turns on, the
// rest stands), which draws only what changed. The ratios are printed at the end.
//
// The memcpy is the yardstick of both renders, and is timed in the same loop as they
// are, alternately, so that both meet the machine in the same state (the cache and the
// memory bandwidth are shared with everything else running): the ratios are medians of
// the ratios of neighbouring pairs, not of two benchmarks run at different moments.
//
//   game_frame_bench [--dump-frames=prefix] [benchmark options]
// --dump-frames writes prefix-game.ppm, prefix-sdl.ppm and prefix-pixman.ppm.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/SystemContext.h"
#include "engine/Backdrop.h"
#include "engine/ImageObject.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextObject.h"
#include "game/AnswerGame.h"
#include "gfx/Animation.h"
#include "gfx/BlitKernels.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "platform/VirtualKeys.h"
#include "platform/scripted/ScriptedMainWindow.h"
#include "tools/replay/ScriptedSession.h"

namespace {

constexpr int32_t FrameWidth = FrameImage::Width;
constexpr int32_t FrameHeight = FrameImage::Height;
// Half-way through the 13 frames of the answer animation.
constexpr int32_t MidAnswerFrame = 6;

// One image as the scene draws it: where, and whether it goes by plain copy.
struct Layer {
    const Image* image;
    int32_t x, y;
    bool copy;
};

struct MidAnswer {
    MidAnswer() : session(8) {
        session.startUp();
        AnswerGame& game = *session.game();
        ScriptedKeyState& keys = session.platform.keys;
        session.runSteps(3);
        keys.tap(vk::Return);
        session.runSteps(4);
        for (const char* c = "KOMMER DET ATT REGNA I MORGON"; *c; ++c) {
            keys.tap(*c == ' ' ? vk::Space : *c);
            session.runSteps(1);
        }
        keys.tap(vk::Return);
        for (int i = 0;
             i < 60 && !(game.answerSprite->visible && game.answerSprite->currentFrame() == MidAnswerFrame);
             ++i)
            session.runSteps(1);
        ok = game.currentScene() == &game.question && game.answerSprite->visible &&
             game.answerSprite->currentFrame() == MidAnswerFrame;
        scene = &game.question;
        frame = &session.objects->context.frameImage;
        scene->render();
        collectLayers();
    }

    // The images the scene's render draws, in its order (it was just sorted by depth).
    void collectLayers() {
        for (ObjectList::Node* node = scene->displayList.head->next; node != scene->displayList.tail;
             node = node->next) {
            DisplayObject* object = node->item;
            if (object->dead || !object->visible) continue;
            if (auto* backdrop = dynamic_cast<Backdrop*>(object)) {
                if (backdrop->image) add(backdrop->image, backdrop->px, backdrop->py);
            } else if (auto* sprite = dynamic_cast<ImageObject*>(object)) {
                if (sprite->image) add(sprite->image, sprite->px - sprite->hotX, sprite->py - sprite->hotY);
            } else if (auto* text = dynamic_cast<TextObject*>(object)) {
                if (!text->glyphs) continue;
                for (int32_t r = 0; r < text->rows; ++r)
                    for (int32_t c = 0; c < text->columns; ++c) {
                        const uint8_t ch = text->cell(c, r);
                        if (ch != ' ')
                            add(text->glyphs->frames[text->glyphOf[ch]],
                                text->px + c * text->cellWidth - text->scrollOffset,
                                text->py + r * text->cellHeight);
                    }
                ++texts;
            }
        }
    }
    void add(const Image* image, int32_t x, int32_t y) {
        layers.push_back({image, x, y, !image->hasTransparency});
        if (image->hasTransparency) ++blended;
    }

    // The layers blitted by our own blitter into a frame of their own must give the
    // scene's frame exactly: then the yardsticks compose the same picture.
    bool layersMatchTheScene() {
        Image check(FrameWidth, FrameHeight);
        for (const Layer& layer : layers) check.blit(*layer.image, layer.x, layer.y);
        scene->render();
        return std::memcmp(check.grid.elements, frame->grid.elements, size_t(frame->grid.byteCount)) == 0;
    }

    // The real screen has no partly transparent pixel, so its frame never exercises the
    // blend. The same layers with two veils of every alpha from 1 to 254 on top (one
    // whole, drawn by runs; one cut by the left edge, drawn pixel by pixel), rendered by
    // a scene of their own, must equal the frame the reference blend of each pixel
    // (blitkernels::overPixel) composes. Leaves the frame to be drawn whole again.
    bool blendedFrameMatchesTheReference(int32_t& blendedPixels) {
        std::vector<std::unique_ptr<Image>> veils;
        for (int v = 0; v < 2; ++v) {
            auto veil = std::make_unique<Image>(127, 90);
            for (int32_t y = 0; y < veil->height(); ++y)
                for (int32_t x = 0; x < veil->width(); ++x) {
                    const uint32_t alpha = 1 + uint32_t(x + 127 * y) % 254;
                    *veil->pixelAt(x, y) =
                        alpha << 24 | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | uint32_t(v * 200);
                }
            veil->updateTransparency();
            veil->buildRunTable();
            veils.push_back(std::move(veil));
        }
        std::vector<Layer> all = layers;
        all.push_back({veils[0].get(), 140, 60, false});
        all.push_back({veils[1].get(), -30, 200, false});

        Scene check;
        float depth = 1000.0f;
        for (const Layer& layer : all) {
            auto* object = new ImageObject(const_cast<Image*>(layer.image));
            object->hotX = object->hotY = 0;
            object->setPosition(float(layer.x), float(layer.y), depth--);
            check.addMember(object);
        }
        check.mergePending();
        check.render();

        std::vector<uint32_t> reference(size_t(FrameWidth) * FrameHeight, 0);
        blendedPixels = 0;
        for (const Layer& layer : all) {
            for (int32_t y = 0; y < layer.image->height(); ++y)
                for (int32_t x = 0; x < layer.image->width(); ++x) {
                    const int32_t fx = layer.x + x, fy = layer.y + y;
                    if (fx < 0 || fy < 0 || fx >= FrameWidth || fy >= FrameHeight) continue;
                    uint32_t& out = reference[size_t(fy) * FrameWidth + size_t(fx)];
                    const uint32_t source = *layer.image->pixelAt(x, y);
                    const uint32_t alpha = source >> 24;
                    blendedPixels += !layer.copy && alpha > 0 && alpha < 255;
                    out = layer.copy ? source : blitkernels::overPixel(out, source);
                }
        }
        const bool same = std::memcmp(reference.data(), frame->grid.elements, reference.size() * 4) == 0;
        frame->touch();
        return same;
    }

    ScriptedSession session;
    Scene* scene = nullptr;
    FrameImage* frame = nullptr;
    std::vector<Layer> layers;
    int32_t blended = 0;
    int32_t texts = 0;
    bool ok = false;
};

MidAnswer& screen() {
    static MidAnswer instance;
    return instance;
}

void frameCounters(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * FrameWidth * FrameHeight * 4);
}

void BM_GameRender(benchmark::State& state) {
    MidAnswer& s = screen();
    if (!s.ok) {
        state.SkipWithError("the game did not reach the middle of an answer");
        return;
    }
    for (auto _ : state) {
        s.frame->touch();  // as if another scene had drawn: the whole frame again
        s.scene->render();
        benchmark::ClobberMemory();
    }
    state.counters["layers"] = double(s.layers.size());
    state.counters["blended"] = double(s.blended);
    frameCounters(state);
}
BENCHMARK(BM_GameRender);

// What the runner does for every presented frame: the palette copy, then the render.
void BM_GamePaletteAndRender(benchmark::State& state) {
    MidAnswer& s = screen();
    for (auto _ : state) {
        s.frame->setPalette(s.scene->palette);
        s.frame->touch();
        s.scene->render();
        benchmark::ClobberMemory();
    }
    frameCounters(state);
}
BENCHMARK(BM_GamePaletteAndRender);

// The idle question screen, one step, made from the mid-answer one for the length of a
// benchmark: the coin turns (it shows its next frame each step), no answer shows, the
// rest of the screen stands; the render draws only the coin's area.
struct IdleQuestion {
    explicit IdleQuestion(MidAnswer& mid) : s(mid), game(*mid.session.game()) {
        coinWasShown = game.coin->visible;
        answerWasShown = game.answerSprite->visible;
        game.coin->visible = true;
        game.answerSprite->visible = false;
        s.scene->render();
    }
    ~IdleQuestion() {
        game.coin->visible = coinWasShown;
        game.answerSprite->visible = answerWasShown;
        s.scene->render();
    }
    void step() {
        frameIndex = (frameIndex + 1) % game.coin->animation->count();
        game.coin->showFrame(frameIndex);
        s.scene->render();
    }
    MidAnswer& s;
    AnswerGame& game;
    bool coinWasShown = false;
    bool answerWasShown = false;
    int32_t frameIndex = 0;
};

void BM_IdleStepRender(benchmark::State& state) {
    IdleQuestion idle(screen());
    for (auto _ : state) {
        idle.step();
        benchmark::ClobberMemory();
    }
    const PixelRect changed = screen().frame->changedBounds();
    state.counters["changed_px"] = double(changed.area());
    frameCounters(state);
}
BENCHMARK(BM_IdleStepRender);

// A render and the memcpy of the frame timed in turn, in one loop: the counters are the
// medians of the pairs' times and of their ratios.
template <typename Render>
void pairedWithMemcpy(benchmark::State& state, FrameImage* frame, Render render) {
    static std::vector<uint32_t> source(size_t(FrameWidth) * FrameHeight, 0xFFFFFFFFu);
    std::vector<double> ratios, renders, copies;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(frame->grid.elements, source.data(), source.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        render();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double copy = std::chrono::duration<double, std::nano>(t1 - t0).count();
        const double drawn = std::chrono::duration<double, std::nano>(t2 - t1).count();
        copies.push_back(copy);
        renders.push_back(drawn);
        ratios.push_back(drawn / copy);
    }
    auto median = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["memcpy_ns"] = median(copies);
    state.counters["render_ns"] = median(renders);
    state.counters["ratio"] = median(ratios);
}

// The whole render against the memcpy. The copy overwrites the frame; the whole render
// draws all of it again.
void BM_PairedWholeRenderAndMemcpy(benchmark::State& state) {
    MidAnswer& s = screen();
    pairedWithMemcpy(state, s.frame, [&] {
        s.frame->touch();
        s.scene->render();
    });
}
BENCHMARK(BM_PairedWholeRenderAndMemcpy);

// The idle step's render against the memcpy (the copy leaves the frame white outside
// the coin; the partial render does not look there).
void BM_PairedIdleStepAndMemcpy(benchmark::State& state) {
    IdleQuestion idle(screen());
    pairedWithMemcpy(state, screen().frame, [&] { idle.step(); });
    screen().frame->touch();  // the frame is the scene's again only after a whole render
}
BENCHMARK(BM_PairedIdleStepAndMemcpy);

// The whole frame copied into the frame image the render draws into, from a block
// allocated once, so both write the same pages.
void BM_FrameMemcpy(benchmark::State& state) {
    MidAnswer& s = screen();
    static std::vector<uint32_t> source(size_t(FrameWidth) * FrameHeight, 0xFFFFFFFFu);
    for (auto _ : state) {
        std::memcpy(s.frame->grid.elements, source.data(), source.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    frameCounters(state);
}
BENCHMARK(BM_FrameMemcpy);

// SDL2 surfaces over the same pixels (straight alpha, as ours): blended blits for the
// images with transparency, plain copies for the others.
struct SdlScene {
    explicit SdlScene(MidAnswer& s) : bits(size_t(FrameWidth) * FrameHeight) {
        target = SDL_CreateRGBSurfaceWithFormatFrom(bits.data(), FrameWidth, FrameHeight, 32, FrameWidth * 4,
                                                    SDL_PIXELFORMAT_ARGB8888);
        for (const Layer& layer : s.layers) {
            SDL_Surface*& surface = surfaces[layer.image];
            if (!surface) {
                surface = SDL_CreateRGBSurfaceWithFormatFrom(
                    layer.image->grid.elements, layer.image->width(), layer.image->height(), 32,
                    layer.image->width() * 4, SDL_PIXELFORMAT_ARGB8888);
                SDL_SetSurfaceBlendMode(surface, layer.copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            }
            places.push_back({surface, layer.x, layer.y});
        }
    }
    ~SdlScene() {
        for (auto& [image, surface] : surfaces) SDL_FreeSurface(surface);
        SDL_FreeSurface(target);
    }
    void compose() {
        for (const Place& place : places) {
            SDL_Rect where{place.x, place.y, 0, 0};
            SDL_BlitSurface(place.surface, nullptr, target, &where);
        }
    }
    struct Place {
        SDL_Surface* surface;
        int32_t x, y;
    };
    std::vector<uint32_t> bits;
    SDL_Surface* target = nullptr;
    std::map<const Image*, SDL_Surface*> surfaces;
    std::vector<Place> places;
};

void BM_SdlCompose(benchmark::State& state) {
    SdlScene sdl(screen());
    for (auto _ : state) {
        sdl.compose();
        benchmark::ClobberMemory();
    }
    frameCounters(state);
}
BENCHMARK(BM_SdlCompose);

// pixman wants premultiplied alpha; the conversion is done once, outside the timing.
struct PixmanScene {
    explicit PixmanScene(MidAnswer& s) : bits(size_t(FrameWidth) * FrameHeight) {
        target =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, FrameWidth, FrameHeight, bits.data(), FrameWidth * 4);
        for (const Layer& layer : s.layers) {
            pixman_image_t*& image = images[layer.image];
            if (!image)
                image = layer.copy ? pixman_image_create_bits(
                                         PIXMAN_a8r8g8b8, layer.image->width(), layer.image->height(),
                                         layer.image->grid.elements, layer.image->width() * 4)
                                   : premultiplied(*layer.image);
            places.push_back({image, layer.x, layer.y, layer.image->width(), layer.image->height(),
                              layer.copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER});
        }
    }
    ~PixmanScene() {
        for (auto& [source, image] : images) pixman_image_unref(image);
        pixman_image_unref(target);
    }
    pixman_image_t* premultiplied(const Image& image) {
        const int32_t count = image.grid.elementCount;
        store.emplace_back(new uint32_t[size_t(count)]);
        uint32_t* out = store.back().get();
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t p = image.grid.elements[i], a = p >> 24;
            const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                           b = (p & 0xFF) * a / 255;
            out[i] = a << 24 | r << 16 | g << 8 | b;
        }
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(), out,
                                        image.width() * 4);
    }
    void compose() {
        for (const Place& p : places)
            pixman_image_composite32(p.op, p.image, nullptr, target, 0, 0, 0, 0, p.x, p.y, p.width, p.height);
    }
    struct Place {
        pixman_image_t* image;
        int32_t x, y, width, height;
        pixman_op_t op;
    };
    std::vector<uint32_t> bits;
    pixman_image_t* target = nullptr;
    std::map<const Image*, pixman_image_t*> images;
    std::vector<std::unique_ptr<uint32_t[]>> store;
    std::vector<Place> places;
};

void BM_PixmanCompose(benchmark::State& state) {
    PixmanScene pixman(screen());
    for (auto _ : state) {
        pixman.compose();
        benchmark::ClobberMemory();
    }
    frameCounters(state);
}
BENCHMARK(BM_PixmanCompose);

// Console output as usual, plus the ratios of the render to its yardsticks.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                times[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Iteration && run.counters.count("ratio"))
                pairedRatios[name].push_back(run.counters.at("ratio"));
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : medians) times[name] = time;
        auto ratio = [&](const char* a, const char* b) {
            if (times[a] > 0 && times[b] > 0)
                std::printf("  %-24s / %-18s %6.2f\n", a, b, times[a] / times[b]);
        };
        std::printf("Ratios (goals: render / memcpy <= 2.5; render below SDL2 and pixman):\n");
        ratio("BM_GameRender", "BM_FrameMemcpy");
        ratio("BM_GamePaletteAndRender", "BM_FrameMemcpy");
        ratio("BM_SdlCompose", "BM_FrameMemcpy");
        ratio("BM_PixmanCompose", "BM_FrameMemcpy");
        ratio("BM_GameRender", "BM_SdlCompose");
        ratio("BM_GameRender", "BM_PixmanCompose");
        ratio("BM_IdleStepRender", "BM_FrameMemcpy");
        std::printf(
            "Paired in one loop (medians of the pairs' ratios; goals: whole <= 2.5, idle step <= 0.3):\n");
        for (const char* name : {"BM_PairedWholeRenderAndMemcpy", "BM_PairedIdleStepAndMemcpy"})
            if (pairedRatios.count(name))
                std::printf("  %-30s %6.3f  (range of repetitions %.3f to %.3f)\n", name,
                            median(pairedRatios[name]),
                            *std::min_element(pairedRatios[name].begin(), pairedRatios[name].end()),
                            *std::max_element(pairedRatios[name].begin(), pairedRatios[name].end()));
    }

private:
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }
    std::map<std::string, double> times;
    std::map<std::string, double> medians;
    std::map<std::string, std::vector<double>> pairedRatios;
};

bool writePpm(const std::string& path, const uint32_t* pixels) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", FrameWidth, FrameHeight);
    for (int32_t i = 0; i < FrameWidth * FrameHeight; ++i) {
        const unsigned char rgb[3] = {uint8_t(pixels[i] >> 16), uint8_t(pixels[i] >> 8), uint8_t(pixels[i])};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

void dumpFrames(const std::string& prefix) {
    MidAnswer& s = screen();
    s.scene->render();
    writePpm(prefix + "-game.ppm", s.frame->grid.elements);
    SdlScene sdl(s);
    sdl.compose();
    writePpm(prefix + "-sdl.ppm", sdl.bits.data());
    PixmanScene pixman(s);
    pixman.compose();
    writePpm(prefix + "-pixman.ppm", pixman.bits.data());
}

}  // namespace

int main(int argc, char** argv) {
    const char* dumpPrefix = "--dump-frames=";
    std::vector<char*> args;
    std::string dump;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], dumpPrefix, std::strlen(dumpPrefix)) == 0)
            dump = argv[i] + std::strlen(dumpPrefix);
        else
            args.push_back(argv[i]);
    }
    MidAnswer& s = screen();
    if (!s.ok) {
        std::fprintf(stderr, "the game did not reach the middle of an answer\n");
        return 1;
    }
    const bool layersSame = s.layersMatchTheScene();
    std::printf(
        "question screen mid-answer: %zu images drawn (%d with transparency, %d text objects); "
        "layers %s the scene's frame\n",
        s.layers.size(), s.blended, s.texts, layersSame ? "reproduce" : "DO NOT reproduce");
    int32_t blendedPixels = 0;
    const bool blendSame = s.blendedFrameMatchesTheReference(blendedPixels);
    std::printf(
        "the same with two veils of partial alpha (%d pixels blended): the render %s the "
        "reference blend of every pixel\n",
        blendedPixels, blendSame ? "matches" : "DOES NOT match");
    const bool same = layersSame && blendSame;
    if (!dump.empty()) dumpFrames(dump);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return same ? 0 : 1;
}
