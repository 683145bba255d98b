/*
 * Writes test source files: csv and txt as delimited text, and the other kinds by loading the rows
 * into table t of a scratch database, then copying it out with SELECT INTO to a bracketed
 * Jet-style target.
 */
#include "compare/support/source_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/connection.h"
#include "exchange/path_parts.h"
#include "exchange/statement_names.h"
#include "workdb/blank_images.h"

namespace tabulon::compare_testing {
namespace {

namespace fs = std::filesystem;
using exchange::inside_brackets;

Status write_text(const std::string& path, const std::string& delimiter, const std::vector<Cells>& rows) {
    std::ofstream out(path, std::ios::binary);
    for (const Cells& row : rows) {
        // A nullopt cell is written as nothing, so the row {"a", nullopt} becomes "a," followed by
        // CRLF.
        for (size_t i = 0; i < row.size(); ++i) out << (i ? delimiter : "") << row[i].value_or("");
        out << "\r\n";
    }
    return out ? Status::ok() : Status::io_error("cannot write " + path);
}

std::string literal(const std::optional<std::string>& cell, bool number) {
    // Null becomes SQL null, numbers go in bare, and text goes in single quotes.
    if (!cell) return "null";
    return number ? *cell : "'" + *cell + "'";
}

std::string target_clause(const std::string& kind, const std::string& path, const std::string& sheet) {
    if (kind == "xls") return "[Excel 8.0;DATABASE=" + inside_brackets(path) + "].[" + inside_brackets(sheet) + "]";
    if (kind == "xlsx") return "[Excel 12.0;DATABASE=" + inside_brackets(path) + "].[" + inside_brackets(sheet) + "]";
    if (kind == "mdb") return "[;DATABASE=" + inside_brackets(path) + "].[" + inside_brackets(sheet) + "]";
    // A dBASE target names the folder as the database and the file name as the table.
    return "[dBASE III;DATABASE=" + inside_brackets(exchange::file_folder(path)) + "].[" +
           inside_brackets(exchange::file_name(path)) + "]";
}

}  // namespace

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Status write_source(const std::string& kind, const std::string& path, const std::string& sheet,
                    const std::vector<Cells>& rows, const std::string& key_type) {
    if (kind == "csv") return write_text(path, ",", rows);
    if (kind == "txt") return write_text(path, "|", rows);
    // The scratch file is removed first so one left by an earlier call does not meet
    // create_work_database.
    const fs::path scratch = fs::path(path).parent_path() / ".scratch-source.db";
    fs::remove(scratch);
    TABULON_RETURN_IF_ERROR(engine::create_work_database(scratch));
    engine::Connection c;
    TABULON_RETURN_IF_ERROR(c.open_path(scratch));
    TABULON_RETURN_IF_ERROR(c.execute("create table t (K " + key_type + ", V varchar(20))"));
    const bool number = key_type == "double";
    // Each row needs two cells: row[0] fills K and row[1] fills V.
    for (const Cells& row : rows)
        TABULON_RETURN_IF_ERROR(
            c.execute("insert into t (K, V) values (" + literal(row[0], number) + ", " + literal(row[1], false) + ")"));
    // Xlsx and Access targets get a blank image written before the copy; xls and dbf targets get
    // none here.
    if (kind == "xlsx" || kind == "mdb") {
        const auto image = kind == "xlsx" ? workdb::BlankImage::workbook : workdb::BlankImage::jet_database;
        std::ofstream(path, std::ios::binary) << workdb::blank_image(image);
    }
    // The copy's status is kept so the connection is closed and the scratch file removed before
    // returning.
    Status st = c.execute("SELECT * INTO " + target_clause(kind, path, sheet) + " FROM t");
    c.close();
    fs::remove(scratch);
    return st;
}

}  // namespace tabulon::compare_testing
