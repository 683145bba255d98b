#include "dedupe/dedupe_exports.h"

#include "exchange/path_parts.h"

namespace tabulon::dedupe {
namespace {

using exchange::file_directory;
using exchange::file_folder;
using exchange::file_name;

// The kind a statement is written for: ACE mode knows only the Excel 2007 workbook, Jet mode
// every kind but that one.
std::string target_kind(workdb::EngineKind mode, const std::string& kind) {
    if (mode == workdb::EngineKind::ace) return "xlsx";
    return kind == "xlsx" ? std::string() : kind;
}

}  // namespace

std::string full_export_statement(workdb::EngineKind mode, const std::string& kind,
                                  const std::string& path) {
    const std::string k = target_kind(mode, kind);
    if (k == "xlsx")
        return "select distinct * into [Excel 12.0;DATABASE=" + path + "].[去完全重复] from 去完全重复";
    if (k == "xls")
        return "select distinct * into [Excel 8.0;DATABASE=" + path + "].[去完全重复] from 去完全重复";
    if (k == "mdb")
        return "select distinct * into [;DATABASE=" + path + "].去完全重复 FROM 去完全重复";
    if (k == "csv" || k == "txt")
        return "select distinct * into [Text;DATABASE=" + file_directory(path) + "]." +
               file_name(path) + " FROM  去完全重复";
    if (k == "dbf")
        return "select distinct * into [Dbase III;DATABASE=" + file_folder(path) + "]." +
               file_name(path) + " FROM  去完全重复";
    return {};
}

std::string field_export_statement(workdb::EngineKind mode, const std::string& kind,
                                   const std::string& path) {
    const std::string k = target_kind(mode, kind);
    if (k == "xlsx")
        return "SELECT * INTO   [Excel 12.0;DATABASE=" + path + "].[去所选重复结果] FROM 去所选重复结果";
    if (k == "xls")
        return "SELECT * INTO   [Excel 8.0;DATABASE=" + path + "].[去所选重复结果] FROM 去所选重复结果";
    if (k == "mdb")
        return "SELECT * INTO   [;DATABASE=" + path + "].去所选重复结果 FROM 去所选重复结果";
    if (k == "csv" || k == "txt")
        return "SELECT * INTO [Text;DATABASE=" + file_directory(path) + "]." + file_name(path) +
               " FROM  去所选重复结果";
    if (k == "dbf")
        return "SELECT * INTO [Dbase III;DATABASE=" + file_folder(path) + "]." + file_name(path) +
               " FROM  去所选重复结果";
    return {};
}

}  // namespace tabulon::dedupe
