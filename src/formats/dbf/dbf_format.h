#pragma once
// dBASE table layout (dBASE III PLUS "Table file structure", dBASE IV and FoxPro extensions),
// shared by dbf_reader.cpp and dbf_writer.cpp. All numbers are little-endian.
//
//   offset  size  header
//   0       1     version: 0x03 dBASE III/IV without memo, 0x83 III with .dbt, 0x8B IV with
//                 .dbt, 0x30/0x31/0x32 Visual FoxPro, 0xF5 FoxPro with .fpt
//   1       3     date of last update, YY (since 1900) MM DD
//   4       4     record count
//   8       2     header size (bytes before the first record)
//   10      2     record size (1 deletion flag byte + the fields)
//   29      1     language driver (code page; 0x7A = 936)
//   32      32*n  field descriptors, then 0x0D (Visual FoxPro adds 263 bytes after it)
//
//   field descriptor: 0 name (11 bytes, NUL-padded), 11 type, 16 length, 17 decimal count,
//   18 (Visual FoxPro) flags: 0x01 system column
//
// Records follow the header: ' ' (live) or '*' (deleted), then the fields as fixed-width
// text: C left-aligned and space-padded, N/F right-aligned, L one of TtYyFfNn?, D YYYYMMDD,
// M the memo's block number in the memo file (10 digits; FoxPro: 4-byte integer).
// FoxPro binary fields: I int32, B double, Y int64 currency (x10000), T int32 Julian day
// + int32 milliseconds. The file ends with 0x1A.
//
// Memo files: dBASE III .dbt: 512-byte blocks, block 0 holds the next free block number; a memo
// is text ended by 0x1A (the writer adds 0x1A 0x1A). dBASE IV .dbt: block size at offset 20 of
// block 0; a memo block starts FF FF 08 00 and a length that counts these 8 bytes. FoxPro .fpt
// (big-endian): block size at offset 6; a memo block starts with type and length, 4 bytes each.

#include <cstdint>

namespace tabulon::dbf {

inline constexpr int kHeaderSize = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr uint8_t kFieldEnd = 0x0D;
inline constexpr uint8_t kFileEnd = 0x1A;
inline constexpr uint8_t kVersionIII = 0x03;
inline constexpr uint8_t kVersionIIIMemo = 0x83;
inline constexpr int kDbtBlock = 512;
inline constexpr int kMaxFields = 255;
inline constexpr int kMaxCharWidth = 254;
inline constexpr int kMaxNumericWidth = 19;
inline constexpr int kMaxDecimals = 15;

inline uint16_t get16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t get32_be(const unsigned char* p) {
    return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

}  // namespace tabulon::dbf
