// The save step's statements: five target forms, four sets of fixed fragments that differ only
// in blanks and in the spelling of the dBASE kind.
#include "exchange/export_result.h"
#include "exchange/path_parts.h"
#include "exchange/statement_names.h"
#include "formats/file_extension.h"

namespace tabulon::exchange {
namespace {

// Fixed text of one statement set: the Excel 2007 and Excel 97 prefixes, then the Access, text and
// dBASE pieces.
struct Fragments {
    const char* prefix12;
    const char* prefix8;
    const char* prefix_access;
    const char* from_access;
    const char* from_text;
    const char* prefix_dbase;
    const char* from_dbase;
};

const Fragments& fragments(StatementSet set) {
    // Set A pads its Excel and Access prefixes with three blanks. B reuses A's Excel prefixes,
    // uses a single blank in its Access prefix, and spells the kind Dbase III.
    static const Fragments a{"SELECT * INTO   [Excel 12.0;DATABASE=", "SELECT * INTO   [Excel 8.0;DATABASE=",
                             "SELECT * INTO   [;DATABASE=", " FROM ", " FROM  ",
                             "SELECT * INTO [DBASE III;DATABASE=", " FROM  "};
    static const Fragments b{a.prefix12, a.prefix8, "SELECT * INTO [;DATABASE=", " FROM  ", " FROM  ",
                             "SELECT * INTO [Dbase III;DATABASE=", " FROM  "};
    static const Fragments c{"SELECT * INTO [Excel 12.0;DATABASE=", "SELECT * INTO [Excel 8.0;DATABASE=",
                             "SELECT * INTO [;DATABASE=", " FROM ", " FROM ", a.prefix_dbase, " FROM  "};
    static const Fragments d{c.prefix12, c.prefix8, c.prefix_access, " FROM ", " FROM ", a.prefix_dbase,
                             " FROM "};
    // D is returned after the switch, so any value other than A, B or C also gets set D.
    switch (set) {
    case StatementSet::A: return a;
    case StatementSet::B: return b;
    case StatementSet::C: return c;
    case StatementSet::D: break;
    }
    return d;
}

}  // namespace

FileKind export_kind(workdb::EngineKind mode, FileKind named) {
    if (named != FileKind::other) return named;
    // An unknown extension gives a workbook under ACE and nothing under Jet. For example, out.dat
    // in ACE mode is written as xlsx.
    return mode == workdb::EngineKind::ace ? FileKind::xlsx : FileKind::other;
}

bool export_handles(workdb::EngineKind mode, const std::string& target) {
    return export_kind(mode, file_kind(target)) != FileKind::other;
}

std::string export_statement(workdb::EngineKind mode, const std::string& result_table,
                             const std::string& target, StatementSet set) {
    const Fragments& f = fragments(set);
    const std::string& r = result_table;
    // Both Excel targets end with a sheet named after the result table, followed by FROM the table
    // itself.
    const std::string sheet = "].[" + inside_brackets(r) + "] FROM " + r;
    switch (export_kind(mode, file_kind(target))) {
    case FileKind::xlsx: return f.prefix12 + inside_brackets(target) + sheet;
    case FileKind::xls: return f.prefix8 + inside_brackets(target) + sheet;
    case FileKind::mdb:
        return f.prefix_access + inside_brackets(target) + "]." + name_after_clause(r) + f.from_access + r;
    case FileKind::csv:
    case FileKind::txt:
        // Text targets name the file's directory as DATABASE and the file name as the table. The
        // Text prefix is the same in every set; only its FROM spacing varies.
        return "SELECT * INTO [Text;DATABASE=" + inside_brackets(file_directory(target)) + "]." +
               name_after_clause(file_name(target)) + f.from_text + r;
    case FileKind::dbf:
        return f.prefix_dbase + inside_brackets(file_folder(target)) + "]." +
               name_after_clause(file_name(target)) + f.from_dbase + r;
    // For kind other the statement is empty, which export_with_statement takes as not handled.
    default: return "";
    }
}

}  // namespace tabulon::exchange
