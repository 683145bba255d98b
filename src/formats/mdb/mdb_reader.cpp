// Reading Access databases through libmdb (docs/formats/jet4.md §5): the catalog, table
// definitions and row positions come from libmdb; values are decoded from the raw row bytes as
// docs/formats/jet4.md §2.2–2.5 describes. The writer side is jet4_writer.cpp.
#include "formats/ascii_text.h"
#include "formats/mdb/mdb_reader.h"

// glib must come before mdbtools.h, which wraps its own includes in extern "C".
#include <glib.h>
#include <mdbtools.h>

#include <cstdlib>
#include <cstring>

#include "formats/mdb/jet_header.h"
#include "formats/mdb/jet_text.h"
#include "formats/mdb/long_value_reader.h"
#include "formats/mdb/page_reader.h"

namespace tabulon::mdb {
namespace {

// Sets MDB_JET3_CHARSET while libmdb opens a Jet 3 file, so that table and column names are
// decoded with the same code page as the values; the previous setting is put back.
class ScopedJet3Charset {
public:
    explicit ScopedJet3Charset(const char* charset) {
        if (const char* old = std::getenv("MDB_JET3_CHARSET")) saved_ = old, had_ = true;
        setenv("MDB_JET3_CHARSET", charset, 1);
    }
    ~ScopedJet3Charset() {
        if (had_) setenv("MDB_JET3_CHARSET", saved_.c_str(), 1);
        else unsetenv("MDB_JET3_CHARSET");
    }

private:
    std::string saved_;
    bool had_ = false;
};

struct HandleCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TableCloser {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using HandlePtr = std::unique_ptr<MdbHandle, HandleCloser>;
using TablePtr = std::unique_ptr<MdbTableDef, TableCloser>;

// Where libmdb reads its own pages: the file at `path`, or `bytes` handed over in memory.
struct LibmdbInput {
    std::string path;
    FileBytes bytes;
};

struct OpenDatabase {
    FileBytes bytes;  // kept alive while libmdb reads from it; null when it reads the file
    std::unique_ptr<PageReader> pages;
    JetHeader header;
    uint16_t jet3_code_page = 0;
    HandlePtr handle;
};

MdbHandle* open_libmdb(const LibmdbInput& input) {
    if (!input.bytes) return mdb_open(input.path.c_str(), MDB_NOFLAGS);
    void* buffer = const_cast<char*>(input.bytes->data());  // libmdb only reads it
    return mdb_open_buffer(buffer, input.bytes->size(), MDB_NOFLAGS);
}

// Checks the header pages, then opens libmdb on the same file. Both read pages on demand, so
// memory does not grow with the file.
Status open_database(std::unique_ptr<ByteSource> source, const LibmdbInput& input,
                     const std::string& label, OpenDatabase& db) {
    std::string head;
    TABULON_RETURN_IF_ERROR(source->read(0, 3 * 4096, head));
    TABULON_RETURN_IF_ERROR(check_jet_head(head, source->size(), label, db.header));
    db.pages = std::make_unique<PageReader>(std::move(source), db.header.page_size);
    db.bytes = input.bytes;
    db.jet3_code_page = jet3_code_page(db.header);
    if (db.header.version == 0) {
        ScopedJet3Charset charset(jet3_iconv_name(db.jet3_code_page));
        db.handle.reset(open_libmdb(input));
    } else {
        db.handle.reset(open_libmdb(input));
    }
    if (!db.handle) return Status::corrupt(label + " cannot be opened as an Access database");
    return Status::ok();
}

Status open_database(const FileBytes& bytes, const std::string& label, OpenDatabase& db) {
    return open_database(memory_source(*bytes, label), {std::string(), bytes}, label, db);
}

Status open_database(const std::string& path, OpenDatabase& db) {
    std::unique_ptr<ByteSource> source;
    TABULON_RETURN_IF_ERROR(open_file_bytes(path, source));
    return open_database(std::move(source), {path, nullptr}, path, db);
}

// Checks a table definition page before libmdb reads it: the page type and counts that fit.
bool table_definition_is_sane(const OpenDatabase& db, unsigned long page) {
    if (page < 2 || int64_t(page) >= db.header.page_count) return false;
    PageBytes bytes;
    if (!db.pages->page(page, bytes).is_ok()) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes->data());
    if (p[0] != 0x02 || p[1] != 0x01) return false;
    const bool jet3 = db.header.version == 0;
    const int cols_at = jet3 ? 25 : 45;
    const int columns = p[cols_at] | (p[cols_at + 1] << 8);
    return columns > 0 && columns <= 255;
}


// A catalog entry of our own for a table page: libmdb's mdb_read_catalog also parses every
// object's property blob, and on a damaged blob it loops for minutes printing warnings.
std::unique_ptr<MdbCatalogEntry> make_entry(MdbHandle* mdb, const std::string& name,
                                            unsigned long page) {
    auto entry = std::make_unique<MdbCatalogEntry>();
    entry->mdb = mdb;
    g_strlcpy(entry->object_name, name.c_str(), sizeof entry->object_name);
    entry->object_type = MDB_TABLE;
    entry->table_pg = page;
    return entry;
}

// Steps through the rows of a table libmdb has read; after next() the raw fields of the row are
// in field(i), their bytes in the handle's page buffer.
class RowCursor {
public:
    explicit RowCursor(MdbTableDef* table) : table_(table), fields_(table->num_cols) {
        mdb_rewind_table(table_);
    }
    bool next() {
        MdbHandle* mdb = table_->entry->mdb;
        while (mdb_fetch_row(table_)) {
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(mdb, int(table_->cur_row) - 1, &start, &size) != 0 || size == 0) continue;
            if (mdb_crack_row(table_, start & 0x1FFF, size, fields_.data()) < 0) continue;
            for (const MdbField& f : fields_)
                if (f.siz < 0 || f.start < 0 || f.start + f.siz > int(sizeof mdb->pg_buf)) {
                    damaged_ = true;
                    return false;
                }
            return true;
        }
        return false;
    }
    // True when a row's fields pointed outside its page; reading stops there.
    bool damaged() const { return damaged_; }
    const MdbField& field(size_t i) const { return fields_[i]; }
    const unsigned char* bytes(size_t i) const { return table_->entry->mdb->pg_buf + fields_[i].start; }

private:
    MdbTableDef* table_;
    std::vector<MdbField> fields_;
    bool damaged_ = false;
};
// The usage map libmdb copied from the table definition: without one, or shorter than its kind
// byte and first page number, libmdb's row walk reads through a null pointer or past the copy.
bool usage_map_is_sane(const MdbTableDef& table) {
    return table.usage_map != nullptr && table.map_sz >= 5;
}

struct CatalogTable {
    std::string name;
    unsigned long page = 0;
};

std::string decode_text(const OpenDatabase& db, const unsigned char* p, size_t n) {
    return db.header.version == 0 ? decode_jet3_text(p, n, db.jet3_code_page)
                                  : decode_jet4_text(p, n);
}

// The user tables listed in MSysObjects (type 1, no system or hidden-system flags), in the
// catalog's order, read with our own decoding of Id, Name, Type and Flags.
Status read_catalog(const OpenDatabase& db, const std::string& label,
                    std::vector<CatalogTable>& out) {
    const Status damaged = Status::corrupt(label + " is damaged: its system catalog cannot be read");
    if (!table_definition_is_sane(db, 2)) return damaged;
    auto entry = make_entry(db.handle.get(), "MSysObjects", 2);
    TablePtr table(mdb_read_table(entry.get()));
    if (!table || !usage_map_is_sane(*table) || !mdb_read_columns(table.get())) return damaged;
    int id = -1, name = -1, type = -1, flags = -1;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        const std::string n = col->name;
        if (n == "Id" && col->col_type == MDB_LONGINT) id = int(i);
        if (n == "Name" && col->col_type == MDB_TEXT) name = int(i);
        if (n == "Type" && col->col_type == MDB_INT) type = int(i);
        if (n == "Flags" && col->col_type == MDB_LONGINT) flags = int(i);
    }
    if (id < 0 || name < 0 || type < 0 || flags < 0) return damaged;
    RowCursor rows(table.get());
    bool lists_itself = false;
    while (rows.next()) {
        const MdbField &fi = rows.field(size_t(id)), &fn = rows.field(size_t(name)),
                       &ft = rows.field(size_t(type)), &ff = rows.field(size_t(flags));
        if (fi.is_null || fn.is_null || ft.is_null || fi.siz < 4 || ft.siz < 2) continue;
        auto word = [&](int column) {
            uint32_t v = 0;
            std::memcpy(&v, rows.bytes(size_t(column)), 4);
            return v;
        };
        const uint32_t object_flags = ff.is_null || ff.siz < 4 ? 0 : word(flags);
        const int object_type = rows.bytes(size_t(type))[0] & 0x7F;
        const uint32_t page = word(id) & 0x00FFFFFF;
        if (object_type == MDB_TABLE && page == 2) lists_itself = true;
        if (object_type != MDB_TABLE || (object_flags & 0x80000002u)) continue;
        out.push_back({decode_text(db, rows.bytes(size_t(name)), size_t(fn.siz)), page});
    }
    // Every database's catalog lists itself (MSysObjects, page 2): a catalog whose rows cannot
    // be read would otherwise pass for an empty database.
    return rows.damaged() || !lists_itself ? damaged : Status::ok();
}

uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
int64_t i64(const unsigned char* p) {
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::string guid_text(const unsigned char* g) {
    static const char* hex = "0123456789ABCDEF";
    // Data1, Data2, Data3 little-endian; Data4 as stored.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string out = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[g[order[i]] >> 4];
        out += hex[g[order[i]] & 15];
    }
    return out + "}";
}

// Decimal: a sign byte, then four 32-bit little-endian words, the most significant first.
// One division by the power of ten keeps values with few decimals exact. libmdb names the
// TDEF's precision byte col_scale and its scale byte col_prec.
double decimal_value(const unsigned char* p, int scale) {
    long double v = 0;
    for (int w = 0; w < 4; ++w) {
        const unsigned char* q = p + 1 + 4 * w;
        const uint32_t word = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 |
                              uint32_t(q[3]) << 24;
        v = v * 4294967296.0L + word;
    }
    double power = 1;
    for (int i = 0; i < scale && i < 28; ++i) power *= 10;
    const double value = double(v) / power;
    return (p[0] & 0x80) ? -value : value;
}

Status map_type(const MdbColumn& col, bool jet3, Field& f) {
    f.name = col.name;
    f.size = 0;
    switch (col.col_type) {
    case MDB_BOOL: f.type = FieldType::YesNo; break;
    case MDB_BYTE: f.type = FieldType::Byte; break;
    case MDB_INT: f.type = FieldType::Integer; break;
    case MDB_LONGINT: f.type = FieldType::Long; break;
    case MDB_MONEY: f.type = FieldType::Currency; break;
    case MDB_FLOAT: f.type = FieldType::Single; break;
    case MDB_DOUBLE: f.type = FieldType::Double; break;
    case MDB_DATETIME: f.type = FieldType::DateTime; break;
    case MDB_BINARY: f.type = FieldType::Binary; f.size = col.col_size; break;
    case MDB_TEXT:
        f.type = FieldType::Text;
        f.size = jet3 ? col.col_size : col.col_size / 2;
        if (f.size <= 0 || f.size > 255) f.size = 255;
        break;
    case MDB_OLE: f.type = FieldType::OleObject; break;
    case MDB_MEMO: f.type = FieldType::Memo; break;
    case MDB_REPID: f.type = FieldType::Guid; break;
    case MDB_NUMERIC: f.type = FieldType::Decimal; break;
    default:
        return Status::unsupported("column " + f.name + " has an Access type (" +
                                   std::to_string(col.col_type) + ") that is not read");
    }
    f.counter = col.is_long_auto != 0;
    return Status::ok();
}

class MdbTableReader : public TableReader {
public:
    MdbTableReader(OpenDatabase db, std::unique_ptr<MdbCatalogEntry> entry, TablePtr table,
                   std::vector<Field> fields, std::string label)
        : db_(std::move(db)), entry_(std::move(entry)), table_(std::move(table)),
          fields_(std::move(fields)), label_(std::move(label)), rows_(table_.get()) {}

    const std::vector<Field>& fields() const override { return fields_; }

    Status next(Row& row, bool& has_row) override {
        has_row = rows_.next();
        if (rows_.damaged())
            return Status::corrupt(label_ + " is damaged: a row of table " + entry_->object_name +
                                   " points outside its page");
        if (!has_row) return Status::ok();
        row.resize(fields_.size());
        for (size_t i = 0; i < fields_.size(); ++i) TABULON_RETURN_IF_ERROR(decode(i, row[i]));
        return Status::ok();
    }

private:
    Status decode(size_t i, Value& out) {
        const MdbField& f = rows_.field(i);
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, i));
        const unsigned char* p = rows_.bytes(i);
        if (col->col_type == MDB_BOOL) {
            out = Value::integer(f.is_null ? 0 : -1);
            return Status::ok();
        }
        if (f.is_null) {
            out = Value::null();
            return Status::ok();
        }
        const size_t n = size_t(f.siz);
        const bool jet3 = db_.header.version == 0;
        auto fixed = [&](size_t need) { return n >= need; };
        switch (col->col_type) {
        case MDB_BYTE: out = fixed(1) ? Value::integer(p[0]) : Value(); break;
        case MDB_INT: out = fixed(2) ? Value::integer(int16_t(u16(p))) : Value(); break;
        case MDB_LONGINT: {
            int32_t v = 0;
            if (fixed(4)) std::memcpy(&v, p, 4);
            out = fixed(4) ? Value::integer(v) : Value();
            break;
        }
        case MDB_MONEY: out = fixed(8) ? Value::real(double(i64(p)) / 10000.0) : Value(); break;
        case MDB_FLOAT: {
            float v = 0;
            if (fixed(4)) std::memcpy(&v, p, 4);
            out = fixed(4) ? Value::real(v) : Value();
            break;
        }
        case MDB_DOUBLE:
        case MDB_DATETIME: {
            double v = 0;
            if (fixed(8)) std::memcpy(&v, p, 8);
            out = fixed(8) ? Value::real(v) : Value();
            break;
        }
        case MDB_REPID: out = fixed(16) ? Value::text(guid_text(p)) : Value(); break;
        case MDB_NUMERIC: out = fixed(17) ? Value::real(decimal_value(p, col->col_prec)) : Value(); break;
        case MDB_BINARY: out = Value::blob(std::string(reinterpret_cast<const char*>(p), n)); break;
        case MDB_TEXT: out = Value::text(text(p, n, jet3)); break;
        case MDB_MEMO:
        case MDB_OLE: {
            std::string bytes;
            const Status s = read_long_value(*db_.pages, p, n, bytes);
            if (!s.is_ok())
                return Status::corrupt(label_ + " is damaged: column " + col->name + ": " +
                                       s.message());
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
            out = col->col_type == MDB_OLE ? Value::blob(std::move(bytes))
                                           : Value::text(text(b, bytes.size(), jet3));
            break;
        }
        default: out = Value::null();
        }
        return Status::ok();
    }

    std::string text(const unsigned char* p, size_t n, bool) const { return decode_text(db_, p, n); }

    OpenDatabase db_;
    std::unique_ptr<MdbCatalogEntry> entry_;
    TablePtr table_;
    std::vector<Field> fields_;
    std::string label_;
    RowCursor rows_;
};

}  // namespace

Status read_file_bytes(const std::string& path, FileBytes& out) {
    std::unique_ptr<ByteSource> source;
    TABULON_RETURN_IF_ERROR(open_file_bytes(path, source));
    auto bytes = std::make_shared<std::string>();
    TABULON_RETURN_IF_ERROR(read_all(*source, *bytes, UINT64_MAX));
    out = std::move(bytes);
    return Status::ok();
}

namespace {

Status tables_of(OpenDatabase db, const std::string& label, std::vector<std::string>& out) {
    out.clear();
    std::vector<CatalogTable> tables;
    TABULON_RETURN_IF_ERROR(read_catalog(db, label, tables));
    for (CatalogTable& t : tables) out.push_back(std::move(t.name));
    return Status::ok();
}

Status table_reader(OpenDatabase db, const std::string& label, const std::string& table,
                       std::unique_ptr<TableReader>& out) {
    std::vector<CatalogTable> tables;
    TABULON_RETURN_IF_ERROR(read_catalog(db, label, tables));
    const CatalogTable* found = nullptr;
    for (const CatalogTable& t : tables)
        if (iequals(table, t.name)) found = &t;
    if (!found) return Status::not_found("table " + table + " is not in " + label);
    const Status damaged = Status::corrupt(label + " is damaged: the definition of table " +
                                           table + " is unreadable");
    if (!table_definition_is_sane(db, found->page)) return damaged;
    auto entry = make_entry(db.handle.get(), found->name, found->page);
    TablePtr def(mdb_read_table(entry.get()));
    if (!def || !usage_map_is_sane(*def) || !mdb_read_columns(def.get())) return damaged;
    std::vector<Field> fields(def->num_cols);
    for (unsigned i = 0; i < def->num_cols; ++i) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        const Status s = map_type(*col, db.header.version == 0, fields[i]);
        if (!s.is_ok())
            return Status::unsupported("table " + table + " in " + label + ": " + s.message());
    }
    out = std::make_unique<MdbTableReader>(std::move(db), std::move(entry), std::move(def),
                                           std::move(fields), label);
    return Status::ok();
}

}  // namespace

Status list_tables(const FileBytes& bytes, const std::string& label,
                   std::vector<std::string>& out) {
    OpenDatabase db;
    TABULON_RETURN_IF_ERROR(open_database(bytes, label, db));
    return tables_of(std::move(db), label, out);
}

Status open_table(const FileBytes& bytes, const std::string& label, const std::string& table,
                  std::unique_ptr<TableReader>& out) {
    OpenDatabase db;
    TABULON_RETURN_IF_ERROR(open_database(bytes, label, db));
    return table_reader(std::move(db), label, table, out);
}

Status list_tables(const std::string& path, std::vector<std::string>& out) {
    OpenDatabase db;
    TABULON_RETURN_IF_ERROR(open_database(path, db));
    return tables_of(std::move(db), path, out);
}

Status open_table(const std::string& path, const std::string& table,
                  std::unique_ptr<TableReader>& out) {
    OpenDatabase db;
    TABULON_RETURN_IF_ERROR(open_database(path, db));
    return table_reader(std::move(db), path, table, out);
}

}  // namespace tabulon::mdb
