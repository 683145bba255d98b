#include "cli/dedupe_command.h"

#include <filesystem>
#include <ostream>
#include <string_view>

#include "cli/own_run_directory.h"
#include "dedupe/dedupe_import.h"
#include "dedupe/dedupe_runs.h"
#include "dedupe/dedupe_tables.h"
#include "exchange/import_table.h"
#include "exchange/path_parts.h"
#include "exchange/source_listing.h"
#include "formats/file_extension.h"
#include "workdb/work_database.h"

namespace tabulon::cli {

const char* const kDedupeUsage =
    "       tabulon-cli dedupe (--full | --field COL) [--header] [--sheet NAME] [--delimiter C]\n"
    "                          SOURCE TARGET\n"
    "  --full removes records equal in every column, keeping one; --field COL records repeated\n"
    "  in column COL, keeping the first. SOURCE as for compare (--sheet names the sheet or the\n"
    "  .mdb table). TARGET's extension picks its kind as the page's save dialog does: .xls .mdb\n"
    "  .csv .txt .dbf, always a workbook for an .xlsx source. Prints the records read and the\n"
    "  repeated records removed.\n";

namespace {

namespace fs = std::filesystem;
using dedupe::DedupeOutcome;

struct DedupeArgs {
    bool full = false;
    std::string field;
    bool header = false;
    std::string sheet;
    std::string delimiter = ",";
    std::string source;
    std::string target;
};

bool parse(const std::vector<std::string>& args, DedupeArgs& out) {
    std::vector<std::string> positional;
    bool has_field = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        if (a == "--full") out.full = true;
        else if (a == "--header") out.header = true;
        else if (a == "--field" && has_value) { out.field = args[++i]; has_field = true; }
        else if (a == "--sheet" && has_value) out.sheet = args[++i];
        else if (a == "--delimiter" && has_value) out.delimiter = args[++i];
        else if (a.rfind("--", 0) == 0) return false;
        else positional.push_back(a);
    }
    if (positional.size() != 2 || out.full == has_field || (has_field && out.field.empty()))
        return false;
    out.source = positional[0];
    out.target = positional[1];
    return true;
}

Status choose_sheet(FileKind kind, const std::string& path, std::string& sheet) {
    if (!sheet.empty() || kind == FileKind::dbf || is_text(kind)) return Status::ok();
    if (kind == FileKind::mdb) return Status::invalid_argument("an .mdb source needs --sheet TABLE");
    std::vector<std::string> sheets;
    TABULON_RETURN_IF_ERROR(exchange::list_excel_sheets(path, sheets));
    if (sheets.empty()) return Status::not_found("no sheet in " + path);
    sheet = sheets.front();
    return Status::ok();
}

// A csv or txt source goes the custom text page's way: imported as 表一 of the work database,
// which is then copied into the dedupe database under copy_name.
Status import_text_source(const DedupeArgs& a, const std::string& copy_name) {
    const exchange::TextImportResult r = exchange::import_text_table("表一", "", a.source, a.delimiter, {});
    if (r.stopped == exchange::TextImportResult::Stop::no_delimiter)
        return Status::invalid_argument("a .txt source needs --delimiter");
    if (!r.schema_ini.is_ok() && !r.schema_ini_kept) return r.schema_ini;
    TABULON_RETURN_IF_ERROR(r.import);
    return dedupe::copy_table_one(copy_name);
}

DedupeOutcome failed(Status status) {
    DedupeOutcome outcome;
    outcome.stopped = DedupeOutcome::Stop::failed;
    outcome.status = std::move(status);
    return outcome;
}

DedupeOutcome run_text(const DedupeArgs& a) {
    const std::string copy = a.full ? dedupe::kFullCopy : dedupe::kFieldCopy;
    if (Status st = import_text_source(a, copy); !st) return failed(st);
    if (a.full) return dedupe::write_distinct_records(workdb::EngineKind::jet, a.target, {});
    return dedupe::write_first_records(workdb::EngineKind::jet, a.field, a.target, {});
}

DedupeOutcome run_table(const DedupeArgs& a) {
    const dedupe::DedupeSource source{a.source, a.sheet, a.header};
    if (a.full) return dedupe::remove_full_duplicates(source, a.target, {});
    if (Status st = dedupe::import_dedupe_table(dedupe::kFieldCopy, source, {}); !st) return failed(st);
    return dedupe::remove_field_duplicates(dedupe::dedupe_engine(a.source), a.field, a.target, {});
}

int report(const DedupeOutcome& outcome, std::ostream& out) {
    if (!outcome.written()) {
        out << "error: " << outcome.status.to_string() << "\n";
        return 1;
    }
    out << "records read: " << outcome.rows_read << "\n"
        << "repeated records removed: " << outcome.rows_removed << "\n";
    return 0;
}

}  // namespace

int dedupe_command(const std::vector<std::string>& args, std::ostream& out) {
    DedupeArgs a;
    if (!parse(args, a)) return -1;
    make_absolute(a.source);
    make_absolute(a.target);
    const FileKind kind = file_kind(a.source);
    std::error_code ec;
    Status st = kind == FileKind::other
                    ? Status::unsupported("cannot read ." + exchange::file_extension(a.source) + " sources")
                : !fs::is_regular_file(a.source, ec) ? Status::not_found("no file " + a.source)
                                                     : choose_sheet(kind, a.source, a.sheet);
    if (!st) return report(failed(st), out);
    OwnRunDirectory run_directory;
    if (!run_directory.ready())
        return report(failed(Status::io_error("cannot make a temporary run directory")), out);
    return report(is_text(kind) ? run_text(a) : run_table(a), out);
}

}  // namespace tabulon::cli
