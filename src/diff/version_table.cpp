/*
 * Reads one stored version table from the SQLite work database. open_version finds the table
 * through the catalog and can rename its fields from the first stored row, recording that row's
 * rowid. VersionCursor then streams records in rowid order and skips the recorded row.
 * VersionFetcher reads single records by rowid with one prepared statement that is reset and bound
 * again for each fetch.
 */
#include "diff/version_table.h"

#include <sqlite3.h>

#include <optional>

#include "engine/catalog.h"
#include "engine/jet_types.h"
#include "engine/sqlite_status.h"
#include "engine/value_text.h"
#include "formats/column_names.h"

namespace tabulon::diff {
namespace {

Status prepare(engine::Connection& c, const std::string& sql, sqlite3_stmt*& out) {
    out = nullptr;
    // On failure the handle is finalized and nulled, so callers never hold a half-prepared
    // statement.
    if (sqlite3_prepare_v2(c.handle(), sql.c_str(), int(sql.size()), &out, nullptr) != SQLITE_OK) {
        sqlite3_finalize(out);
        out = nullptr;
        return engine::sqlite_failure(c.handle());
    }
    return Status::ok();
}

// The first stored row's cells as header texts, and its rowid (0 when the table is empty).
Status read_header_row(engine::Connection& c, const VersionTable& t,
                       std::vector<std::optional<std::string>>& texts, int64_t& rowid) {
    VersionCursor cursor;
    TABULON_RETURN_IF_ERROR(cursor.open(c, t));
    Row row;
    bool has_row = false;
    rowid = 0;
    TABULON_RETURN_IF_ERROR(cursor.next(row, rowid, has_row));
    // An empty table reports rowid 0, which the readers take as no header row.
    if (!has_row) rowid = 0;
    for (size_t i = 0; i < t.fields.size(); ++i) {
        std::string text = has_row ? engine::value_text(row[i], t.fields[i]) : std::string();
        // Cells whose text is empty become nullopt, so header_column_names receives the cells with
        // no name as empty entries.
        texts.push_back(text.empty() ? std::nullopt : std::optional<std::string>(std::move(text)));
    }
    return Status::ok();
}

}  // namespace

Status open_version(engine::Connection& c, const std::string& name, bool first_row_names,
                    VersionTable& out) {
    engine::TableInfo info;
    TABULON_RETURN_IF_ERROR(engine::Catalog(c.handle()).find(name, info));
    // stored_columns keeps the database names while fields may be renamed below; the cursors quote
    // stored_columns, and the report shows fields.
    out = VersionTable{info.name, info.fields, {}, 0};
    for (const Field& f : info.fields) out.stored_columns.push_back(f.name);
    if (!first_row_names) return Status::ok();
    std::vector<std::optional<std::string>> texts;
    int64_t rowid = 0;
    TABULON_RETURN_IF_ERROR(read_header_row(c, out, texts, rowid));
    const std::vector<std::string> names = header_column_names(texts);
    for (size_t i = 0; i < out.fields.size(); ++i) out.fields[i].name = names[i];
    out.header_rowid = rowid;
    return Status::ok();
}

Status VersionCursor::open(engine::Connection& c, const VersionTable& table) {
    std::vector<size_t> all(table.fields.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return open(c, table, all);
}

Status VersionCursor::open(engine::Connection& c, const VersionTable& table,
                           const std::vector<size_t>& columns) {
    std::string list;
    std::vector<Field> fields;
    for (size_t i : columns) {
        // Builds, for example, SELECT "A", "B", rowid FROM "t" ORDER BY rowid. The extra Long
        // field receives the rowid as the last value read.
        list += engine::quote_name(table.stored_columns[i]) + ", ";
        fields.push_back(table.fields[i]);
    }
    fields.push_back(Field{"rowid", FieldType::Long});
    sqlite3_stmt* stmt = nullptr;
    TABULON_RETURN_IF_ERROR(prepare(
        c, "SELECT " + list + "rowid FROM " + engine::quote_name(table.stored_name) + " ORDER BY rowid", stmt));
    reader_ = std::make_unique<engine::StatementReader>(stmt, std::move(fields));
    header_rowid_ = table.header_rowid;
    return Status::ok();
}

Status VersionCursor::next(Row& row, int64_t& rowid, bool& has_row) {
    do {
        TABULON_RETURN_IF_ERROR(reader_->next(with_rowid_, has_row));
        if (!has_row) return Status::ok();
        rowid = with_rowid_.back().as_integer();
    } while (header_rowid_ != 0 && rowid == header_rowid_);
    row.resize(with_rowid_.size() - 1);
    // The values are swapped into row instead of copied; the rowid stays behind in with_rowid_.
    for (size_t i = 0; i < row.size(); ++i) std::swap(row[i], with_rowid_[i]);
    return Status::ok();
}

Status VersionFetcher::open(engine::Connection& c, const VersionTable& table) {
    TABULON_RETURN_IF_ERROR(prepare(
        c, "SELECT * FROM " + engine::quote_name(table.stored_name) + " WHERE rowid = ?1", statement_));
    reader_ = std::make_unique<engine::StatementReader>(statement_, table.fields);
    what_ = table.stored_name;
    return Status::ok();
}

Status VersionFetcher::fetch(int64_t rowid, Row& row) {
    // The statement is reset before the new rowid is bound, because the same statement is reused
    // for every fetch.
    sqlite3_reset(statement_);
    sqlite3_bind_int64(statement_, 1, rowid);
    bool has_row = false;
    TABULON_RETURN_IF_ERROR(reader_->next(row, has_row));
    if (!has_row) return Status::not_found("record " + std::to_string(rowid) + " of " + what_ + " is gone");
    return Status::ok();
}

}  // namespace tabulon::diff
