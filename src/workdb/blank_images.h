#pragma once
// The blank files the program writes out when it needs an empty one: an empty Jet database for
// an export to .mdb, the one-sheet workbook for an export to .xlsx. (An empty work database is
// the engine's own format: see ensure_work_database.) write_blank_file (work_files.h) writes one.

#include <string>

namespace tabulon::workdb {

enum class BlankImage { jet_database, workbook };

// The bytes of an image (empty when its codec cannot give one).
const std::string& blank_image(BlankImage image);

}  // namespace tabulon::workdb
