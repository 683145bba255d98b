/*
 * Checks how the compound-file writer plans sectors for a stream size and what bytes it lays into
 * them. plan_layout turns a byte count into a Layout whose counts drive header_sector, fat_sectors
 * and difat_sectors, while directory_sector takes a name and size directly. The tests read the
 * results back as little-endian 32-bit words through u32. One test pins the leading bytes of each
 * sector for a 4096-byte stream. Another makes the FAT too large for the header to list, so the
 * DIFAT chain is exercised.
 */
#include <gtest/gtest.h>

#include "formats/cfb/cfb_writer.h"
#include "formats/support/expect_bytes.h"

namespace tabulon::cfb {
namespace {

// Assembles the four bytes at `at` lowest first, so bytes 01 00 00 00 give 1; the caller must
// ensure at + 3 is inside the string.
uint32_t u32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

// Stream sectors are the size rounded up to whole 512-byte sectors, so 512 * 13952 - 1 still needs
// 13952. A FAT sector holds 128 four-byte entries, and the FAT must also cover itself: 127 stream
// sectors plus the directory plus one FAT sector make 129, so a second FAT sector is needed. With
// 13952 stream sectors, 109 FAT sectors (13952 entries) cannot also cover the directory and FAT,
// so 110 are needed and one DIFAT sector holds the entry the header cannot.
TEST(CfbLayout, FatAndDifatSectorsCoverEverySector) {
    struct Case { uint64_t size; uint32_t stream, fat, difat; };
    const Case cases[] = {
        {4096, 8, 1, 0},
        {512 * 126, 126, 1, 0},      // 126 + directory + FAT = 128 entries: one FAT sector
        {512 * 127, 127, 2, 0},
        {512 * 13952, 13952, 110, 1},  // more than 109 FAT sectors: one DIFAT sector
        {512 * 13952 - 1, 13952, 110, 1},
    };
    for (const Case& c : cases) {
        Layout l = plan_layout(c.size);
        EXPECT_EQ(l.stream_sectors, c.stream) << c.size;
        EXPECT_EQ(l.fat_sectors, c.fat) << c.size;
        EXPECT_EQ(l.difat_sectors, c.difat) << c.size;
        // Whatever the counts, every sector must have a FAT entry, which is what this bound
        // expresses.
        EXPECT_LE(l.total_sectors(), l.fat_sectors * 128u);
    }
}

TEST(CfbSectors, HeaderDirectoryAndFatBytes) {
    Layout l = plan_layout(4096);
    std::string h = header_sector(l);
    ASSERT_EQ(h.size(), 512u);
    // The expected bytes for the start of the header are fixed exactly, so any change to the
    // header layout shows here.
    EXPECT_BYTES("D0 CF 11 E0 A1 B1 1A E1 00000000000000000000000000000000 3E 00 03 00 FE FF 09 00"
                 "06 00 000000000000 00000000 01000000 08000000 00000000 00100000 FEFFFFFF 00000000"
                 "FEFFFFFF 00000000 09000000 FFFFFFFF",
                 h.substr(0, 84));

    // Directory entries are 128 bytes each, so the root sits at offset 0, the named stream at 128
    // and an unused entry at 256.
    std::string d = directory_sector(u"Workbook", 5000);
    ASSERT_EQ(d.size(), 512u);
    EXPECT_BYTES("52 00 6F 00 6F 00 74 00 20 00 45 00 6E 00 74 00 72 00 79 00", d.substr(0, 20));
    EXPECT_BYTES("16 00 05 01 FFFFFFFF FFFFFFFF 01000000", d.substr(64, 16));
    EXPECT_BYTES("FEFFFFFF 00000000 00000000", d.substr(116, 12));
    EXPECT_BYTES("57 00 6F 00 72 00 6B 00 62 00 6F 00 6F 00 6B 00 00 00", d.substr(128, 18));
    EXPECT_BYTES("12 00 02 01 FFFFFFFF FFFFFFFF FFFFFFFF", d.substr(128 + 64, 16));
    // The stream size 5000 appears as the little-endian bytes 88 13 00 00.
    EXPECT_BYTES("00000000 88130000 00000000", d.substr(128 + 116, 12));
    EXPECT_BYTES("00 00 00 00 FFFFFFFF FFFFFFFF FFFFFFFF", d.substr(256 + 64, 16));

    std::string f = fat_sectors(l);
    ASSERT_EQ(f.size(), 512u);
    // For a 4096-byte stream the first seven entries each point to the following sector, linking
    // the eight stream sectors into one chain before the entries for the directory and FAT
    // sectors.
    EXPECT_BYTES("01000000 02000000 03000000 04000000 05000000 06000000 07000000 FEFFFFFF"
                 "FEFFFFFF FDFFFFFF FFFFFFFF",
                 f.substr(0, 44));
}

TEST(CfbSectors, DifatChainsTheFatSectorsBeyondTheHeader) {
    // 30000 stream sectors need more FAT sectors than the header's 109 slots plus one DIFAT
    // sector's 127 slots, so two DIFAT sectors are required.
    Layout l = plan_layout(uint64_t(512) * 30000);  // about 236 FAT sectors
    ASSERT_GT(l.fat_sectors, 109u + 127u);
    ASSERT_EQ(l.difat_sectors, 2u);
    std::string h = header_sector(l), d = difat_sectors(l), f = fat_sectors(l);
    EXPECT_EQ(u32(h, 68), l.first_difat_sector());
    EXPECT_EQ(u32(h, 72), 2u);
    // The header lists FAT sector numbers from offset 76; slot 108 is its last, and the FAT
    // sectors are numbered consecutively from first_fat_sector.
    EXPECT_EQ(u32(h, 76 + 4 * 108), l.first_fat_sector() + 108);
    EXPECT_EQ(u32(d, 0), l.first_fat_sector() + 109);
    // Slot 127 of each DIFAT sector holds the number of the next DIFAT sector rather than a FAT
    // sector.
    EXPECT_EQ(u32(d, 4 * 127), l.first_difat_sector() + 1);    // next DIFAT sector
    EXPECT_EQ(u32(d, 512), l.first_fat_sector() + 109 + 127);
    EXPECT_EQ(u32(d, 512 + 4 * 127), kEndOfChain);
    uint32_t last = l.first_fat_sector() + l.fat_sectors - 1;
    // The second DIFAT sector starts at FAT sector index 236 (109 + 127), so the last FAT sector
    // sits at slot (index − 236) in it.
    EXPECT_EQ(u32(d, 512 + 4 * (last - l.first_fat_sector() - 236)), last);
    // The FAT marks its own sectors and the DIFAT sectors with special values, not chain links.
    EXPECT_EQ(u32(f, 4 * l.first_difat_sector()), kDifatSector);
    EXPECT_EQ(u32(f, 4 * last), kFatSector);
    EXPECT_EQ(u32(f, 4 * (l.stream_sectors - 1)), kEndOfChain);
}

}  // namespace
}  // namespace tabulon::cfb
