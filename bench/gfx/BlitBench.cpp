// The three blit paths on sprites shaped like the game's art, next to SDL2's and
// pixman's alpha blits of the same pixels and a memcpy floor. Benchmarks are
// interleaved at random and repeated; at the end the medians are set side by side as
// the ratios the blitter is held to.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include "gfx/Image.h"

namespace {

constexpr int32_t FrameWidth = 400, FrameHeight = 320;
// The glyph size sets the text layout in glyphJob: 48 glyphs of 8 pixels with a margin of 4 end at
// x = 388, inside the 400 of the frame.
constexpr int32_t GlyphCount = 120, GlyphWidth = 8, GlyphHeight = 14;

// A sprite of soft blobs: the smooth field of a few random discs, cut so that about
// 40 % of the pixels are clear, 10 % blend (the rims) and 50 % opaque.
std::unique_ptr<Image> blobSprite(int32_t w, int32_t h, uint32_t seed, double clearShare, double blendShare) {
    // A fixed seed gives the same sprite each time within one build, so repetitions and all the
    // blitters meet the same pixels.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    struct Disc {
        float x, y, r;
    };
    std::vector<Disc> discs;
    // Radii run from 0.15 to 0.40 of the shorter side, so 16.5 to 44 pixels for a 120 x 110
    // sprite. The braces fix the order in which x, y and r draw from the generator.
    for (int i = 0; i < 6; ++i)
        discs.push_back({unit(random) * float(w), unit(random) * float(h),
                         (0.15f + 0.25f * unit(random)) * float(std::min(w, h))});
    std::vector<float> field(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            float v = 0;
            for (const Disc& d : discs) {
                const float dx = float(x) - d.x, dy = float(y) - d.y;
                // The 1 added to the squared distance keeps the divisor above zero at a disc's
                // centre, where the term peaks at r * r.
                v += d.r * d.r / (dx * dx + dy * dy + 1.0f);
            }
            field[size_t(y) * size_t(w) + size_t(x)] = v;
        }
    // The cuts are read from a sorted copy, as the field itself must keep its pixel order for the
    // second pass.
    std::vector<float> sorted = field;
    std::sort(sorted.begin(), sorted.end());
    // Cutting at ranks rather than at fixed values gives the asked shares whatever the discs look
    // like. For 120 x 110 = 13200 pixels and shares 0.40 and 0.10 the ranks are 5280 and 6600. The
    // two shares must add up to less than 1, or the second index passes the end.
    const float clearBelow = sorted[size_t(double(sorted.size()) * clearShare)];
    const float opaqueFrom = sorted[size_t(double(sorted.size()) * (clearShare + blendShare))];
    auto image = std::make_unique<Image>(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float v = field[size_t(y) * size_t(w) + size_t(x)];
            // Opaque unless the field falls below a cut. The rim's ramp starts at 1 and stays
            // under 255, so a blend pixel never turns clear or opaque. With both shares 0 the cuts
            // are both the minimum, no pixel lies below either, and the ramp's division by their
            // difference is never reached.
            uint32_t alpha = 255;
            if (v < clearBelow)
                alpha = 0;
            else if (v < opaqueFrom)
                alpha = 1 + uint32_t(253.0f * (v - clearBelow) / (opaqueFrom - clearBelow));
            *image->pixelAt(x, y) = alpha << 24 | (random() & 0xFFFFFF);
        }
    image->updateTransparency();
    // describeJobs reads runCount from these images; the benchmarks of our own blitter work on
    // copies and build their tables there.
    image->buildRunTable();
    return image;
}

// Image::blit takes no such argument: ours turns the value into properties of the source images.
enum class Path { PlainCopy, PerPixel, Runs };

// One drawing job: a set of images and where each goes in the frame.
struct Job {
    // Images and places run in parallel: images[i] goes to places[i]. The images own the pixels
    // that the SDL surfaces point into, so a job has to outlive them.
    std::vector<std::unique_ptr<Image>> images;
    std::vector<std::pair<int32_t, int32_t>> places;
    // Source pixels summed over all images, clear ones included. The throughput of each benchmark
    // and the shares in describeJobs are both taken over this count.
    int64_t pixels = 0;
};

Job spriteJob(int32_t w, int32_t h, uint32_t seed) {
    Job job;
    job.images.push_back(blobSprite(w, h, seed, 0.40, 0.10));
    // Centred, so nothing is clipped: 120 x 110 lands at (140, 105), and 195 x 139 at (102, 90)
    // after the halves are dropped.
    job.places.push_back({(FrameWidth - w) / 2, (FrameHeight - h) / 2});
    job.pixels = int64_t(w) * h;
    return job;
}

// A line of text: glyph strokes are thinner than sprites, with fewer rims.
Job glyphJob() {
    Job job;
    for (int32_t i = 0; i < GlyphCount; ++i) {
        // Each glyph has its own seed, so the line is 120 different shapes and not one repeated.
        job.images.push_back(blobSprite(GlyphWidth, GlyphHeight, 100 + uint32_t(i), 0.55, 0.05));
        // Glyph 50 is column 2 of row 1, at x = 2 * 8 + 4 = 20 and y = 20 + 16 = 36. The 120
        // glyphs fill two rows and half of a third.
        job.places.push_back({(i % 48) * GlyphWidth + 4, 20 + (i / 48) * (GlyphHeight + 2)});
        // 112 pixels a glyph make 13440 in all, close to the 13200 of the small sprite, so the two
        // jobs differ mainly in the number of blits.
        job.pixels += GlyphWidth * GlyphHeight;
    }
    return job;
}

Job& job(const std::string& name) {
    // All jobs are made together on the first call and then shared by reference, so the benchmarks
    // must leave the images unchanged. An unknown name throws from at().
    static std::map<std::string, Job> jobs = [] {
        std::map<std::string, Job> made;
        made.emplace("sprite120x110", spriteJob(120, 110, 1));
        made.emplace("sprite195x139", spriteJob(195, 139, 2));
        made.emplace("glyphs8x14", glyphJob());
        Job full;
        // Shares of zero make every pixel opaque.
        full.images.push_back(blobSprite(FrameWidth, FrameHeight, 3, 0.0, 0.0));
        full.places.push_back({0, 0});
        full.pixels = int64_t(FrameWidth) * FrameHeight;
        made.emplace("frame400x320", std::move(full));
        return made;
    }();
    return jobs.at(name);
}

// What the benchmark draws: the pixel classes and the runs per row of each job.
void describeJobs() {
    for (const char* name : {"sprite120x110", "sprite195x139", "glyphs8x14"}) {
        const Job& work = job(name);
        // counts is indexed by what classifyPixel returns, with RunClear, RunOpaque and RunBlend
        // as its slots. The percentages are integer divisions that round down, so a line may add
        // up to a little less than 100.
        int64_t counts[3] = {}, runs = 0, rows = 0;
        for (const auto& image : work.images) {
            for (int32_t y = 0; y < image->height(); ++y)
                for (int32_t x = 0; x < image->width(); ++x) ++counts[image->classifyPixel(x, y)];
            runs += image->runCount;
            rows += image->height();
        }
        std::printf("%-14s %3lld %% clear, %3lld %% opaque, %3lld %% blend, %.1f runs per row\n", name,
                    (long long)(100 * counts[RunClear] / work.pixels),
                    (long long)(100 * counts[RunOpaque] / work.pixels),
                    (long long)(100 * counts[RunBlend] / work.pixels), double(runs) / double(rows));
    }
}

std::unique_ptr<Image> opaqueBackground() {
    auto frame = std::make_unique<Image>(FrameWidth, FrameHeight);
    // The product wraps at 32 bits and the shift leaves 24, so the scattered colour cannot touch
    // the alpha of 255. Pixel 1 gives 0x9E3779B1 >> 8 = 0x9E3779, stored as 0xFF9E3779.
    for (int32_t i = 0; i < frame->grid.elementCount; ++i)
        frame->grid.elements[i] = 0xFF000000u | (uint32_t(i) * 2654435761u >> 8);
    return frame;
}

void ours(benchmark::State& state, std::string name, Path path) {
    Job& work = job(name);
    // The path is chosen by the source: no transparency for the copy, no run table for
    // the per-pixel path.
    std::vector<std::unique_ptr<Image>> sources;
    for (const auto& image : work.images) {
        // The job's images are shared with the other benchmarks, so the flag and the run table are
        // set on private copies.
        auto copy = std::make_unique<Image>(image->width(), image->height());
        std::memcpy(copy->grid.elements, image->grid.elements, size_t(image->grid.byteCount));
        // Set by hand: the pixels keep their alpha on every path, and the plain copy differs only
        // in this flag.
        copy->hasTransparency = path != Path::PlainCopy;
        if (path == Path::Runs) copy->buildRunTable();
        sources.push_back(std::move(copy));
    }
    // The frame is made outside the timing and not restored between iterations, so later passes
    // blend over the result of earlier ones.
    auto frame = opaqueBackground();
    for (auto _ : state) {
        for (size_t i = 0; i < sources.size(); ++i)
            frame->blit(*sources[i], work.places[i].first, work.places[i].second);
        // Makes the compiler treat the frame as read here, so that it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    // Items are pixels. RatioReporter depends on this: it turns items_per_second into time per
    // pixel, which makes jobs of different sizes comparable.
    state.SetItemsProcessed(state.iterations() * work.pixels);
}

void sdl(benchmark::State& state, std::string name) {
    Job& work = job(name);
    std::vector<SDL_Surface*> sources;
    for (const auto& image : work.images) {
        // The surface points at the job's pixels without copying them, and freeing it later leaves
        // them alone.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(image->grid.elements, image->width(), image->height(), 32,
                                               image->width() * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
        sources.push_back(surface);
    }
    auto frame = opaqueBackground();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(frame->grid.elements, FrameWidth, FrameHeight,
                                                             32, FrameWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : state) {
        for (size_t i = 0; i < sources.size(); ++i) {
            // Built anew for each blit because SDL writes the clipped rectangle back into it; the
            // zero width and height are ignored on input.
            SDL_Rect place{work.places[i].first, work.places[i].second, 0, 0};
            SDL_BlitSurface(sources[i], nullptr, target, &place);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * work.pixels);
    for (SDL_Surface* surface : sources) SDL_FreeSurface(surface);
    SDL_FreeSurface(target);
}

void pixman(benchmark::State& state, std::string name) {
    Job& work = job(name);
    // pixman composites premultiplied pixels.
    std::vector<std::vector<uint32_t>> premultiplied;
    std::vector<pixman_image_t*> sources;
    for (const auto& image : work.images) {
        std::vector<uint32_t> bits(size_t(image->grid.elementCount));
        for (size_t i = 0; i < bits.size(); ++i) {
            const uint32_t p = image->grid.elements[i], a = p >> 24;
            // Integer division rounds down: a channel of 200 at alpha 128 becomes 25600 / 255 =
            // 100. No channel can exceed its alpha, as premultiplied pixels require.
            const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                           b = (p & 0xFF) * a / 255;
            bits[i] = a << 24 | r << 16 | g << 8 | b;
        }
        // pixman keeps a pointer to these pixels. Moving a vector keeps its heap block, so the
        // pointers stay good when the outer vector grows.
        premultiplied.push_back(std::move(bits));
        sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, image->width(), image->height(),
                                                   premultiplied.back().data(), image->width() * 4));
    }
    // The same background serves here without conversion, since premultiplying an opaque pixel
    // changes nothing.
    auto frame = opaqueBackground();
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, FrameWidth, FrameHeight,
                                                      frame->grid.elements, FrameWidth * 4);
    for (auto _ : state) {
        for (size_t i = 0; i < sources.size(); ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, sources[i], nullptr, target, 0, 0, 0, 0,
                                     work.places[i].first, work.places[i].second, work.images[i]->width(),
                                     work.images[i]->height());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * work.pixels);
    for (pixman_image_t* image : sources) pixman_image_unref(image);
    pixman_image_unref(target);
}

void copyFloor(benchmark::State& state, int64_t pixels) {
    // Both blocks are filled before the loop, so their pages are already in place when the timing
    // starts. Unlike a blit into the frame, this is one unbroken copy with no step between rows.
    std::vector<uint32_t> from(size_t(pixels), 0xFF123456u);
    std::vector<uint32_t> to(size_t(pixels), 0u);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size_t(pixels) * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}

// The floor for a job drawn by rows: a memcpy of every row of every image to its place
// in the frame, which is what the plain copy does with no tests at all.
void rowCopyFloor(benchmark::State& state, std::string name) {
    Job& work = job(name);
    auto frame = opaqueBackground();
    for (auto _ : state) {
        for (size_t i = 0; i < work.images.size(); ++i) {
            const Image& image = *work.images[i];
            // Nothing is clipped, so each image must lie wholly inside the frame, as the places of
            // the jobs ensure.
            for (int32_t y = 0; y < image.height(); ++y)
                std::memcpy(frame->pixelAt(work.places[i].first, work.places[i].second + y),
                            image.pixelAt(0, y), size_t(image.width()) * sizeof(uint32_t));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * work.pixels);
}

// Collects the median time per pixel of every benchmark, then prints the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Medians exist only when a benchmark is repeated; single runs and the other
            // aggregates are passed over.
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end())
                nsPerPixel[run.run_name.function_name] = 1e9 / items->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMedian ns per pixel, and ratios (ours / other; below 1 means ours is faster)\n");
        for (const char* name : {"sprite120x110", "sprite195x139", "glyphs8x14"}) {
            const double sdlTime = at("sdl/" + std::string(name)),
                         pixmanTime = at("pixman/" + std::string(name));
            std::printf("%-14s  SDL2 %.3f  pixman %.3f\n", name, sdlTime, pixmanTime);
            for (const char* path : {"copy", "perpixel", "runs"}) {
                // With 0.5 ns for ours and 2.0 for SDL2 the line shows 0.25 and "4.0x slower": the
                // same ratio both ways round.
                const double mine = at(std::string("ours_") + path + "/" + name);
                std::printf("    %-9s %.3f   vs SDL2 %.2f (SDL2 %.1fx slower)   vs pixman %.2f\n", path, mine,
                            mine / sdlTime, sdlTime / mine, mine / pixmanTime);
            }
        }
        const double copyFrame = at("ours_copy/frame400x320"), memcpyFrame = at("memcpy/frame400x320");
        std::printf("plain copy of a 400x320 frame vs memcpy of it: %.2f\n", copyFrame / memcpyFrame);
        for (const char* name : {"sprite120x110", "glyphs8x14"})
            std::printf("%-14s memcpy row by row %.3f ns per pixel; plain copy / that %.2f\n", name,
                        at(std::string("memcpy_rows/") + name),
                        at(std::string("ours_copy/") + name) / at(std::string("memcpy_rows/") + name));
        // The sprite's rows are spread over the wider frame, while the memcpy moves its 52800
        // bytes as one block.
        const double copySprite = at("ours_copy/sprite120x110"), memcpySprite = at("memcpy/sprite120x110");
        std::printf("plain copy of the 120x110 sprite vs memcpy of its bytes: %.2f\n",
                    copySprite / memcpySprite);
        // Shows what starting a blit costs: 120 small calls against one, for nearly the same
        // number of pixels.
        for (const char* path : {"perpixel", "runs"})
            std::printf("%-9s glyphs per pixel vs 120x110 sprite per pixel: %.2f\n", path,
                        at(std::string("ours_") + path + "/glyphs8x14") /
                            at(std::string("ours_") + path + "/sprite120x110"));
    }

private:
    double at(const std::string& name) const {
        // A benchmark left out by a filter has no entry and counts as 0.0; a ratio over it prints
        // as inf or nan.
        const auto found = nsPerPixel.find(name);
        return found == nsPerPixel.end() ? 0.0 : found->second;
    }
    std::map<std::string, double> nsPerPixel;
};

}  // namespace

int main(int argc, char** argv) {
    for (const char* name : {"sprite120x110", "sprite195x139", "glyphs8x14", "frame400x320"}) {
        const std::string n = name;
        benchmark::RegisterBenchmark(("ours_copy/" + n).c_str(), ours, n, Path::PlainCopy);
        // The full frame is wholly opaque and is compared only with memcpy, so it needs no
        // blending benchmarks.
        if (n == "frame400x320") continue;
        benchmark::RegisterBenchmark(("ours_perpixel/" + n).c_str(), ours, n, Path::PerPixel);
        benchmark::RegisterBenchmark(("ours_runs/" + n).c_str(), ours, n, Path::Runs);
        benchmark::RegisterBenchmark(("sdl/" + n).c_str(), sdl, n);
        benchmark::RegisterBenchmark(("pixman/" + n).c_str(), pixman, n);
    }
    // The sizes repeat those of the jobs of the same name, and must follow them if those change.
    benchmark::RegisterBenchmark("memcpy/frame400x320", copyFloor, int64_t(FrameWidth) * FrameHeight);
    benchmark::RegisterBenchmark("memcpy/sprite120x110", copyFloor, int64_t(120) * 110);
    benchmark::RegisterBenchmark("memcpy_rows/sprite120x110", rowCopyFloor, std::string("sprite120x110"));
    benchmark::RegisterBenchmark("memcpy_rows/glyphs8x14", rowCopyFloor, std::string("glyphs8x14"));

    // Interleaved and repeated by default, so that drift of the machine hits all alike.
    std::vector<char*> args(argv, argv + argc);
    // Named strings, because Initialize takes pointers to writable characters that must still be
    // alive when it reads them.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=9";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::string minTime = "--benchmark_min_time=0.05";
    // Placed after the program name but before the user's own arguments: a later flag overrides an
    // earlier one, so these remain defaults.
    args.insert(args.begin() + 1, {interleave.data(), repetitions.data(), aggregates.data(), minTime.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    // The first call of job(), so all sprites are made before any benchmark starts.
    describeJobs();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
