// Page 0 of a Jet database: decoding and checks (docs/formats/jet4.md §1.2–1.3). The writer's
// side is header_page in jet4_catalog.cpp.
#include "formats/mdb/jet_header.h"

#include <cstring>

namespace tabulon::mdb {
namespace {

// Passed with length 4, so the terminating zero of the literal is not part of the key.
constexpr char kBlockKey[] = "\xC7\xDA\x39\x6B";

// Little-endian reads assembled byte by byte, so they do not depend on the host's byte order.
uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const unsigned char* p) { return uint32_t(u16(p)) | (uint32_t(u16(p + 2)) << 16); }

// The decoded page holds 20 (Jet 3) or 40 (Jet 4) password bytes at 0x42. In Jet 4 they are
// compared against the truncated creation date's four bytes, repeated; Jet 3 compares them against
// zeros. Any byte that differs counts as a password.
bool password_present(const unsigned char* page, int version, double creation_date) {
    const int size = version == 0 ? 20 : 40;
    unsigned char mask[4] = {0, 0, 0, 0};
    // A date outside int32's range (or NaN) in a damaged header gives no mask: converting it
    // would be undefined, and no real file holds one.
    if (version != 0 && creation_date > -2147483649.0 && creation_date < 2147483648.0) {
        // Example: 46023.75 becomes 46023, and its bytes are copied in host order. The bounds
        // admit every value whose truncation fits int32, down to -2147483648.9.
        const auto date = int32_t(creation_date);  // truncated toward zero
        std::memcpy(mask, &date, 4);
    }
    for (int i = 0; i < size; ++i)
        if ((page[0x42 + i] ^ mask[i % 4]) != 0) return true;
    return false;
}

}  // namespace

// This is plain RC4: key scheduling over a 256-entry state, then one keystream byte XORed into
// each data byte. key must not be empty, because its bytes are indexed modulo its size.
void rc4_apply(std::string_view key, unsigned char* data, size_t size) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 255;
        std::swap(s[i], s[j]);
    }
    for (size_t n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 255];
    }
}

// The whole file is in memory, so its length serves as the file size.
Status check_jet_file(std::string_view bytes, const std::string& label, JetHeader& out) {
    return check_jet_head(bytes, bytes.size(), label, out);
}

Status check_jet_head(std::string_view bytes, uint64_t file_size, const std::string& label,
                      JetHeader& out) {
    // The 2048 bytes guarantee the 256 bytes copied below exist before the version, and so the
    // page size, is known.
    if (bytes.size() < 2048)
        return Status::corrupt(label + " is too short to be an Access database", 0);
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    if (raw[0] != 0 || std::memcmp(raw + 4, "Standard ", 9) != 0)
        return Status::corrupt(label + " is not an Access database (no Jet signature)", 0);
    out.version = raw[0x14];
    if (out.version > 6)
        return Status::unsupported(label + " has an unknown Jet version " +
                                   std::to_string(out.version));
    out.page_size = out.version == 0 ? 2048 : 4096;

    // Decodes a copy of the first 256 bytes, which contain the whole scrambled block (it ends at
    // 0x98 at most). The input itself is left untouched.
    unsigned char page[256];
    std::memcpy(page, raw, sizeof page);
    rc4_apply(std::string_view(kBlockKey, 4), page + kRc4BlockOffset, out.version == 0 ? 126 : 128);
    out.code_page = u16(page + 0x3C);
    out.database_key = u32(page + 0x3E);
    out.sort_order = out.version == 0 ? u16(page + 0x3A) : u16(page + 0x6E);
    // Jet 3 stores no date, so for version 0 out.creation_date keeps whatever the caller left
    // there.
    if (out.version != 0) std::memcpy(&out.creation_date, page + 0x72, 8);
    out.has_password = password_present(page, out.version, out.creation_date);

    // The header fields in out are already filled when this fails. bytes must also hold three
    // pages for the page-2 test below.
    if (file_size % uint64_t(out.page_size) != 0 || file_size < uint64_t(out.page_size) * 3 ||
        bytes.size() < size_t(out.page_size) * 3)
        return Status::corrupt(label + " is damaged: its size " + std::to_string(file_size) +
                                   " is not a whole number of database pages",
                               int64_t(file_size));
    out.page_count = int64_t(file_size / uint64_t(out.page_size));
    // Encryption and passwords are refused only after the size checks pass, so a damaged file
    // reports damage first.
    if (out.database_key != 0)
        return Status::unsupported(label + " is encrypted (encoded database pages)");
    if (out.has_password)
        return Status::unsupported(label + " is protected by a database password");
    // Page 2 must open with the bytes 0x02 0x01, as the pages from tdef_pages do.
    const size_t catalog = size_t(2) * out.page_size;
    if (raw[catalog] != 0x02 || raw[catalog + 1] != 0x01)
        return Status::corrupt(label + " is damaged: page 2 holds no system catalog",
                               int64_t(catalog));
    return Status::ok();
}

}  // namespace tabulon::mdb
