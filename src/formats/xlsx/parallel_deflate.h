#pragma once
// A worksheet part deflated on every core. The sheet XML is cut into blocks of a megabyte, each
// block deflated on its own thread with the 32 KB before it as its dictionary, and the blocks
// joined into one raw deflate stream (RFC 1951): every block but the last ends with a sync flush
// (byte-aligned, not final), the last with the final block. The stream is barely larger than
// one deflate of the whole part would make, and libzip stores it as it stands.

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/byte_source.h"
#include "formats/status.h"

namespace tabulon::xlsx::writer {

struct DeflatedPart {
    uint64_t size = 0;             // bytes before deflating
    uint64_t compressed_size = 0;
    uint32_t crc = 0;              // CRC-32 of the bytes before deflating
};

// Deflates the first `size` bytes of `in` into `out` (both at their start) at zlib `level`.
// `what` names the file being written, for messages.
Status deflate_in_parallel(std::FILE* in, uint64_t size, std::FILE* out, int level,
                           const std::string& what, DeflatedPart& result);

// A libzip source of the deflated part in `file`, which it takes and closes: libzip copies the
// bytes into the archive as they are, with the part's size and CRC. Null when libzip cannot
// make a source.
zip_source_t* deflated_part_source(zip_t* zip, UniqueFile file, const DeflatedPart& part);

}  // namespace tabulon::xlsx::writer
