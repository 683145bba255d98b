#pragma once
// Little-endian writers into page buffers and byte strings, shared by the Jet 4 writer files.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace tabulon::mdb {

inline constexpr int kPageSize = 4096;
using Page = std::array<unsigned char, kPageSize>;

inline void put_u16(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void put_u32(unsigned char* p, uint32_t v) {
    put_u16(p, v & 0xFFFF);
    put_u16(p + 2, v >> 16);
}
inline void append_u8(std::string& s, uint32_t v) { s += char(uint8_t(v)); }
inline void append_u16(std::string& s, uint32_t v) {
    s += char(uint8_t(v));
    s += char(uint8_t(v >> 8));
}
inline void append_u32(std::string& s, uint32_t v) {
    append_u16(s, v & 0xFFFF);
    append_u16(s, v >> 16);
}
inline void append_f64(std::string& s, double v) {
    char b[8];
    std::memcpy(b, &v, 8);
    s.append(b, 8);
}
// A page/row pointer as Jet stores it: the row byte, then the page number in three bytes.
inline uint32_t page_row(uint32_t page, uint32_t row) { return (page << 8) | row; }

}  // namespace tabulon::mdb
