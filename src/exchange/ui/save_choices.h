#pragma once
// What the save dialogs of the comparison, de-duplication and advanced pages offer and propose.
// Every page offers every kind the save step writes, whatever the tables were read from: the
// entries the page always had first, in their order, then those of the kinds it lacked, then
// csv in UTF-8. The dialog starts on the result table's name in table one's folder.

#include <QString>

#include "exchange/export_result.h"
#include "exchange/ui/common_dialog.h"

namespace tabulon::ui {

// The one entry that writes a csv or txt result as UTF-8 (after a byte-order mark); every other
// entry writes GB18030.
inline constexpr const char* kUtf8CsvFilter = "CSV文档(UTF-8)(*.csv)|*.csv";

// own and missing are filters as the pages write them ("description|pattern|...", with or
// without a trailing "|"); the result is own, missing and the UTF-8 csv entry, in that order.
QString all_kinds_filter(const char* own, const char* missing);

// How the save step writes the target chosen in dialog.
exchange::ExportOptions chosen_export_options(const CommonDialog& dialog);

// Sets dialog to start on result_table, with the extension of its filter's first entry, in the
// folder of table_one (the path of the file table one came from; the name alone without one).
// An empty result_table leaves the dialog where it was.
void propose_target(CommonDialog& dialog, const QString& table_one, const QString& result_table);

}  // namespace tabulon::ui
