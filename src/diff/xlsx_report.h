#pragma once
// The change report as a workbook: 汇总 (the two sources, the key and compared columns, the
// options and the counts), 新增 (added records, every column of the new version), 删除 (removed
// records, every column of the old version), 修改 (each changed record once with the new
// version's values; a changed cell is filled yellow and its old value stands in the column
// "<column>(原值)" right of it) and 重复键 (records whose key repeats, the version named first).
// Each sheet streams into a temporary file while the comparison runs.

#include <memory>
#include <string>

#include "diff/report_writer.h"

namespace tabulon::diff {

Status open_xlsx_report(const std::string& target, const ReportContext& context,
                        std::unique_ptr<ReportWriter>& out);

// The header of an old value's column in 修改.
std::string old_value_header(const std::string& column);

}  // namespace tabulon::diff
