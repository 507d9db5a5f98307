// The cost of the pictures the game decodes before its first frame: every animation of
// the start-up, loaded from the built-in archive as the game loads it, and the parts of
// one load (decoding the frames, their run tables, their collision masks), over the
// same frames.
#include <benchmark/benchmark.h>

#include "gfx/Animation.h"
#include "gfx/Archive.h"
#include "gfx/Image.h"
#include "gfx/Palette.h"
#include "tools/replay/ScriptedSession.h"

namespace {

constexpr const char* StartUpAnimations[] = {"kelvlogo.ani", "monster.ani", "ok.ani", "mynt.ani",
                                             "yes.ani",      "no.ani",      "stdfont.ani"};

// The scripted platform with the game's own assets, the frame palette as at start-up.
struct Assets {
    Assets() : session(1) {
        session.startUp();
        archive().mount(Archive::GameArchiveId);
        Palette palette;
        palette.load("palette.pal");
        palette.applyToFrame();
    }
    ScriptedSession session;
};

Assets& assets() {
    static Assets instance;
    return instance;
}

void BM_LoadStartUpAnimations(benchmark::State& state) {
    assets();
    for (auto _ : state) {
        for (const char* name : StartUpAnimations) {
            Animation animation;
            animation.load(name);
            benchmark::DoNotOptimize(animation.frames);
        }
    }
}
BENCHMARK(BM_LoadStartUpAnimations)->Unit(benchmark::kMillisecond);

// The coin's 25 frames, loaded once; each part is timed over all of them.
Animation& coin() {
    assets();
    static Animation instance;
    if (instance.count() == 0) instance.load("mynt.ani");
    return instance;
}

void BM_CoinRunTables(benchmark::State& state) {
    Animation& frames = coin();
    for (auto _ : state)
        for (int32_t i = 0; i < frames.count(); ++i) frames.frames[i]->buildRunTable();
}
BENCHMARK(BM_CoinRunTables)->Unit(benchmark::kMicrosecond);

void BM_CoinMasks(benchmark::State& state) {
    Animation& frames = coin();
    for (auto _ : state)
        for (int32_t i = 0; i < frames.count(); ++i) frames.frames[i]->buildMasks();
}
BENCHMARK(BM_CoinMasks)->Unit(benchmark::kMicrosecond);

void BM_CoinDecode(benchmark::State& state) {
    assets();
    for (auto _ : state) {
        DataFile file;
        DataFile maskFile;
        file.open("mynt.ani");
        const bool masked = maskFile.open("mynt_a.ani");
        const int32_t count = file.readU16BE();
        if (masked) maskFile.readU16BE();
        Image image;
        for (int32_t i = 0; i < count; ++i) {
            if (masked)
                image.loadFrameWithMask(file, maskFile);
            else
                image.loadFrame(file);
        }
        benchmark::DoNotOptimize(image.grid.elements);
    }
}
BENCHMARK(BM_CoinDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
