// The Jet 4 system catalog (docs/formats/jet4.md §1.2, §3); the pages are laid out as in the
// Jet-made blank: 2..5 TDEFs, 6 their usage maps, 7..13 index leaves, 14 MSysObjects rows, 15
// MSysACEs rows. The reader side is libmdb (mdb_reader.cpp).
#include "formats/mdb/jet4_catalog.h"

#include <algorithm>

#include "formats/mdb/jet4_index_key.h"
#include "formats/mdb/jet4_pages.h"
#include "formats/mdb/jet4_tdef.h"
#include "formats/mdb/jet_header.h"
#include "formats/mdb/jet_text.h"

namespace tabulon::mdb {
namespace {

// Page 6 holds every usage map of the catalog tables as one row each; map_row(n) points at row n,
// and usage_map_page adds the rows in that same order, so the two must stay aligned.
constexpr uint32_t kMapPage = 6;
// All MSysObjects rows share data page 14 and all MSysACEs rows page 15.
constexpr uint32_t kObjectsData = 14, kAcesData = 15;
// Ids of the Tables and Databases containers, used both as those rows' own Id and as the ParentId
// of their children.
constexpr uint32_t kTablesContainer = 0x0F000001, kDatabasesContainer = 0x0F000002;
constexpr uint32_t kSystemFlags = 0x80000000;

// Owner of the system objects and of MSysDb in the Jet-made blank.
const std::string kSystemOwner = "\x65\x89";
const std::string kDatabaseOwner = "\x64\x8B";
// The SIDs holding ACEs in the Jet-made blank.
const std::string kSidAdmins = "\x64\x8B", kSidUsers = "\x65\x8E", kSidAdmin = "\x65\x8B";
constexpr uint32_t kNewTableAcm = 1048575;  // full rights, as Jackcess writes for a new table

// The fourth argument is a byte offset in the fixed part for fixed-length types, and the index
// among variable columns for text, memo, OLE and binary. A nonzero flags replaces the default,
// which differs for fixed and variable columns; the length follows the type, e.g. 4 for kJetLong,
// 510 for kJetText, 0 for memo and OLE.
ColumnDef col(const char* name, uint8_t type, uint16_t number, uint16_t fixed_offset_or_var,
              uint8_t flags = 0) {
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.number = number;
    const bool is_fixed = type != kJetText && type != kJetMemo && type != kJetOle &&
                          type != kJetBinary;
    c.flags = flags ? flags : (is_fixed ? 0x13 : 0x12);
    if (is_fixed) c.fixed_offset = fixed_offset_or_var;
    else c.var_index = fixed_offset_or_var;
    switch (type) {
    case kJetBool: case kJetByte: c.length = 1; break;
    case kJetInt: c.length = 2; break;
    case kJetLong: c.length = 4; break;
    case kJetDate: c.length = 8; break;
    case kJetText: case kJetBinary: c.length = 510; break;
    default: c.length = 0;
    }
    return c;
}

uint32_t map_row(uint32_t row) { return page_row(kMapPage, row); }

// Column blocks and logical indexes in name order, as Jet stores them.
TableDef objects_def(uint32_t rows) {
    TableDef d;
    d.kind = 0x53;
    // The MSysObjects row count: eight system rows, nine with a user table.
    d.rows = rows;
    d.owned_map = map_row(0);
    d.free_map = map_row(1);
    // The third argument is the column number and matches the field index object_row sets: Id 0,
    // ParentId 1, Name 2, Type 3, DateCreate 4, DateUpdate 5, Owner 6, Flags 7. Fixed offsets
    // follow the lengths: Id 0 and ParentId 4 (4 bytes each), Type 8 (2), DateCreate 10 and
    // DateUpdate 18 (8 each), Flags 26.
    d.columns = {
        col("Connect", kJetMemo, 9, 3),        col("Database", kJetMemo, 8, 2),
        col("DateCreate", kJetDate, 4, 10),    col("DateUpdate", kJetDate, 5, 18),
        col("Flags", kJetLong, 7, 26),         col("ForeignName", kJetText, 10, 4),
        col("Id", kJetLong, 0, 0),             col("Lv", kJetOle, 13, 7),
        col("LvExtra", kJetOle, 16, 10),       col("LvModule", kJetOle, 15, 9),
        col("LvProp", kJetOle, 14, 8),         col("Name", kJetText, 2, 0),
        col("Owner", kJetBinary, 6, 1, 0x32),  col("ParentId", kJetLong, 1, 4),
        col("RmtInfoLong", kJetOle, 12, 6),    col("RmtInfoShort", kJetBinary, 11, 5),
        col("Type", kJetInt, 3, 8),
    };
    // One index over ParentId and Name on leaf page 7 and one over Id on leaf page 8, the pages
    // catalog_pages fills from by_parent_name and by_id.
    d.real_indexes = {{{1, 2}, rows, map_row(16), 7, 0x81}, {{0}, rows, map_row(17), 8, 0x81}};
    d.logical_indexes = {{"Id", 1, 1, 1}, {"ParentIdName", 0, 0, 0}};
    // Each memo or OLE column, by number, gets its own pair of rows on page 6, rows 2 to 15;
    // usage_map_page leaves them all empty.
    d.long_values = {{9, map_row(4), map_row(5)},   {8, map_row(2), map_row(3)},
                     {13, map_row(8), map_row(9)},  {16, map_row(14), map_row(15)},
                     {15, map_row(12), map_row(13)}, {14, map_row(10), map_row(11)},
                     {12, map_row(6), map_row(7)}};
    return d;
}

TableDef aces_def(uint32_t rows, uint32_t objects) {
    TableDef d;
    d.kind = 0x53;
    d.rows = rows;
    d.owned_map = map_row(18);
    d.free_map = map_row(19);
    d.columns = {col("ACM", kJetLong, 2, 4), col("FInheritable", kJetBool, 3, 0),
                 col("ObjectId", kJetLong, 0, 0), col("SID", kJetBinary, 1, 0, 0x32)};
    // The single index over ObjectId, on leaf page 9; its count is the number of distinct objects,
    // not of rows.
    d.real_indexes = {{{0}, objects, map_row(20), 9, 0x88}};
    d.logical_indexes = {{"ObjectId", 0, 0, 0}};
    return d;
}

TableDef queries_def() {
    TableDef d;
    d.kind = 0x53;
    d.owned_map = map_row(21);
    d.free_map = map_row(22);
    d.columns = {col("Attribute", kJetByte, 1, 4), col("Expression", kJetMemo, 5, 3),
                 col("Flag", kJetInt, 6, 5),       col("LvExtra", kJetLong, 7, 7),
                 col("Name1", kJetText, 3, 1),     col("Name2", kJetText, 4, 2),
                 col("ObjectId", kJetLong, 0, 0),  col("Order", kJetBinary, 2, 0)};
    // MSysQueries and MSysRelationships hold no rows, so their leaf pages 10 to 13 are written
    // empty.
    d.real_indexes = {{{0, 1, 2}, 0, map_row(25), 10, 0x81}};
    d.logical_indexes = {{"ObjectIdAttribute", 0, 0, 1}};
    d.long_values = {{5, map_row(23), map_row(24)}};
    return d;
}

TableDef relationships_def() {
    TableDef d;
    d.kind = 0x53;
    d.owned_map = map_row(26);
    d.free_map = map_row(27);
    d.columns = {col("ccolumn", kJetLong, 2, 4),          col("grbit", kJetLong, 1, 0),
                 col("icolumn", kJetLong, 3, 8),          col("szColumn", kJetText, 5, 2),
                 col("szObject", kJetText, 4, 1),         col("szReferencedColumn", kJetText, 7, 4),
                 col("szReferencedObject", kJetText, 6, 3), col("szRelationship", kJetText, 0, 0)};
    d.real_indexes = {{{0}, 0, map_row(28), 11, 0x82},
                      {{4}, 0, map_row(29), 12, 0x82},
                      {{6}, 0, map_row(30), 13, 0x82}};
    d.logical_indexes = {{"szObject", 1, 1, 0}, {"szReferencedObject", 2, 2, 0},
                         {"szRelationship", 0, 0, 0}};
    return d;
}

struct ObjectRow {
    uint32_t id;
    uint32_t parent;
    std::string name;
    uint16_t type;
    std::string owner;
    uint32_t flags;
};

struct AceRow {
    uint32_t object;
    std::string sid;
    uint32_t acm;
    bool inheritable;
};

// Three containers under parent 0x0F000000, MSysDb under Databases, and the four system tables
// under Tables, whose Ids 2 to 5 are also their TDEF pages.
std::vector<ObjectRow> object_rows() {
    return {
        {kTablesContainer, 0x0F000000, "Tables", 3, kSystemOwner, kSystemFlags},
        {kDatabasesContainer, 0x0F000000, "Databases", 3, kSystemOwner, kSystemFlags},
        {0x0F000003, 0x0F000000, "Relationships", 3, kSystemOwner, kSystemFlags},
        {0x10000000, kDatabasesContainer, "MSysDb", 2, kDatabaseOwner, kSystemFlags},
        {2, kTablesContainer, "MSysObjects", 1, kSystemOwner, kSystemFlags},
        {3, kTablesContainer, "MSysACEs", 1, kSystemOwner, kSystemFlags},
        {4, kTablesContainer, "MSysQueries", 1, kSystemOwner, kSystemFlags},
        {5, kTablesContainer, "MSysRelationships", 1, kSystemOwner, kSystemFlags},
    };
}

std::vector<AceRow> ace_rows() {
    return {
        {2, kSidAdmins, 393216, false},          {3, kSidAdmins, 393216, false},
        {4, kSidAdmins, 393216, false},          {5, kSidAdmins, 917504, false},
        {kTablesContainer, kSidUsers, 983294, true},
        {kTablesContainer, kSidAdmins, 393217, false},
        {0x0F000003, kSidUsers, 983294, true},   {0x0F000003, kSidAdmins, 393217, false},
        {kDatabasesContainer, kSidAdmins, 393216, false},
        {0x10000000, kSidAdmins, 393230, false}, {0x10000000, kSidAdmin, 14, false},
        {4, kSidAdmin, 20, false},               {5, kSidAdmin, 20, false},
        {2, kSidAdmin, 20, false},               {kTablesContainer, kSidAdmin, 1048319, true},
        {0x0F000003, kSidAdmin, 1048575, true},
    };
}

std::string u32_bytes(uint32_t v) {
    std::string s;
    append_u32(s, v);
    return s;
}

std::string ucs2(const std::string& utf8) {
    std::u16string units;
    utf8_to_utf16(utf8, units);
    return encode_jet4_text(units, false);
}

// Only the first eight of the 17 fields are set, and both dates take the same value.
std::string object_row(const RowEncoder& enc, const ObjectRow& r, double date) {
    std::vector<RowField> f(17);
    auto set = [&](int n, std::string bytes) { f[n] = {true, std::move(bytes)}; };
    set(0, u32_bytes(r.id));
    set(1, u32_bytes(r.parent));
    set(2, ucs2(r.name));
    std::string type;
    append_u16(type, r.type);
    set(3, type);
    std::string d;
    append_f64(d, date);
    set(4, d);
    set(5, d);
    set(6, r.owner);
    set(7, u32_bytes(r.flags));
    return enc.encode(f);
}

std::string ace_row(const RowEncoder& enc, const AceRow& r) {
    std::vector<RowField> f(4);
    f[0] = {true, u32_bytes(r.object)};
    f[1] = {true, r.sid};
    f[2] = {true, u32_bytes(r.acm)};
    // FInheritable is a Boolean column: its value is the first member, with no bytes.
    f[3] = {r.inheritable, {}};
    return enc.encode(f);
}

std::string empty_map() { return inline_usage_map(0, {}); }

// Row n here is map_row(n): rows 0, 1, 18 and 19 list the data pages of MSysObjects and MSysACEs,
// rows 16, 17, 20, 25 and 28 to 30 list leaf pages 7 to 13, and the rest are empty.
Page usage_map_page() {
    DataPage page(0);
    const std::vector<std::vector<uint32_t>> rows = {
        {kObjectsData}, {kObjectsData}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
        {7}, {8}, {kAcesData}, {kAcesData}, {9}, {}, {}, {}, {}, {10}, {}, {}, {11}, {12}, {13},
    };
    for (const auto& pages : rows) page.add(inline_usage_map(0, pages));
    return page.page();
}

void add_tdef(std::vector<Page>& out, const TableDef& def, uint32_t page) {
    // Only the first page tdef_pages makes is kept, so each catalog TDEF has to fit on its one
    // page.
    out[page] = tdef_pages(def, page).at(0);
}

}  // namespace

Page header_page(double creation_date) {
    Page p{};
    const unsigned char head[] = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a', 'n', 'd', 'a', 'r', 'd',
                                  ' ',  'J',  'e',  't',  ' ', 'D', 'B', 0,   0x01};
    std::memcpy(p.data(), head, sizeof head);
    const unsigned char block[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
                                   0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                                   0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    std::memcpy(p.data() + 0x18, block, sizeof block);
    put_u16(p.data() + 0x3C, 1252);  // code page; database key 0 at 0x3E
    // The mask is the creation date's whole days: an OLE date of 45000.75 puts 45000 in each of
    // the ten words.
    const auto mask = uint32_t(int32_t(creation_date));
    for (int i = 0; i < 10; ++i) put_u32(p.data() + 0x42 + 4 * i, mask);  // no password
    put_u32(p.data() + 0x6A, 0x261C);  // unknown; the Jet-made blank's value
    put_u16(p.data() + 0x6E, 0x0409);  // sort order General, version 0
    std::memcpy(p.data() + 0x72, &creation_date, 8);
    // Encrypts the 128 bytes from kRc4BlockOffset in place; a field in that range written after
    // this line would stay unencrypted.
    rc4_apply(std::string_view("\xC7\xDA\x39\x6B", 4), p.data() + kRc4BlockOffset, 128);
    const unsigned char version_tail[] = {0x54, 0x06, 0x00, 0x00, '4', '.', '0', 0};
    std::memcpy(p.data() + 0x98, version_tail, sizeof version_tail);
    put_u16(p.data() + 0xE00, 0x0101);
    for (int i = 1; i < 256; ++i) put_u16(p.data() + 0xE00 + 2 * i, 0x0100);
    return p;
}

Status catalog_pages(double creation_date, const CatalogTable* table,
                     const std::string& global_map_row, std::vector<Page>& out) {
    // Every page starts zeroed, so a page not filled below stays blank.
    out.assign(kCatalogPages, Page{});
    out[0] = header_page(creation_date);

    DataPage global(1);
    // The check leaves 71 bytes beyond the global map row, and the empty map row follows it; a row
    // too large is reported as a limit rather than written.
    if (!global.fits(global_map_row.size() + 71))
        return Status::limit_exceeded("the database's page map does not fit its page");
    global.add(global_map_row);
    global.add(empty_map());
    out[1] = global.page();

    // MSysObjects rows and their two index entries.
    auto objects = object_rows();
    // The user table's Id is its TDEF page; it takes the MSysDb owner and flags 0.
    if (table)
        objects.push_back({table->tdef_page, kTablesContainer, table->name, 1, kDatabaseOwner, 0});
    const TableDef objects_table = objects_def(uint32_t(objects.size()));
    const RowEncoder objects_enc(objects_table.columns);
    DataPage objects_page(2);
    std::vector<std::string> by_parent_name, by_id;
    for (const ObjectRow& r : objects) {
        const bool is_table_row = table && r.id == table->tdef_page;
        // The user table's row carries its own creation time; every system row takes the
        // database's.
        const std::string row = object_row(objects_enc, r, is_table_row ? table->created : creation_date);
        // A long table name can overflow the single MSysObjects page; that is reported instead of
        // spilling onto another page.
        if (!objects_page.fits(row.size()))
            return Status::limit_exceeded("the system catalog page is full");
        const int n = objects_page.add(row);
        std::string name_key;
        TABULON_RETURN_IF_ERROR(text_key(r.name, name_key));
        // Keys are ParentId then name for one index and Id alone for the other; each entry points
        // at the row's slot n on page 14.
        by_parent_name.push_back(leaf_entry(long_key(int32_t(r.parent)) + name_key, kObjectsData, n));
        by_id.push_back(leaf_entry(long_key(int32_t(r.id)), kObjectsData, n));
    }
    out[kObjectsData] = objects_page.page();

    // MSysACEs rows; a new table gets one ACE per SID holding one on the Tables container.
    auto aces = ace_rows();
    if (table) {
        // Walks a fresh copy while aces grows. Three ACEs are on the Tables container, so a new
        // table gains three, each kNewTableAcm and not inheritable.
        const auto system = ace_rows();
        for (const AceRow& a : system)
            if (a.object == kTablesContainer) aces.push_back({table->tdef_page, a.sid, kNewTableAcm, false});
    }
    // Distinct ObjectIds for the index count: system ACEs name 8 objects (2 to 5, the three
    // containers, MSysDb), 9 with a user table.
    std::vector<uint32_t> distinct;
    for (const AceRow& a : aces) distinct.push_back(a.object);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const TableDef aces_table = aces_def(uint32_t(aces.size()), uint32_t(distinct.size()));
    const RowEncoder aces_enc(aces_table.columns);
    DataPage aces_page(3);
    std::vector<std::string> by_object;
    for (const AceRow& a : aces) {
        const int n = aces_page.add(ace_row(aces_enc, a));
        by_object.push_back(leaf_entry(long_key(int32_t(a.object)), kAcesData, n));
    }
    out[kAcesData] = aces_page.page();

    // Leaf entries are sorted over their whole bytes, row pointer included.
    for (auto* entries : {&by_parent_name, &by_id, &by_object}) std::sort(entries->begin(), entries->end());
    // The first argument matches the TDEF page of the table each leaf belongs to: 2 MSysObjects, 3
    // MSysACEs, 4 MSysQueries, 5 MSysRelationships.
    out[7] = leaf_page(2, by_parent_name);
    out[8] = leaf_page(2, by_id);
    out[9] = leaf_page(3, by_object);
    out[10] = leaf_page(4, {});
    for (uint32_t p : {11u, 12u, 13u}) out[p] = leaf_page(5, {});

    // These TDEFs carry the row counts computed above, so they match the rows written to pages 14
    // and 15.
    add_tdef(out, objects_table, 2);
    add_tdef(out, aces_table, 3);
    add_tdef(out, queries_def(), 4);
    add_tdef(out, relationships_def(), 5);
    out[kMapPage] = usage_map_page();
    return Status::ok();
}

}  // namespace tabulon::mdb
