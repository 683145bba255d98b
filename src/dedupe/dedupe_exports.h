#pragma once
// The export statements of the two de-duplications. They follow the save step's targets (blank
// workbook or Jet database written first, text and dBASE files named by the target itself) but
// carry their own text: the full-record removal selects DISTINCT rows of 去完全重复 while it
// exports, the field removal exports 去所选重复结果.
//
// mode is the dedupe database's engine; kind, the target's lower-cased extension, picks the kind
// written (xls, xlsx, mdb, csv, txt, dbf) as the save step's export_kind does. path is the file the
// statement writes, which the save step may place beside the target before renaming it.
// An empty statement: the kind is none of those, nothing is written.

#include <string>

#include "workdb/work_database.h"

namespace tabulon::dedupe {

std::string full_export_statement(workdb::EngineKind mode, const std::string& kind,
                                  const std::string& path);

std::string field_export_statement(workdb::EngineKind mode, const std::string& kind,
                                   const std::string& path);

}  // namespace tabulon::dedupe
