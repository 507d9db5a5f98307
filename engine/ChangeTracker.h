#pragma once
#include <cstdint>
#include <vector>

#include "engine/DrawTrace.h"
#include "gfx/PixelRect.h"

class DisplayObject;
class FrameImage;
class Image;
class ObjectList;

// Remembers what one scene drew into the frame image at its last render, and finds
// the areas in which the next render would differ: objects that moved, changed
// picture or text, were shown, hidden, added, removed or changed places in the
// drawing order. The whole frame counts as changed when the scene has not drawn it
// yet, when something else drew into it since (another scene), when its size, pixel
// block or palette changed, or when an object cannot trace its drawing.
//
// A render redraws exactly those areas (every object that meets one, clipped to it)
// over the frame it left last time; outside them the pixels are already right.
class ChangeTracker {
public:
    static constexpr int32_t MaxAreas = 4;

    struct Changes {
        bool whole = false;
        PixelRect areas[MaxAreas];
        int32_t count = 0;
    };

    // Traces every object of `drawOrder` that is not dead and compares the traces with
    // the last render's. Call finish after drawing.
    Changes compare(ObjectList& drawOrder, const FrameImage& frame);
    // The objects of the last compare, in drawing order, with their areas.
    int32_t tracedCount() const { return int32_t(traced.size()); }
    DisplayObject* tracedObject(int32_t i) const { return traced[size_t(i)].object; }
    const PixelRect& tracedArea(int32_t i) const { return traced[size_t(i)].area; }
    // What the object's draw covers whatever lies below (DrawTrace::cover), or null.
    const Image* tracedCover(int32_t i, int32_t& x, int32_t& y) const {
        const Record& record = traced[size_t(i)];
        x = record.coverX;
        y = record.coverY;
        return record.cover;
    }
    // The frame as this render left it: anything else drawing into it afterwards makes
    // the next compare answer the whole frame.
    void finish(const FrameImage& frame);
    // The next compare answers the whole frame.
    void forget() { haveFrame = false; }

private:
    struct Record {
        DisplayObject* object = nullptr;
        DrawTrace::Kind kind = DrawTrace::Kind::Nothing;
        PixelRect area;
        uint64_t state[DrawTrace::StateWords] = {};
        size_t byteStart = 0;  // in the owning list's byte pool
        size_t byteCount[DrawTrace::ByteSpans] = {};
        const Image* cover = nullptr;
        int32_t coverX = 0;
        int32_t coverY = 0;
        bool matched = false;
    };

    bool sameDrawing(const Record& before, const Record& now) const;
    bool frameMovedOn(const FrameImage& frame) const;
    static void addArea(std::vector<PixelRect>& areas, const PixelRect& area);
    static bool mergeInto(std::vector<PixelRect>& areas, Changes& changes, const PixelRect& whole);

    std::vector<Record> drawn;  // at the last render
    std::vector<uint8_t> drawnBytes;
    std::vector<Record> traced;  // at this render
    std::vector<uint8_t> tracedBytes;
    std::vector<PixelRect> scratch;

    bool haveFrame = false;
    const void* framePixels = nullptr;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    uint32_t frameRevision = 0;
    uint64_t framePalette = 0;
};
