#include "RiffPaletteWriter.h"

#include "ByteWriter.h"

#include <string>

std::vector<uint8_t> RiffPaletteWriter::write(const std::array<Rgb, kDeclaredEntries>& entries) {
    constexpr uint32_t kDataChunkSize = 4 + 4 * kDeclaredEntries;
    constexpr size_t kHeadersSize = 12 + 8;
    constexpr uint32_t kListSize = kPaletteFileSize - kHeadersSize - kDataChunkSize - 8;
    constexpr uint32_t kCommentSize = kListSize - 4 - 8;
    std::vector<uint8_t> out;
    // Reserving the whole file up front also spares gcc 12 a false overflow warning
    // about the first insert into the empty vector in optimised builds.
    out.reserve(kPaletteFileSize);
    ByteWriter w(out);
    w.text("RIFF");
    w.u32le(static_cast<uint32_t>(kPaletteFileSize - 8));
    w.text("PAL ");
    w.text("data");
    w.u32le(kDataChunkSize);
    w.u16le(0x0300);
    w.u16le(kDeclaredEntries);
    for (const Rgb& c : entries) {
        w.u8(c.r);
        w.u8(c.g);
        w.u8(c.b);
        w.u8(0);
    }
    w.text("LIST");
    w.u32le(kListSize);
    w.text("INFO");
    w.text("ICMT");
    w.u32le(kCommentSize);
    std::string comment = "Fraga Pellvik palette";
    comment.resize(kCommentSize, '\0');
    w.text(comment);
    return out;
}
