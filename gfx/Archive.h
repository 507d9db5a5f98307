#pragma once
#include <cstdint>
#include "gfx/DataFile.h"

// The data archive: a ZIP file of stored entries, read only through its local file
// headers. One process-wide instance (archive()) holds the game's pictures and
// palettes; it counts as mounted while it holds bytes, and while mounted it is the
// finder every DataFile::open asks. The bytes are never copied or freed: they are
// resource memory, or the caller's for mountBytes.
class Archive : public DataFile, public DataFinder {
public:
    static constexpr int GameArchiveId = 272;
    static constexpr uint32_t LocalHeaderSignature = 0x04034B50;

    Archive() = default;
    ~Archive() override { unmount(); }

    // Releases the archive and mounts the data resource `resourceId` of the built-in
    // resources (DataFile::resources()). False when the resource does not exist (the
    // archive stays unmounted).
    bool mount(int resourceId);
    // Mounts bytes the caller keeps alive until unmount (tests, fuzzing).
    bool mountBytes(const uint8_t* bytes, int32_t count);
    void unmount();
    bool isMounted() const { return dataSize != 0; }
    // Looks `name` up (exact, case-sensitive); on success `target` holds its own copy
    // of the entry's bytes, rewound. False for a missing name and for every entry at or
    // after one that is compressed, has differing sizes or runs past the archive's end.
    bool find(const char* name, DataFile& target) override;
};

// The process-wide archive, built on first use and destroyed at exit.
Archive& archive();
