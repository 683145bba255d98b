#pragma once
// A change report being written: the differences arrive through DiffSink, then finish() gets the
// counts and completes the file. A writer dropped before finish() leaves no file behind.

#include <memory>
#include <string>
#include <vector>

#include "diff/column_plan.h"
#include "diff/diff_options.h"
#include "diff/diff_sink.h"
#include "formats/encoding.h"
#include "formats/table.h"

namespace tabulon::diff {

// What a report says about the run besides the differences.
struct ReportContext {
    std::string old_source, new_source;  // as the summary names them (file, and sheet or table)
    std::vector<Field> old_fields, new_fields;
    ColumnPlan plan;
    DiffOptions options;
    TextEncoding text_encoding = TextEncoding::gb18030;  // of the csv report
};

class ReportWriter : public DiffSink {
public:
    virtual Status finish(const DiffCounts& counts) = 0;
};

enum class ReportKind { none, csv, xlsx };

// The report kind a target's extension asks for; none for every other kind.
ReportKind report_kind(const std::string& target);

// A writer of that kind for target (replaced when it exists, once the report is complete).
Status open_report(ReportKind kind, const std::string& target, const ReportContext& context,
                   std::unique_ptr<ReportWriter>& out);

// The texts of the change kinds, as both reports write them.
inline constexpr const char* kAddedText = "新增";
inline constexpr const char* kRemovedText = "删除";
inline constexpr const char* kChangedText = "修改";
inline constexpr const char* kRepeatedText = "重复键";
inline constexpr const char* kUnchangedText = "未变";
inline constexpr const char* kOldVersionText = "旧版本";
inline constexpr const char* kNewVersionText = "新版本";

}  // namespace tabulon::diff
