/*
 * Writes the change report as an xlsx workbook. open starts four sheet streams (added, removed,
 * changed and repeated-key) and writes their heading rows. The changed and repeated sheets are
 * laid out once, as column plans that every later row follows. The writer then receives rows
 * through the ReportWriter callbacks. finish writes the summary sheet, closes each stream into a
 * finished body in the order summary, added, removed, changed, repeated, and packages them into
 * target. context_ is held by reference, so the ReportContext must outlive the writer.
 */
#include "diff/xlsx_report.h"

#include <optional>

#include "diff/xlsx_report_package.h"
#include "diff/xlsx_sheet_stream.h"

namespace tabulon::diff {
namespace {

// A column of 修改: a field of the new version, or the old value of a compared column.
struct ChangedSheetColumn {
    size_t new_index = 0;
    std::optional<size_t> compared;  // position in ColumnPlan::compared, when compared
    bool old_value = false;          // the old value's column beside it
};

// A column of 重复键 after 版本: the field of each version it shows (either may lack it).
struct RepeatedSheetColumn {
    std::string name;
    std::optional<size_t> old_index, new_index;
};

class XlsxReport : public ReportWriter {
public:
    XlsxReport(const std::string& target, const ReportContext& context)
        : target_(target), context_(context) {}

    Status open() {
        // Added rows use the new version's fields and removed rows the old version's, so the two
        // sheets are headed from different field lists.
        TABULON_RETURN_IF_ERROR(added_.open(kAddedText, target_));
        TABULON_RETURN_IF_ERROR(removed_.open(kRemovedText, target_));
        TABULON_RETURN_IF_ERROR(changed_.open(kChangedText, target_));
        TABULON_RETURN_IF_ERROR(repeated_.open(kRepeatedText, target_));
        TABULON_RETURN_IF_ERROR(field_header(added_, context_.new_fields));
        TABULON_RETURN_IF_ERROR(field_header(removed_, context_.old_fields));
        lay_out_changed();
        lay_out_repeated();
        return Status::ok();
    }

    Status removed(const Row& row) override { return whole_record(removed_, row, context_.old_fields); }
    Status added(const Row& row) override { return whole_record(added_, row, context_.new_fields); }

    Status changed(const Row& old_row, const Row& new_row, const std::vector<size_t>& changed) override {
        // is_changed is indexed by position in plan.compared, the same positions that changed and
        // the old-value columns use.
        std::vector<bool> is_changed(context_.plan.compared.size(), false);
        for (size_t i : changed) is_changed[i] = true;
        TABULON_RETURN_IF_ERROR(changed_.begin_row());
        for (const ChangedSheetColumn& column : changed_columns_) {
            const bool differs = column.compared && is_changed[*column.compared];
            // The old value is written only when that column differs; otherwise its cell is
            // skipped and left empty.
            if (column.old_value) {
                const ComparedColumn& c = context_.plan.compared[*column.compared];
                if (differs) changed_.value(old_row[c.old_index], context_.old_fields[c.old_index]);
                else changed_.skip();
            } else {
                // New values are marked with the changed look only in compared columns that
                // differ; other cells are written plain.
                changed_.value(new_row[column.new_index], context_.new_fields[column.new_index],
                               differs ? CellLook::changed : CellLook::plain);
            }
        }
        return changed_.end_row();
    }

    Status repeated(Version version, const Row& row) override {
        const bool is_old = version == Version::old_version;
        const std::vector<Field>& fields = is_old ? context_.old_fields : context_.new_fields;
        TABULON_RETURN_IF_ERROR(repeated_.begin_row());
        // The first cell names the version; the cells after it follow repeated_columns_, and a
        // field that this version lacks is skipped.
        repeated_.text(is_old ? kOldVersionText : kNewVersionText);
        for (const RepeatedSheetColumn& column : repeated_columns_) {
            const std::optional<size_t> index = is_old ? column.old_index : column.new_index;
            if (index) repeated_.value(row[*index], fields[*index]);
            else repeated_.skip();
        }
        return repeated_.end_row();
    }

    Status finish(const DiffCounts& counts) override {
        SheetStream summary;
        TABULON_RETURN_IF_ERROR(summary.open("汇总", target_));
        TABULON_RETURN_IF_ERROR(write_summary(summary, counts));
        std::vector<FinishedSheet> sheets;
        // The summary is written last but packaged first, ahead of the four row sheets.
        for (SheetStream* sheet : {&summary, &added_, &removed_, &changed_, &repeated_}) {
            FinishedSheet finished{sheet->name(), nullptr};
            TABULON_RETURN_IF_ERROR(sheet->close(finished.body));
            sheets.push_back(std::move(finished));
        }
        return write_report_package(target_, sheets);
    }

private:
    static Status field_header(SheetStream& sheet, const std::vector<Field>& fields) {
        TABULON_RETURN_IF_ERROR(sheet.begin_row());
        for (const Field& f : fields) sheet.text(f.name, CellLook::heading);
        return sheet.end_row();
    }

    static Status whole_record(SheetStream& sheet, const Row& row, const std::vector<Field>& fields) {
        TABULON_RETURN_IF_ERROR(sheet.begin_row());
        for (size_t i = 0; i < fields.size(); ++i) sheet.value(row[i], fields[i]);
        return sheet.end_row();
    }

    std::optional<size_t> compared_at_new(size_t new_index) const {
        const auto& compared = context_.plan.compared;
        for (size_t i = 0; i < compared.size(); ++i)
            if (compared[i].new_index == new_index) return i;
        return std::nullopt;
    }

    // For example, new fields A,B,C with only B compared give the columns A, B, B(原值), C. The
    // begin and end statuses of the heading row are not checked.
    void lay_out_changed() {
        (void)changed_.begin_row();
        for (size_t j = 0; j < context_.new_fields.size(); ++j) {
            const std::optional<size_t> compared = compared_at_new(j);
            changed_columns_.push_back({j, compared, false});
            changed_.text(context_.new_fields[j].name, CellLook::heading);
            if (compared) {
                changed_columns_.push_back({j, compared, true});
                changed_.text(old_value_header(context_.new_fields[j].name), CellLook::heading);
            }
        }
        (void)changed_.end_row();
    }

    void lay_out_repeated() {
        // Old fields come first, each paired with the new field of the same name if there is one;
        // new-only fields follow, in the new version's order.
        for (size_t i = 0; i < context_.old_fields.size(); ++i)
            repeated_columns_.push_back(
                {context_.old_fields[i].name, i, field_index(context_.new_fields, context_.old_fields[i].name)});
        for (size_t j = 0; j < context_.new_fields.size(); ++j)
            if (!field_index(context_.old_fields, context_.new_fields[j].name))
                repeated_columns_.push_back({context_.new_fields[j].name, std::nullopt, j});
        (void)repeated_.begin_row();
        repeated_.text("版本", CellLook::heading);
        for (const RepeatedSheetColumn& column : repeated_columns_) repeated_.text(column.name, CellLook::heading);
        (void)repeated_.end_row();
    }

    Status write_summary(SheetStream& s, const DiffCounts& counts) const;

    std::string target_;
    const ReportContext& context_;
    SheetStream added_, removed_, changed_, repeated_;
    std::vector<ChangedSheetColumn> changed_columns_;
    std::vector<RepeatedSheetColumn> repeated_columns_;
};

std::string joined(const std::vector<std::string>& names) {
    // An empty list reads "无"; otherwise the names are joined by "、", as in A、B.
    if (names.empty()) return "无";
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : "、") + name;
    return out;
}

Status text_line(SheetStream& s, const std::string& item, const std::string& text) {
    TABULON_RETURN_IF_ERROR(s.begin_row());
    s.text(item);
    s.text(text);
    return s.end_row();
}

Status count_line(SheetStream& s, const std::string& item, int64_t count) {
    TABULON_RETURN_IF_ERROR(s.begin_row());
    s.text(item);
    // Counts are written as doubles, which are exact up to 2^53.
    s.number(double(count));
    return s.end_row();
}

Status XlsxReport::write_summary(SheetStream& s, const DiffCounts& counts) const {
    const ColumnPlan& plan = context_.plan;
    const DiffOptions& o = context_.options;
    std::vector<std::string> compared;
    for (const ComparedColumn& c : plan.compared) compared.push_back(c.name);
    const auto yes_no = [](bool b) { return std::string(b ? "是" : "否"); };
    TABULON_RETURN_IF_ERROR(s.begin_row());
    s.text("项目", CellLook::heading);
    s.text("内容", CellLook::heading);
    TABULON_RETURN_IF_ERROR(s.end_row());
    // The rows are the two sources, the name lists and the three options as 是 or 否, in this order.
    const std::pair<std::string, std::string> texts[] = {
        {kOldVersionText, context_.old_source},
        {kNewVersionText, context_.new_source},
        {"关键列", joined(plan.key_names)},
        {"比较的列", joined(compared)},
        {"新版本增加的列", joined(plan.added_columns)},
        {"新版本去掉的列", joined(plan.dropped_columns)},
        {"忽略两端空白", yes_no(o.trim)},
        {"全角半角视为相同", yes_no(o.width)},
        {"忽略大小写", yes_no(o.ignore_case)}};
    for (const auto& [item, text] : texts) TABULON_RETURN_IF_ERROR(text_line(s, item, text));
    const std::pair<const char*, int64_t> numbers[] = {
        {kAddedText, counts.added},         {kRemovedText, counts.removed},
        {kChangedText, counts.changed},     {kUnchangedText, counts.unchanged},
        {kRepeatedText, counts.repeated}};
    for (const auto& [item, count] : numbers) TABULON_RETURN_IF_ERROR(count_line(s, item, count));
    // One row per compared column, giving its count of changed cells; changed_cells is indexed by
    // position in plan.compared.
    for (size_t i = 0; i < plan.compared.size(); ++i)
        TABULON_RETURN_IF_ERROR(count_line(s, "修改的单元格：" + plan.compared[i].name, counts.changed_cells[i]));
    return Status::ok();
}

}  // namespace

std::string old_value_header(const std::string& column) { return column + "(原值)"; }

Status open_xlsx_report(const std::string& target, const ReportContext& context,
                        std::unique_ptr<ReportWriter>& out) {
    // out is set only when open succeeds, so a failed open leaves it unchanged.
    auto report = std::make_unique<XlsxReport>(target, context);
    TABULON_RETURN_IF_ERROR(report->open());
    out = std::move(report);
    return Status::ok();
}

}  // namespace tabulon::diff
