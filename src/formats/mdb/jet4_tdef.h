#pragma once
// Table definitions (TDEF pages, type 0x02) and the row layout they imply, after the Jet 4 page
// notes §2.2 and §2.6. Read back by libmdb's mdb_read_table (mdb_reader.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "formats/mdb/jet4_bytes.h"

namespace tabulon::mdb {

enum JetType : uint8_t {
    kJetBool = 0x01, kJetByte = 0x02, kJetInt = 0x03, kJetLong = 0x04, kJetMoney = 0x05,
    kJetSingle = 0x06, kJetDouble = 0x07, kJetDate = 0x08, kJetBinary = 0x09, kJetText = 0x0A,
    kJetOle = 0x0B, kJetMemo = 0x0C, kJetGuid = 0x0F, kJetNumeric = 0x10,
};

struct ColumnDef {
    std::string name;  // UTF-8
    uint8_t type = kJetText;
    uint16_t number = 0;        // position in the row, 0-based
    uint16_t var_index = 0;     // variable columns only
    uint16_t number_again = 0;  // user tables repeat the number; Jet's system tables hold 0
    uint8_t misc[4] = {0x09, 0x04, 0, 0};  // text: sort LCID; decimal: precision, scale
    uint8_t flags = 0x02;       // 0x01 fixed length, 0x02 updatable, 0x04 autonumber
    uint8_t ext_flags = 0;      // 0x01 Unicode compression
    uint16_t fixed_offset = 0;
    uint16_t length = 0;
    bool fixed() const { return flags & 0x01; }
};

struct RealIndexDef {
    std::vector<uint16_t> columns;  // column numbers, ascending
    uint32_t unique_count = 0;
    uint32_t map = 0;   // page/row pointer of the index's usage map
    uint32_t root = 0;  // root (leaf) page
    uint8_t flags = 0;
};

struct LogicalIndexDef {
    std::string name;
    uint32_t number = 0;
    uint32_t real_number = 0;
    uint8_t type = 0;  // 1 primary key
};

struct LongValueMaps {
    uint16_t column = 0;
    uint32_t owned = 0;  // page/row pointers of the column's usage maps
    uint32_t free = 0;
};

struct TableDef {
    uint8_t kind = 0x4E;  // 0x4E user, 0x53 system
    uint32_t rows = 0;
    uint32_t autonumber = 0;
    uint32_t owned_map = 0;
    uint32_t free_map = 0;
    std::vector<ColumnDef> columns;  // in the order of their blocks
    std::vector<RealIndexDef> real_indexes;
    std::vector<LogicalIndexDef> logical_indexes;  // in the order of their blocks
    std::vector<LongValueMaps> long_values;
};

// The definition's bytes as one stream (header of the first page included, continuation page
// headers not), then split over pages first_page, first_page + 1, ...
std::string tdef_stream(const TableDef& def);
std::vector<Page> tdef_pages(const TableDef& def, uint32_t first_page);
uint32_t tdef_page_count(const TableDef& def);

// One field of a row being built: absent (NULL, or No for Yes/No) or its stored bytes.
struct RowField {
    bool present = false;
    std::string bytes;
};

// Builds rows for a table of these columns (any order; placed by number, fixed offset and
// variable index).
class RowEncoder {
public:
    explicit RowEncoder(const std::vector<ColumnDef>& columns);
    size_t fixed_size() const { return fixed_size_; }
    // fields are indexed by column number. The row's size is known before it is written.
    size_t row_size(const std::vector<RowField>& fields) const;
    void encode(const std::vector<RowField>& fields, unsigned char* out) const;
    std::string encode(const std::vector<RowField>& fields) const;

private:
    struct Slot {
        bool fixed;
        bool boolean;
        uint16_t offset_or_index;
        uint16_t length;
    };
    std::vector<Slot> slots_;      // by column number
    std::vector<int> var_columns_;  // column numbers by variable index
    size_t fixed_size_ = 0;
};

}  // namespace tabulon::mdb
