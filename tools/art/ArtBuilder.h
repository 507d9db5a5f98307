#pragma once
#include <string>

// Builds the game's data files from the sources in the assets folder: the animations,
// the two palettes, the four sounds, the archive that holds them, and the program icons.
class ArtBuilder {
public:
    ArtBuilder(std::string assetsDir, std::string outDir)
        : assets_(std::move(assetsDir)), out_(std::move(outDir)) {}
    // Also writes preview sheets of the quantised frames into this folder.
    void setPreviewDir(std::string dir) { preview_ = std::move(dir); }
    // False with a message on the first failure.
    bool build(std::string* error);

private:
    std::string assets_;
    std::string out_;
    std::string preview_;
};
