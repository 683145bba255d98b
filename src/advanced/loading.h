#pragma once
// Loading one file on an advanced page under its temporary name, and reading a loaded table's
// fields back for the page's views.
//
// All tables of the advanced pages live in one work database, the Jet one ("结果表.mdb"),
// whatever kinds of file are loaded: a workbook of the 2007 kind goes there too. So every loaded
// table can take part in a page's one statement, where a database per kind would leave the
// tables of an .xlsx file out of reach of those loaded from other kinds.

#include <string>
#include <vector>

#include "exchange/progress.h"
#include "formats/status.h"
#include "formats/table.h"
#include "workdb/work_database.h"

namespace tabulon::advanced {

inline constexpr workdb::EngineKind kAdvancedEngine = workdb::EngineKind::jet;

struct LoadRequest {
    std::string path;          // the file last opened on the advanced pages
    std::string table;         // its temporary name ("1_1")
    std::string sheet;         // xls, xlsx, mdb: the chosen sheet or table
    bool first_row_is_header = false;  // the page's "第一行作表头" box (a sheet's or a text file's)
    std::string column_count;  // csv, txt: the page's "列数" box
    std::string delimiter;     // txt: the page's "自定义分隔符" box
};

struct LoadResult {
    enum class Stop { none, no_delimiter, not_a_source };
    Stop stopped = Stop::none;  // no_delimiter: a multi-column .txt without a delimiter
    Status schema_ini;          // not ok: schema.ini could not be written (the load went on)
    Status import;              // the copy's outcome (ok when stopped before it)
};

// Copies the file (its kind told by the extension) into the work database as request.table.
LoadResult load_table(const LoadRequest& request, const exchange::Progress& progress);

// The fields of a loaded table; not_found and an empty list when it is not there.
Status loaded_table_fields(const std::string& table, std::vector<Field>& out);
std::vector<std::string> loaded_table_columns(const std::string& table);

}  // namespace tabulon::advanced
