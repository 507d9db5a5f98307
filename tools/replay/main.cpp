// pellvik-replay: runs the game on the scripted platform (virtual clock, scripted keys
// and mouse) from a script of timed inputs and writes the frames it asks for as PNG.
//
//   pellvik-replay <script.txt> [--out <dir>] [--seed <n>]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/replay/Replay.h"

int main(int argc, char** argv) {
    std::string scriptPath;
    std::string outDir = ".";
    std::optional<unsigned> seed;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (scriptPath.empty()) {
            scriptPath = arg;
        } else {
            scriptPath.clear();
            break;
        }
    }
    if (scriptPath.empty()) {
        std::fprintf(stderr, "usage: %s <script.txt> [--out <dir>] [--seed <n>]\n", argv[0]);
        return 2;
    }
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", scriptPath.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const ReplayScript script = parseReplayScript(text.str());
    if (!script.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), script.error.c_str());
        return 1;
    }
    std::string error;
    if (!runReplay(script, outDir, seed, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
