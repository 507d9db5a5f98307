/*
 * Assembles the archive in two parts: add appends a local header, name and data to body_ and
 * records CRC, size and offset; finish appends the central directory made from those records, then
 * the end record. It works on a copy of body_, so it can be called again or followed by more add
 * calls.
 */
#include "ZipWriter.h"

#include "ByteWriter.h"
#include "Crc32.h"

namespace {
// MS-DOS time and date of every entry: 2026-12-20 12:00:00.
constexpr uint32_t kDosTime = (12U << 11) | (0U << 5) | 0U;
// Years since 1980, month and day in one number: 46 * 512 + 12 * 32 + 20 = 23956.
constexpr uint32_t kDosDate = ((2026U - 1980U) << 9) | (12U << 5) | 20U;
constexpr uint32_t kVersionStored = 10;  // 1.0: stored entries only
}  // namespace

void ZipWriter::add(const std::string& name, const std::vector<uint8_t>& data) {
    // The offset is taken before anything is written, so it points at this entry's local header.
    Entry e{name, crc32(data.data(), data.size()), static_cast<uint32_t>(data.size()),
            static_cast<uint32_t>(body_.size())};
    ByteWriter w(body_);
    w.u32le(0x04034B50);
    w.u16le(kVersionStored);
    w.u16le(0);  // flags
    w.u16le(0);  // method: stored
    w.u16le(kDosTime);
    w.u16le(kDosDate);
    w.u32le(e.crc);
    // Stored data has equal compressed and full sizes, hence the same value twice.
    w.u32le(e.size);
    w.u32le(e.size);
    w.u16le(static_cast<uint32_t>(name.size()));
    w.u16le(0);  // extra field length
    w.text(name);
    w.bytes(data);
    entries_.push_back(e);
}

std::vector<uint8_t> ZipWriter::finish() const {
    std::vector<uint8_t> out = body_;
    ByteWriter w(out);
    const uint32_t directoryStart = static_cast<uint32_t>(out.size());
    for (const Entry& e : entries_) {
        w.u32le(0x02014B50);
        w.u16le(kVersionStored);  // made by: MS-DOS, 1.0
        w.u16le(kVersionStored);
        w.u16le(0);
        w.u16le(0);
        w.u16le(kDosTime);
        w.u16le(kDosDate);
        w.u32le(e.crc);
        w.u32le(e.size);
        w.u32le(e.size);
        w.u16le(static_cast<uint32_t>(e.name.size()));
        w.u16le(0);  // extra
        w.u16le(0);  // comment
        w.u16le(0);  // disk
        w.u16le(0);  // internal attributes
        w.u32le(0);  // external attributes
        w.u32le(e.offset);
        w.text(e.name);
    }
    const uint32_t directorySize = static_cast<uint32_t>(out.size()) - directoryStart;
    w.u32le(0x06054B50);
    w.u16le(0);
    w.u16le(0);
    w.u16le(static_cast<uint32_t>(entries_.size()));
    w.u16le(static_cast<uint32_t>(entries_.size()));
    w.u32le(directorySize);
    w.u32le(directoryStart);
    w.u16le(0);  // no archive comment
    return out;
}
