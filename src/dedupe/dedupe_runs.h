#pragma once
// The de-duplication runs, widget-free: what the "excel、mdb去重复" page, the two comparison
// pages' "去除表一中所选字段重复项" buttons and tabulon-cli dedupe call.
//
//   full records   remove_full_duplicates: copy into 去完全重复, export SELECT DISTINCT rows
//   one field      remove_field_duplicates: the first-record query on 去所选重复 (made by the
//                  page's "显示字段"), export 去所选重复结果, delete the dedupe database
//   table one      dedupe_table_one: the same on a copy of the work database whose 表一 is
//                  renamed 去所选重复; the copy stays until the next cleanup
//
// The field runs take several fields too: a record is then repeated when it equals an earlier
// one in all of them. With a cleanup option set (formats/text_cleanup.h), text values are
// compared cleaned, in the chosen fields or, for full records, in every column; the records
// written keep their values. A full-record removal with cleanup keeps the first record of each
// group, as the field runs do.
//
// Each run says whether the target was written, and if not, why; a target is never left half
// written (the save step writes beside it and renames).

#include <cstdint>
#include <string>
#include <vector>

#include "dedupe/dedupe_import.h"
#include "exchange/export_result.h"
#include "exchange/progress.h"
#include "formats/status.h"
#include "formats/text_cleanup.h"
#include "workdb/work_database.h"

namespace tabulon::dedupe {

struct DedupeOutcome {
    enum class Stop {
        none,         // the target is written
        copy_failed,  // the source could not be copied into the dedupe database
        not_handled,  // the target's extension is none of those offered; nothing written
        failed,       // a missing database or a statement the engine refused; nothing written
    };
    Stop stopped = Stop::none;
    Status status;              // the reason when stopped
    int64_t rows_read = 0;      // records of the copy
    int64_t rows_removed = 0;   // repeated records left out of the target
    int64_t rows_written = 0;   // records in the target, as its export counted them
    bool written() const { return stopped == Stop::none; }
};

// options: how the target is written (a csv or txt target's character set).
DedupeOutcome remove_full_duplicates(const DedupeSource& source, const std::string& target,
                                     const exchange::Progress& progress, TextCleanup cleanup = {},
                                     const exchange::ExportOptions& options = {});

// engine: the dedupe database's (dedupe_engine of the page's source).
DedupeOutcome remove_field_duplicates(workdb::EngineKind engine, const std::string& field,
                                      const std::string& target,
                                      const exchange::Progress& progress);
DedupeOutcome remove_field_duplicates(workdb::EngineKind engine, const std::vector<std::string>& fields,
                                      TextCleanup cleanup, const std::string& target,
                                      const exchange::Progress& progress,
                                      const exchange::ExportOptions& options = {});

DedupeOutcome dedupe_table_one(const std::string& field, const std::string& target,
                               const exchange::Progress& progress);
DedupeOutcome dedupe_table_one(const std::vector<std::string>& fields, TextCleanup cleanup,
                               const std::string& target, const exchange::Progress& progress,
                               const exchange::ExportOptions& options = {});

// The export halves on a dedupe database already holding 去完全重复 / 去所选重复, for roads that
// fill it otherwise (text sources in tabulon-cli).
DedupeOutcome write_distinct_records(workdb::EngineKind engine, const std::string& target,
                                     const exchange::Progress& progress,
                                     const exchange::ExportOptions& options = {});
DedupeOutcome write_first_records(workdb::EngineKind engine, const std::string& field,
                                  const std::string& target, const exchange::Progress& progress);
// fields empty: every column of 去所选重复.
DedupeOutcome write_first_records(workdb::EngineKind engine, const std::vector<std::string>& fields,
                                  TextCleanup cleanup, const std::string& target,
                                  const exchange::Progress& progress,
                                  const exchange::ExportOptions& options = {});

}  // namespace tabulon::dedupe
