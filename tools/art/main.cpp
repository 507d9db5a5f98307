// pellvik-art: builds the game's animations, palettes, data archive and icons from the
// editable sources in assets/.
//
//   pellvik-art <assets folder> <output folder> [--preview <folder>]
#include "ArtBuilder.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--preview") == 0)) {
        std::fprintf(stderr, "usage: %s <assets folder> <output folder> [--preview <folder>]\n", argv[0]);
        return 2;
    }
    ArtBuilder builder(argv[1], argv[2]);
    if (argc == 5) {
        builder.setPreviewDir(argv[4]);
    }
    std::string error;
    if (!builder.build(&error)) {
        std::fprintf(stderr, "pellvik-art: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
