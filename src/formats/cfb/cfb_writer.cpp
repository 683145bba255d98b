/*
 * Writes a compound file holding a single stream too large for the mini stream. The file is laid
 * out as the header, the stream from sector 0, one directory sector, the FAT sectors, then any
 * DIFAT sectors. plan_layout sizes the FAT and DIFAT for a given stream size, and the sector
 * builders turn that Layout into bytes. write_single_stream_file emits the parts in file order and
 * takes the stream's own bytes from a callback.
 */
#include "formats/cfb/cfb_writer.h"

namespace tabulon::cfb {

namespace {

constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kEntriesPerSector = kSectorSize / 4;

void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put64(std::string& s, size_t at, uint64_t v) {
    put32(s, at, static_cast<uint32_t>(v));
    put32(s, at + 4, static_cast<uint32_t>(v >> 32));
}

uint32_t difat_needed(uint32_t fat) {
    // The header lists the first 109 FAT sectors, and each DIFAT sector lists 127 more, its last
    // slot linking to the next. So 110 FAT sectors need one DIFAT sector and 237 need two.
    return fat <= kHeaderDifatEntries ? 0 : (fat - kHeaderDifatEntries + 126) / 127;
}

// One 128-byte directory entry ([MS-CFB] 2.6.1).
std::string entry(const std::u16string& name, uint8_t type, uint32_t child, uint32_t start,
                  uint64_t size) {
    std::string e(128, '\0');
    // Names are stored as UTF-16 little-endian units. At most 31 units are kept, so the 64-byte
    // field always has room for its zero terminator.
    for (size_t i = 0; i < name.size() && i < 31; ++i) put16(e, 2 * i, name[i]);
    put16(e, 64, name.empty() ? 0 : static_cast<uint16_t>(2 * (name.size() + 1)));
    e[66] = static_cast<char>(type);
    e[67] = type ? 1 : 0;  // black
    put32(e, 68, kNoStream);
    put32(e, 72, kNoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put64(e, 120, size);
    return e;
}

}  // namespace

Layout plan_layout(uint64_t stream_size) {
    Layout l;
    l.stream_size = stream_size;
    l.stream_sectors = static_cast<uint32_t>((stream_size + kSectorSize - 1) / kSectorSize);
    uint32_t fat = 1;
    // The FAT needs an entry for every sector after the header: the stream's, the directory's, its
    // own and the DIFAT's. The last two grow with the FAT, hence the loop. A 4,096-byte stream
    // needs 8 + 1 + 1 entries, which one FAT sector covers.
    while (uint64_t(fat) * kEntriesPerSector <
           uint64_t(l.stream_sectors) + 1 + fat + difat_needed(fat))
        ++fat;
    l.fat_sectors = fat;
    l.difat_sectors = difat_needed(fat);
    return l;
}

std::string header_sector(const Layout& l) {
    std::string h(kSectorSize, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i) h[i] = static_cast<char>(signature[i]);
    put16(h, 24, 0x003E);  // minor version
    put16(h, 26, 0x0003);  // major version 3
    put16(h, 28, 0xFFFE);  // little-endian
    put16(h, 30, 9);       // 512-byte sectors
    put16(h, 32, 6);       // 64-byte mini sectors
    put32(h, 44, l.fat_sectors);
    put32(h, 48, l.directory_sector());
    put32(h, 56, static_cast<uint32_t>(kMiniStreamCutoff));
    put32(h, 60, kEndOfChain);  // no mini FAT
    put32(h, 68, l.difat_sectors ? l.first_difat_sector() : kEndOfChain);
    put32(h, 72, l.difat_sectors);
    for (uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        put32(h, 76 + 4 * i, i < l.fat_sectors ? l.first_fat_sector() + i : kFreeSector);
    return h;
}

std::string directory_sector(const std::u16string& stream_name, uint64_t stream_size) {
    // The root's child 1 points at the stream's entry. The root starts at end of chain because no
    // mini stream is used, and two empty entries fill the rest of the sector.
    return entry(u"Root Entry", 5, 1, kEndOfChain, 0) + entry(stream_name, 2, kNoStream, 0, stream_size) +
           entry(u"", 0, kNoStream, 0, 0) + entry(u"", 0, kNoStream, 0, 0);
}

std::string fat_sectors(const Layout& l) {
    std::string f(size_t(l.fat_sectors) * kSectorSize, '\xFF');
    for (uint32_t i = 0; i < l.stream_sectors; ++i)
        put32(f, 4 * i, i + 1 == l.stream_sectors ? kEndOfChain : i + 1);
    put32(f, 4 * l.directory_sector(), kEndOfChain);
    for (uint32_t i = 0; i < l.fat_sectors; ++i) put32(f, 4 * (l.first_fat_sector() + i), kFatSector);
    for (uint32_t i = 0; i < l.difat_sectors; ++i)
        put32(f, 4 * (l.first_difat_sector() + i), kDifatSector);
    return f;
}

std::string difat_sectors(const Layout& l) {
    std::string d(size_t(l.difat_sectors) * kSectorSize, '\xFF');
    uint32_t fat = kHeaderDifatEntries;
    for (uint32_t s = 0; s < l.difat_sectors; ++s) {
        size_t base = size_t(s) * kSectorSize;
        for (uint32_t i = 0; i < 127 && fat < l.fat_sectors; ++i, ++fat)
            put32(d, base + 4 * i, l.first_fat_sector() + fat);
        // The last 4 bytes of each DIFAT sector link to the next DIFAT sector or end the chain.
        put32(d, base + 4 * 127, s + 1 == l.difat_sectors ? kEndOfChain : l.first_difat_sector() + s + 1);
    }
    return d;
}

Status write_single_stream_file(std::FILE* out, const std::u16string& stream_name,
                                uint64_t stream_size,
                                const std::function<bool(std::FILE*)>& write_stream) {
    if (stream_size < kMiniStreamCutoff)
        return Status::invalid_argument("a stream below 4,096 bytes needs the mini stream");
    Layout l = plan_layout(stream_size);
    auto put = [&](const std::string& bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    };
    // A 5,000-byte stream takes 10 sectors, so 120 zero bytes fill the rest of its last sector.
    std::string padding(size_t(l.stream_sectors) * kSectorSize - stream_size, '\0');
    // The && chain stops at the first failed write; a callback that returns false counts as a
    // failure.
    bool ok = put(header_sector(l)) && write_stream(out) && put(padding) &&
              put(directory_sector(stream_name, stream_size)) && put(fat_sectors(l)) &&
              put(difat_sectors(l));
    return ok ? Status::ok() : Status::io_error("cannot write the compound file");
}

}  // namespace tabulon::cfb
