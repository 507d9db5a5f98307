/*
 * Turns two successive lists of object traces into a few rectangles to redraw. compare records the
 * current traces and matches them with those in drawn; areas that differ go to scratch, and
 * mergeInto reduces them to separate rectangles inside the frame. finish then makes the current
 * records the next baseline and notes the frame's state, so it must follow the drawing that
 * compare's answer led to.
 */
#include "engine/ChangeTracker.h"

#include <cstddef>
#include <cstring>

#include "engine/DisplayObject.h"
#include "engine/ObjectList.h"
#include "gfx/FrameImage.h"

namespace {
// Past this share of the frame (in quarters) one whole redraw is cheaper than many
// clipped ones.
constexpr int64_t WholeFrameQuarters = 3;
}  // namespace

ChangeTracker::Changes ChangeTracker::compare(ObjectList& drawOrder, const FrameImage& frame) {
    traced.clear();
    tracedBytes.clear();
    bool unknown = false;
    for (DisplayObject* object = drawOrder.first(); object; object = drawOrder.next()) {
        if (object->dead) continue;
        const DrawTrace trace = object->trace();
        Record record;
        record.object = object;
        record.kind = trace.kind;
        if (trace.kind == DrawTrace::Kind::Known) {
            record.area = trace.area;
            record.cover = trace.cover;
            record.coverX = trace.coverX;
            record.coverY = trace.coverY;
            std::memcpy(record.state, trace.state, sizeof record.state);
            // The spans go into the pool back to back from here. An offset stays right when the
            // vector grows, where a pointer would not.
            record.byteStart = tracedBytes.size();
            for (int32_t span = 0; span < DrawTrace::ByteSpans; ++span) {
                if (!trace.bytes[span] || trace.byteCount[span] <= 0) continue;
                record.byteCount[span] = size_t(trace.byteCount[span]);
                tracedBytes.insert(tracedBytes.end(), trace.bytes[span],
                                   trace.bytes[span] + trace.byteCount[span]);
            }
        }
        unknown = unknown || trace.kind == DrawTrace::Kind::Unknown;
        traced.push_back(record);
    }

    Changes changes;
    // An object that was Unknown last time has no area on record, so its old pixels can't be
    // bounded even if it is gone now.
    for (const Record& before : drawn) unknown = unknown || before.kind == DrawTrace::Kind::Unknown;
    if (unknown || frameMovedOn(frame)) {
        changes.whole = true;
        return changes;
    }

    scratch.clear();
    size_t hint = 0;
    size_t latestUnchanged = 0;
    bool anyUnchanged = false;
    for (const Record& now : traced) {
        // Mostly the same objects in the same order: look on from the last match first.
        size_t found = drawn.size();
        // The search wraps round once: with five old records and hint 3 it tries 3, 4, 0, 1, 2. An
        // empty list skips the body, so the modulo never divides by zero.
        for (size_t k = 0; k < drawn.size() && found == drawn.size(); ++k) {
            const size_t j = (hint + k) % drawn.size();
            // The matched flag pairs an object listed twice with two separate old records. The
            // stored address is only compared, never followed, as the object may have been deleted
            // since.
            if (!drawn[j].matched && drawn[j].object == now.object) found = j;
        }
        if (found == drawn.size()) {
            addArea(scratch, now.area);
            continue;
        }
        Record& before = drawn[found];
        before.matched = true;
        hint = found + 1;
        if (!sameDrawing(before, now)) {
            addArea(scratch, before.area);
            addArea(scratch, now.area);
        } else if (anyUnchanged && found < latestUnchanged) {
            // Drawn before an object it used to be drawn after: where the two meet the
            // order decides, and that lies inside this object's area.
            addArea(scratch, now.area);
        } else {
            // With old order A, B, C and new order C, A, B, all unchanged, C sets this to 2; A at
            // 0 and B at 1 lie below it, so both their areas are redrawn.
            latestUnchanged = found;
            anyUnchanged = true;
        }
    }
    for (Record& before : drawn) {
        // An old record without a partner belongs to an object now gone or dead, so what it
        // covered must be repainted.
        if (!before.matched) addArea(scratch, before.area);
        before.matched = false;
    }
    if (!mergeInto(scratch, changes, PixelRect{0, 0, frame.width(), frame.height()})) changes.whole = true;
    return changes;
}

void ChangeTracker::finish(const FrameImage& frame) {
    // After the swap the traced accessors would read the older list, so the caller must be done
    // with them by now.
    drawn.swap(traced);
    drawnBytes.swap(tracedBytes);
    for (Record& record : drawn) record.matched = false;
    haveFrame = true;
    framePixels = frame.grid.elements;
    frameWidth = frame.width();
    frameHeight = frame.height();
    frameRevision = frame.revision();
    framePalette = frame.paletteSerial();
}

bool ChangeTracker::frameMovedOn(const FrameImage& frame) const {
    return !haveFrame || framePixels != frame.grid.elements || frameWidth != frame.width() ||
           frameHeight != frame.height() || frameRevision != frame.revision() ||
           framePalette != frame.paletteSerial();
}

bool ChangeTracker::sameDrawing(const Record& before, const Record& now) const {
    if (before.kind != now.kind) return false;
    if (now.kind != DrawTrace::Kind::Known) return now.kind == DrawTrace::Kind::Nothing;
    if (!(before.area == now.area) || std::memcmp(before.state, now.state, sizeof now.state) != 0)
        return false;
    size_t total = 0;
    for (int32_t span = 0; span < DrawTrace::ByteSpans; ++span) {
        if (before.byteCount[span] != now.byteCount[span]) return false;
        total += now.byteCount[span];
    }
    // Equal counts per span mean the pooled bytes line up, so one comparison covers all spans.
    return total == 0 ||
           std::memcmp(drawnBytes.data() + before.byteStart, tracedBytes.data() + now.byteStart, total) == 0;
}

void ChangeTracker::addArea(std::vector<PixelRect>& areas, const PixelRect& area) {
    if (!area.empty()) areas.push_back(area);
}

// Clips the areas to the frame, joins overlapping ones (a pixel must be redrawn once,
// or a blend would be applied twice) and then the pair that grows least until at most
// MaxAreas are left. False when they cover so much that the whole frame is cheaper.
bool ChangeTracker::mergeInto(std::vector<PixelRect>& areas, Changes& changes, const PixelRect& whole) {
    size_t kept = 0;
    for (const PixelRect& area : areas) {
        const PixelRect inside = area.intersection(whole);
        if (!inside.empty()) areas[kept++] = inside;
    }
    areas.resize(kept);
    for (;;) {
        bool joined = false;
        for (size_t a = 0; a < areas.size() && !joined; ++a)
            for (size_t b = a + 1; b < areas.size() && !joined; ++b)
                if (areas[a].overlaps(areas[b])) {
                    areas[a] = areas[a].unite(areas[b]);
                    areas.erase(areas.begin() + std::ptrdiff_t(b));
                    joined = true;
                }
        // The united rectangle may now overlap one already passed, so the scan starts over until
        // no pair overlaps.
        if (joined) continue;
        if (areas.size() <= size_t(MaxAreas)) break;
        size_t bestA = 0, bestB = 1;
        int64_t bestGrowth = INT64_MAX;
        for (size_t a = 0; a < areas.size(); ++a)
            for (size_t b = a + 1; b < areas.size(); ++b) {
                const int64_t growth = areas[a].unite(areas[b]).area() - areas[a].area() - areas[b].area();
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestA = a;
                    bestB = b;
                }
            }
        areas[bestA] = areas[bestA].unite(areas[bestB]);
        areas.erase(areas.begin() + std::ptrdiff_t(bestB));
    }
    int64_t covered = 0;
    for (const PixelRect& area : areas) covered += area.area();
    // In a 640 by 480 frame (307200 pixels) the limit is 230400: exactly that many still gives
    // areas, one more gives the whole frame.
    if (covered * 4 > whole.area() * WholeFrameQuarters) return false;
    changes.count = int32_t(areas.size());
    for (size_t i = 0; i < areas.size(); ++i) changes.areas[i] = areas[i];
    return true;
}
