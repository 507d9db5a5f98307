#pragma once
#include <cstdint>

class DataFile;
class Resources;

// A place that holds named data files and answers for every name while it is installed
// (the mounted archive installs itself).
class DataFinder {
public:
    // False when the name is not there; `target` is then unchanged.
    virtual bool find(const char* name, DataFile& target) = 0;

protected:
    ~DataFinder() = default;
};

// A named data file held in memory and read through a cursor. While a finder is
// installed (the archive is mounted) every name is looked up there only; otherwise as a
// data resource of the program, then as a file relative to the current directory.
// Loaders keep one as a local object for the duration of one load. Readers never read
// past the end: missing bytes count as 0 and set atEnd.
class DataFile {
public:
    static constexpr uint32_t RiffTag = 0x52494646;    // "RIFF"
    static constexpr uint32_t RiffError = 0x45525221;  // "ERR!"
    static constexpr uint32_t EndOfData = 0x454F4421;  // "EOD!"

    DataFile() = default;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    virtual ~DataFile();

    // The program's built-in data resources, handed over by the caller that owns the
    // process-wide objects (the SystemContext) or by a test; null: files only. Not owned.
    static void setResources(Resources* resources);
    static Resources* resources();
    // The finder that answers for every name; null when none (the archive's business).
    static void setFinder(DataFinder* finder);
    static DataFinder* finder();
    // True when the program has a built-in data resource of that name.
    static bool isBuiltIn(const char* name);

    // Replaces the content with the named file and rewinds. False when it is found
    // nowhere or cannot be read.
    bool open(const char* name);
    // Uses bytes that outlive this object, without copying (like resource memory).
    void useBytes(const uint8_t* bytes, int32_t count);
    // Takes an owned copy of the bytes. False when the copy cannot be allocated.
    bool copyBytes(const uint8_t* bytes, int32_t count);
    void release();
    void rewind();
    int32_t size() const { return dataSize; }
    // The byte at the cursor, or null without data. At most size() - position bytes
    // may be used from it.
    const uint8_t* cursor() const;
    int32_t remaining() const;

    uint8_t readU8();
    uint16_t readU16BE();
    uint16_t readU16LE();
    uint32_t readU32BE();
    uint32_t readU32LE();
    // Moves the cursor by `count` bytes (which may pass the end; reads there give 0).
    void skip(int32_t count);
    // Compares the NUL-terminated text at the cursor with `text`, NUL included; moves
    // past it only when equal.
    bool matchString(const char* text);
    // Returns the form type, or RiffError when the tag is not "RIFF" (12 bytes are
    // read either way).
    uint32_t readRiffHeader();
    // Steps to the next chunk; returns its id, or EndOfData once atEnd is set.
    uint32_t nextChunk();

    bool atEnd = true;
    bool ownsData = false;
    int32_t position = 0;
    int32_t dataSize = 0;
    const uint8_t* data = nullptr;
    int32_t riffSize = 0;
    int32_t riffForm = 0;
    int32_t chunkId = 0;
    int32_t chunkSize = 0;
    int32_t chunkStart = 0;
};
