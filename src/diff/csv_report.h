#pragma once
// The change report for machines: one line per difference under the header
// 变化,<key columns>,列,原值,新值 -- 新增 and 删除 lines with the record's key and the last
// three fields empty, one 修改 line per changed cell. Every field is quoted text (keys keep their
// leading zeros), GB18030 (or UTF-8 after a byte-order mark, when the context asks) with CR LF,
// as the program's other csv files.

#include <memory>
#include <string>

#include "diff/report_writer.h"

namespace tabulon::diff {

Status open_csv_report(const std::string& target, const ReportContext& context,
                       std::unique_ptr<ReportWriter>& out);

}  // namespace tabulon::diff
