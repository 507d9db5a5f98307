#pragma once
#include <cstdint>

class Image;

// An owned, ordered list of Image frames with a selected frame, loaded from an
// animation file (".ani", with an optional "_a.ani" mask file). Owns its frames and
// deletes them in clear and on destruction.
class Animation {
public:
    Animation() = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    virtual ~Animation();

    // Replaces the frames with those of the named file, converted through `palette`
    // (256 entries), by default the frame palette current now. False (old frames kept)
    // only when the file cannot be opened.
    bool load(const char* name, const uint32_t* palette = nullptr);
    void clear();
    // Takes ownership, builds the run table (the masks on their first use), adds it last
    // and selects it.
    void append(Image* image);
    // Adds a transparent frame of that size last, selects and returns it; no masks
    // or run table are built.
    Image* appendBlank(int32_t width, int32_t height);
    int32_t count() const { return frameCount; }
    // Index taken mod 65536; one not below the frame count becomes 0. Does nothing
    // while there are no frames.
    void select(int32_t index);
    // The frame select would choose; `current` is kept, `currentIndex` takes the index.
    Image* frameAt(int32_t index);
    // Draws the selected frame's top-left corner at (x, y) of the frame image.
    void draw(int32_t x, int32_t y) const;
    void drawFrame(int32_t x, int32_t y, int32_t index);

    // Goes up whenever frames are added or the list is cleared: with the frames' own
    // revisions it tells whether the pictures may have changed.
    uint32_t frameListChanges() const { return listChanges; }

    Image* current = nullptr;
    int32_t currentIndex = 0;
    int32_t frameCount = 0;
    Image** frames = nullptr;

private:
    // Adds the frame last and selects it; deletes it when the array cannot grow.
    bool addFrame(Image* image);

    int32_t capacity = 0;
    uint32_t listChanges = 0;
};
