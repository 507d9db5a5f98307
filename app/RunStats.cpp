/*
 * Appends timing lines to a file named by the environment. The constructor opens it, each pass is
 * counted by record, which decides what is due, and line writes and flushes. An open file is the
 * switch for all of this: record and line use it unchecked, so their callers test it first.
 */
#include "app/RunStats.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
// Only a regular file, or none yet: opening a FIFO or a device for writing can wait for
// a reader for ever, before the window has shown.
bool mayOpen(const char* path) {
    std::error_code ignored;
    const std::filesystem::file_type type = std::filesystem::status(path, ignored).type();
    return type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found;
}
}  // namespace

RunStats::RunStats() {
    const char* path = std::getenv(Variable);
    if (!path || !*path || !mayOpen(path)) return;
    file = std::fopen(path, "a");
    std::error_code ignored;
    // The path may have come to name something else since the first check, so it is checked again
    // once open.
    if (file && !std::filesystem::is_regular_file(path, ignored)) {
        std::fclose(file);
        file = nullptr;
    }
}

RunStats::~RunStats() {
    if (file) std::fclose(file);
}

void RunStats::record(uint32_t stepCount, bool answerShown) {
    ++passes;
    if (passes == 1) {
        line("present", stepCount);
        lastLineStep = stepCount;
    }
    if (answerShown && !answerWasShown) {
        ++answers;
        line("answer", stepCount);
    }
    answerWasShown = answerShown;
    if (stepCount - lastLineStep >= StepsPerLine) {
        // Rounding down stops a late pass from shifting the rhythm: a line written at step 53
        // stores 50, so the next is due at 75.
        lastLineStep = stepCount - stepCount % StepsPerLine;
        line("steps", stepCount);
    }
}

void RunStats::atShutDown(uint32_t stepCount) {
    if (file) line("exit", stepCount);
}

void RunStats::line(const char* event, uint32_t stepCount) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::fprintf(file, "%s %lld %lu %llu %lu\n", event, static_cast<long long>(ns),
                 static_cast<unsigned long>(stepCount), static_cast<unsigned long long>(passes),
                 static_cast<unsigned long>(answers));
    // Flushed per line, so a reader sees it at once and an abrupt end does not lose it.
    std::fflush(file);
}

RunStats& runStats() {
    static RunStats stats;
    return stats;
}
