/*
 * Dispatches the tabulon-cli commands: run picks a handler by the first argument and the argument
 * count, and any negative code from a handler makes run print the usage of every command and
 * return 2. The sql, fields and dump handlers open their database through open. It accepts either
 * a connection string or a path, creates a missing work database only for sql, and turns a
 * corrupt-database refusal of an Access file into advice. Failures go through report_error, so a
 * handler returns 1 on error and 0 on success.
 */
#include "cli/cli.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <ostream>

#include "cli/command_output.h"
#include "cli/compare_command.h"
#include "cli/dedupe_command.h"
#include "cli/diff_command.h"
#include "engine/connection.h"
#include "engine/jet_types.h"
#include "engine/value_text.h"
#include "exchange/path_parts.h"
#include "exchange/source_listing.h"
#include "formats/byte_source.h"
#include "formats/file_extension.h"
#include "workdb/blank_images.h"
#include "workdb/work_files.h"

namespace tabulon::cli {
namespace {

constexpr const char* kUsage =
    "usage: tabulon-cli sql DB STATEMENT...\n"
    "       tabulon-cli fields DB TABLE\n"
    "       tabulon-cli dump DB TABLE\n"
    "       tabulon-cli tables FILE\n"
    "       tabulon-cli blank xlsx|mdb PATH\n";
constexpr const char* kUsageEnd =
    "DB is a work database path (created empty when missing) or a connection string.\n";

// A connection string is told from a path only by holding both '=' and ';', so a file path that
// contains both characters is treated as a connection string.
bool is_connection_string(const std::string& db) {
    return db.find('=') != std::string::npos && db.find(';') != std::string::npos;
}

// A Jet or ACE database starts with its engine's name after four bytes.
bool is_access_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Nineteen bytes are read; a shorter file fails the read and counts as not being an Access
    // file. The 15 bytes after offset 4 are then compared with the two engine names.
    char head[19] = {};
    if (!in.read(head, sizeof head)) return false;
    const std::string_view name(head + 4, 15);
    return name == "Standard Jet DB" || name == "Standard ACE DB";
}

// An Access file is a table file like a workbook, not a database the commands run in: the
// refusal says how to reach its tables instead.
Status explain_access_file(const std::string& db, Status refused) {
    // Only a corrupt refusal is reworded, and only when the file carries the Access header; any
    // other status passes through unchanged.
    if (refused.code() != Status::Code::corrupt || !is_access_file(db)) return refused;
    return Status::unsupported(db + " is an Access file, not a work database: run the statements in a work "
                               "database and name the file in them, as in SELECT * FROM [;DATABASE=" + db +
                               "].TABLE or SELECT * INTO [;DATABASE=" + db + "].TABLE FROM ...");
}

// The database is the user's, kept after the command: a kill loses at most the statement that
// was running.
Status open(const std::string& db, engine::Connection& c, bool create) {
    // A connection string goes straight to the engine, so create applies only to a path.
    if (is_connection_string(db)) return c.open(db, engine::Durability::kept);
    std::error_code ec;
    // The error_code overload does not throw; an unreadable location counts as missing, so
    // creation is attempted and its own status is returned.
    if (create && !std::filesystem::exists(db, ec))
        TABULON_RETURN_IF_ERROR(engine::create_work_database(db));
    return explain_access_file(db, c.open_path(db, engine::Durability::kept));
}

int sql(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    engine::Connection c;
    Status st = open(args[1], c, true);
    if (!st.is_ok()) return report_error(err, st);
    int status = 0;
    // Each line goes out as soon as its statement is committed, so that a killed run still
    // tells which statements took effect.
    for (size_t i = 2; i < args.size(); ++i) {
        // Statements run in order and a failure does not stop the later ones; status becomes 1
        // once any statement fails and stays 1.
        Status r = c.execute(args[i]);
        if (r.is_ok()) out << "ok\n" << std::flush;
        else status = report_error(err, r);
    }
    return status;
}

int fields(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    engine::Connection c;
    std::vector<Field> list;
    Status st = open(args[1], c, false);
    // Opened without create, so a missing path is not turned into an empty database.
    if (st.is_ok()) st = c.table_fields(args[2], list);
    if (!st.is_ok()) return report_error(err, st);
    for (const Field& f : list)
        out << f.name << "\t" << ado_type_code(f.type) << "\t" << defined_size(f.type, f.size) << "\n";
    return 0;
}

int dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    engine::Connection c;
    std::unique_ptr<TableReader> reader;
    Status st = open(args[1], c, false);
    if (st.is_ok()) st = c.open_table(args[2], reader);
    if (!st.is_ok()) return report_error(err, st);
    // Lines end in CRLF; a read error partway through returns 1 after the rows already printed, so
    // the output may be a partial table.
    out << engine::csv_header(reader->fields()) << "\r\n";
    Row row;
    for (;;) {
        bool has_row = false;
        st = reader->next(row, has_row);
        if (!st.is_ok()) return report_error(err, st);
        if (!has_row) break;
        out << engine::csv_line(row, reader->fields()) << "\r\n";
    }
    return 0;
}

int tables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string& path = args[1];
    std::vector<std::string> names;
    // Workbook kinds list their sheets; every other extension is handed to list_access_tables.
    Status st = is_workbook(file_kind(path)) ? exchange::list_excel_sheets(path, names)
                                             : exchange::list_access_tables(path, names);
    if (!st.is_ok()) return report_error(err, st);
    for (const std::string& name : names) out << name << "\n";
    return 0;
}

int blank(const std::vector<std::string>& args, std::ostream& err) {
    const std::string& kind = args[1];
    // -1 makes run print the usage instead of an error line.
    if (kind != "xlsx" && kind != "mdb") return -1;
    const std::string& image = workdb::blank_image(kind == "xlsx" ? workdb::BlankImage::workbook
                                                                  : workdb::BlankImage::jet_database);
    // An empty image is reported as unavailable rather than written as an empty file.
    if (image.empty()) return report_error(err, Status::unsupported("no blank " + kind + " image is available"));
    // A blank is a new file: an existing one (perhaps full of someone's data) is never replaced.
    const Status written = write_new_file(args[2], image);
    if (!written.is_ok()) return report_error(err, written);
    return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string cmd = args.empty() ? "" : args[0];
    int rc = -1;
    // Fixed-arity commands are checked here, while compare, dedupe and diff receive any argument
    // count and do their own checking.
    if (cmd == "sql" && args.size() >= 3) rc = sql(args, out, err);
    else if (cmd == "fields" && args.size() == 3) rc = fields(args, out, err);
    else if (cmd == "dump" && args.size() == 3) rc = dump(args, out, err);
    else if (cmd == "tables" && args.size() == 2) rc = tables(args, out, err);
    else if (cmd == "blank" && args.size() == 3) rc = blank(args, err);
    else if (cmd == "compare") rc = compare_command(args, out, err);
    else if (cmd == "dedupe") rc = dedupe_command(args, out, err);
    else if (cmd == "diff") rc = diff_command(args, out, err);
    // Any negative code (an unknown command, a wrong count or a handler's usage refusal) prints
    // every command's usage and exits with 2, which keeps it apart from the 1 of a failed command.
    if (rc < 0) {
        err << kUsage << kCompareUsage << kDedupeUsage << kDiffUsage << kUsageEnd;
        return 2;
    }
    return rc;
}

}  // namespace tabulon::cli
