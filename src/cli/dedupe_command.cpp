/*
 * Runs the dedupe command from the argument list to a written target. The options are read into
 * DedupeArgs, both paths are made absolute, and every check on the source, the target and the
 * sheet runs before anything is read or written. Only then is a run directory of its own made, and
 * it stays until the command returns. A csv or txt source goes through run_text, which imports it
 * into the work database first. Any other source goes through run_table, which hands it to the
 * dedupe table functions. Either way one DedupeOutcome comes back, and report turns it into the
 * printed counts or an error.
 */
#include "cli/dedupe_command.h"

#include <filesystem>
#include <ostream>
#include <string_view>

#include "cli/command_output.h"
#include "cli/options.h"
#include "cli/own_run_directory.h"
#include "cli/target_guard.h"
#include "dedupe/dedupe_import.h"
#include "dedupe/dedupe_runs.h"
#include "dedupe/dedupe_tables.h"
#include "exchange/first_row_names.h"
#include "exchange/import_table.h"
#include "exchange/path_parts.h"
#include "exchange/source_listing.h"
#include "formats/file_extension.h"
#include "workdb/work_database.h"

namespace tabulon::cli {

const char* const kDedupeUsage =
    "       tabulon-cli dedupe (--full | --field COL) [--field COL ...] [--trim] [--width]\n"
    "                          [--header] [--sheet NAME] [--delimiter C] [--replace] [--encoding E]\n"
    "                          SOURCE TARGET\n"
    "  --full removes records equal in every column, keeping one; --field COL records repeated\n"
    "  in column COL, keeping the first (with several --field, repeated in all of them together).\n"
    "  --trim ignores blanks at both ends of the compared values, --width full-width and\n"
    "  half-width forms; the records written keep their values. SOURCE as for compare (--sheet\n"
    "  names the sheet or the .mdb table; --header takes the first row of a worksheet, a csv or a\n"
    "  txt file as the column names). TARGET's extension picks its kind as the page's save dialog\n"
    "  does: .xlsx .xls .mdb .csv .txt .dbf; a .csv or .txt TARGET is GB18030 unless --encoding\n"
    "  utf-8 (UTF-8 after a byte-order mark). An existing TARGET is replaced only with --replace;\n"
    "  the SOURCE never. Prints the records read and the repeated records removed.\n";

namespace {

namespace fs = std::filesystem;
using dedupe::DedupeOutcome;

// Filled by read_args. full and fields never both hold: --full leaves fields empty. delimiter
// keeps "," unless --delimiter is given.
struct DedupeArgs {
    bool full = false;
    std::vector<std::string> fields;
    TextCleanup cleanup;
    bool header = false;
    std::string sheet;
    std::string delimiter = ",";
    bool replace = false;
    exchange::ExportOptions export_options;
    std::string source;
    std::string target;
};

// Built once and reused by every call. --field and --encoding refuse an empty value. The other
// value options take one, so "--sheet ''" leaves sheet empty, which choose_sheet treats as no
// sheet named.
const std::vector<OptionSpec>& dedupe_options() {
    using Kind = OptionSpec::Kind;
    static const std::vector<OptionSpec> specs{
        {"--full"}, {"--header"}, {"--replace"}, {"--trim"}, {"--width"},
        {"--field", Kind::repeated_value, false},
        {"--sheet", Kind::value}, {"--delimiter", Kind::value}, {kEncodingOption, Kind::value, false}};
    return specs;
}

// The options read into out; not ok with the reason on wrong usage.
Status read_args(const ParsedOptions& options, DedupeArgs& out) {
    out.full = options.has("--full");
    // The two sides are equal when both options or neither are given. For example, "--full --field
    // A" gives true == true and is refused.
    if (out.full == options.has("--field")) return Status::invalid_argument("give one of --full, --field COL");
    const std::vector<std::string>& files = options.positionals();
    if (files.size() != 2) return Status::invalid_argument("name SOURCE TARGET");
    out.fields = options.values("--field");
    out.cleanup = {options.has("--trim"), options.has("--width")};
    out.header = options.has("--header");
    out.replace = options.has("--replace");
    out.sheet = options.value("--sheet");
    out.delimiter = options.value("--delimiter", out.delimiter);
    // Sets the text encoding to GB18030 by default. A value other than utf-8 or gb18030 is refused
    // here as wrong usage.
    TABULON_RETURN_IF_ERROR(text_encoding(options, out.export_options.text_encoding));
    out.source = files[0];
    out.target = files[1];
    return Status::ok();
}

// A named sheet is kept as given. A dbf or text source needs none. An .mdb source must name its
// table, because none is chosen for it. A workbook without a name takes the first sheet listed,
// and a workbook with no sheets is not_found.
Status choose_sheet(FileKind kind, const std::string& path, std::string& sheet) {
    if (!sheet.empty() || kind == FileKind::dbf || is_text(kind)) return Status::ok();
    if (kind == FileKind::mdb) return Status::invalid_argument("an .mdb source needs --sheet TABLE");
    std::vector<std::string> sheets;
    TABULON_RETURN_IF_ERROR(exchange::list_excel_sheets(path, sheets));
    if (sheets.empty()) return Status::not_found("no sheet in " + path);
    sheet = sheets.front();
    return Status::ok();
}

// A csv or txt source goes the custom text page's way: imported as 表一 of the work database
// (its first line naming the columns under --header), which is then copied into the dedupe
// database under copy_name.
Status import_text_source(const DedupeArgs& a, const std::string& copy_name) {
    // The source becomes table 表一 of the work database, with a.delimiter splitting its lines.
    const exchange::TextImportResult r = exchange::import_text_table("表一", "", a.source, a.delimiter, {});
    // A txt source read without a usable delimiter is reported as wrong input rather than as an
    // import failure.
    if (r.stopped == exchange::TextImportResult::Stop::no_delimiter)
        return Status::invalid_argument("a .txt source needs --delimiter");
    // A failed schema.ini step stops the run only when its section was not kept for the run.
    // Otherwise the import's own status decides.
    if (!r.schema_ini.is_ok() && !r.schema_ini_kept) return r.schema_ini;
    TABULON_RETURN_IF_ERROR(r.import);
    // The import reads the header line as a data row, so it is turned into the column names only
    // after the import.
    if (a.header)
        TABULON_RETURN_IF_ERROR(exchange::take_first_row_as_names(workdb::EngineKind::jet, workdb::kWorkBase, "表一"));
    return dedupe::copy_table_one(copy_name);
}

DedupeOutcome failed(Status status) {
    DedupeOutcome outcome;
    outcome.stopped = DedupeOutcome::Stop::failed;
    outcome.status = std::move(status);
    return outcome;
}

// Full records with a cleanup keep the first of each group of every column, as the field runs do.
DedupeOutcome run_text(const DedupeArgs& a) {
    // With --full, a.fields is empty because read_args refuses --field beside it. So "--full
    // --trim" gives distinct false and a kFieldCopy import, then write_first_records over no named
    // fields.
    const bool distinct = a.full && !a.cleanup.any();
    if (Status st = import_text_source(a, distinct ? dedupe::kFullCopy : dedupe::kFieldCopy); !st) return failed(st);
    if (distinct) return dedupe::write_distinct_records(workdb::EngineKind::jet, a.target, {}, a.export_options);
    return dedupe::write_first_records(workdb::EngineKind::jet, a.fields, a.cleanup, a.target, {}, a.export_options);
}

DedupeOutcome run_table(const DedupeArgs& a) {
    const dedupe::DedupeSource source{a.source, a.sheet, a.header};
    // A --full run leaves the whole job, import included, to remove_full_duplicates. A --field run
    // first imports into kFieldCopy and then removes with the engine chosen for the source path.
    if (a.full) return dedupe::remove_full_duplicates(source, a.target, {}, a.cleanup, a.export_options);
    if (Status st = dedupe::import_dedupe_table(dedupe::kFieldCopy, source, {}); !st) return failed(st);
    return dedupe::remove_field_duplicates(dedupe::dedupe_engine(a.source), a.fields, a.cleanup, a.target, {},
                                           a.export_options);
}

// An outcome that was not written, including one built by failed, is printed as an error and its
// code returned. Otherwise the counts go to out.
int report(const DedupeOutcome& outcome, std::ostream& out, std::ostream& err) {
    if (!outcome.written()) return report_error(err, outcome.status);
    out << "records read: " << outcome.rows_read << "\n"
        << "repeated records removed: " << outcome.rows_removed << "\n";
    return 0;
}

// A workbook source is de-duplicated in the workbook engine, which takes a target of any other
// extension for a workbook: such a target is refused before anything is read.
Status check_target_kind(FileKind source_kind, const std::string& target) {
    // Only an xlsx source with a target whose extension is not recognised is refused here. Every
    // other pairing is passed on.
    if (source_kind != FileKind::xlsx || file_kind(target) != FileKind::other) return Status::ok();
    return Status::unsupported("tabulon does not write " + exchange::file_name(target) +
                               " (use .xlsx, .xls, .csv, .txt, .mdb or .dbf)");
}

// The order matters: an unreadable kind, a missing file (an error from is_regular_file also counts
// as missing), the target's kind, the target guard, then the sheet. All of these run before any
// run directory exists, so a refusal writes nothing.
Status check_source(FileKind kind, DedupeArgs& a) {
    if (kind == FileKind::other)
        return Status::unsupported("cannot read ." + exchange::file_extension(a.source) + " sources");
    std::error_code ec;
    if (!fs::is_regular_file(a.source, ec)) return Status::not_found("no file " + a.source);
    TABULON_RETURN_IF_ERROR(check_target_kind(kind, a.target));
    TABULON_RETURN_IF_ERROR(check_target(a.target, {a.source}, a.replace));
    return choose_sheet(kind, a.source, a.sheet);
}

}  // namespace

int dedupe_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedOptions options;
    DedupeArgs a;
    Status usage = parse_options(args, 1, dedupe_options(), options);
    // read_args runs only after parsing succeeds, and a failure from either step is refused as
    // usage with its message.
    if (usage) usage = read_args(options, a);
    if (!usage) return refuse_usage(err, "dedupe", usage.message());
    // The paths are made absolute before the checks, so check_target compares normalised paths and
    // the statements name the files wherever the work database lies.
    make_absolute(a.source);
    make_absolute(a.target);
    const FileKind kind = file_kind(a.source);
    if (Status st = check_source(kind, a); !st) return report_error(err, st);
    OwnRunDirectory run_directory;
    // The OwnRunDirectory is destroyed when dedupe_command returns, after report has printed. That
    // restores the previous run directory and removes this one.
    if (!run_directory.ready()) return report_error(err, Status::io_error("cannot make a temporary run directory"));
    return report(is_text(kind) ? run_text(a) : run_table(a), out, err);
}

}  // namespace tabulon::cli
