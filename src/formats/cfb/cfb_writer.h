#pragma once
// Compound files ([MS-CFB] version 3, 512-byte sectors) holding a single stream, as an Excel 97-2003
// workbook needs for its Workbook stream. Layout of the file written:
//
//   header (512 bytes, [MS-CFB] 2.2) with the first 109 DIFAT entries
//   sectors 0 .. S-1         the stream, contiguous
//   sector  S                the directory: Root Entry, the stream, two unused entries (2.6)
//   sectors S+1 .. S+F       the FAT (2.3): the stream's chain, the directory, FATSECT, DIFSECT
//   sectors S+F+1 ..         DIFAT sectors (2.5) when the FAT has more than 109 sectors
//
// The stream must be at least 4,096 bytes (the mini stream cutoff): smaller streams belong in the
// mini stream, which this writer does not make; callers pad. Read by FreeXL in xls_reader.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "formats/status.h"

namespace tabulon::cfb {

constexpr uint32_t kSectorSize = 512;
constexpr uint64_t kMiniStreamCutoff = 4096;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

struct Layout {
    uint64_t stream_size = 0;
    uint32_t stream_sectors = 0;
    uint32_t fat_sectors = 0;
    uint32_t difat_sectors = 0;
    uint32_t directory_sector() const { return stream_sectors; }
    uint32_t first_fat_sector() const { return stream_sectors + 1; }
    uint32_t first_difat_sector() const { return first_fat_sector() + fat_sectors; }
    uint32_t total_sectors() const { return first_difat_sector() + difat_sectors; }
};

Layout plan_layout(uint64_t stream_size);
std::string header_sector(const Layout& layout);
std::string directory_sector(const std::u16string& stream_name, uint64_t stream_size);
std::string fat_sectors(const Layout& layout);
std::string difat_sectors(const Layout& layout);

// Writes the whole compound file to `out`; `write_stream` must write exactly `stream_size` bytes.
Status write_single_stream_file(std::FILE* out, const std::u16string& stream_name,
                                uint64_t stream_size,
                                const std::function<bool(std::FILE*)>& write_stream);

}  // namespace tabulon::cfb
