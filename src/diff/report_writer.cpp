/*
 * Chooses a report writer by the target's extension: report_kind maps csv and xlsx to their kinds,
 * and open_report hands the target and context to the matching opener.
 */
#include "diff/report_writer.h"

#include "diff/csv_report.h"
#include "diff/xlsx_report.h"
#include "exchange/path_parts.h"

namespace tabulon::diff {

ReportKind report_kind(const std::string& target) {
    const std::string kind = exchange::file_extension(target);
    if (kind == "csv") return ReportKind::csv;
    if (kind == "xlsx") return ReportKind::xlsx;
    return ReportKind::none;
}

Status open_report(ReportKind kind, const std::string& target, const ReportContext& context,
                   std::unique_ptr<ReportWriter>& out) {
    switch (kind) {
    case ReportKind::csv: return open_csv_report(target, context, out);
    case ReportKind::xlsx: return open_xlsx_report(target, context, out);
    case ReportKind::none: break;
    }
    // ReportKind::none, or any value outside the enum, falls out of the switch and is refused with
    // the target named.
    return Status::unsupported("a change report is saved as .xlsx or .csv: " + target);
}

}  // namespace tabulon::diff
