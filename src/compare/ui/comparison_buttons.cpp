#include "compare/ui/comparison_buttons.h"

#include <QLabel>
#include <QPushButton>

#include "compare/comparison_counts.h"
#include "compare/ui/selection_panel.h"
#include "exchange/table_columns.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/failure_message.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/saved_message.h"
#include "exchange/ui/save_choices.h"
#include "exchange/ui/status_label.h"
#include "exchange/ui/tables_gone.h"

namespace tabulon::compare {
namespace {

QString from_std(const std::string& text) { return QString::fromStdString(text); }

void message(const char* text) { ui::platform_services().message(QString::fromUtf8(text)); }

// Only both tables missing counts as gone: one table alone still gets the engine's own reason.
bool tables_gone(workdb::EngineKind engine) {
    return exchange::list_columns(engine, "表一").empty() && exchange::list_columns(engine, "表二").empty();
}

// The counts of the last comparison in words.
QString counts_words(const ComparisonCounts& counts) {
    auto n = [](int64_t value) { return ui::grouped_count(value); };
    return QStringLiteral("上次对比：表一共 %1 行，表二共 %2 行；两表共有的对比列值 %3 个；"
                          "表一中有、表二中没有的 %4 行，表二中有、表一中没有的 %5 行。")
        .arg(n(counts.rows_one), n(counts.rows_two), n(counts.common_keys), n(counts.only_one),
             n(counts.only_two));
}

// The program's failure text, with the reason on a second line when there is one.
void report_save_failure(const Status& reason) {
    if (!reason.is_ok()) return ui::show_failure(QStringLiteral("保存失败"), reason);
    ui::platform_services().message(QStringLiteral("保存失败"));
}

}  // namespace

QString comparison_save_filter(workdb::EngineKind engine) {
    using namespace ui::caption;
    return engine == workdb::EngineKind::ace ? ui::all_kinds_filter(kWorkbookTargetFilter, kTargetFilter)
                                             : ui::all_kinds_filter(kTargetFilter, kWorkbookTargetFilter);
}

ComparisonButtons::ComparisonButtons(const ComparisonControls& controls, QObject* parent)
    : QObject(parent), controls_(controls) {
    connect(controls_.common_rows, &QPushButton::clicked, this, [this] { run(Comparison::common_rows); });
    connect(controls_.one_without_two, &QPushButton::clicked, this, [this] { run(Comparison::one_without_two); });
    connect(controls_.two_without_one, &QPushButton::clicked, this, [this] { run(Comparison::two_without_one); });
}

void ComparisonButtons::run(Comparison comparison) {
    const Selection chosen = controls_.panel->selection();
    if (chosen.result_columns.empty()) return message("结果表不能为空！");
    if (chosen.keys.empty()) return message("还没有选择需要对比的数据列");

    const auto engine = workdb::engine_for_file(controls_.source->file_name().toStdString());
    if (tables_gone(engine)) {
        message(ui::caption::kTablesGone);
        return controls_.tables_gone();
    }

    // Refused before the target is asked for: the status label keeps what it said.
    if (const std::optional<std::string> refusal = walk_guard(comparison, chosen.result_columns))
        return ui::platform_services().message(from_std(*refusal));

    const QString idle_status = ui::status_text();
    ui::show_status(QString::fromUtf8(ui::caption::kWaitingForTarget));
    controls_.save->set_filter(comparison_save_filter(engine));
    ui::propose_target(*controls_.save, controls_.table_one_source(), from_std(result_table_name(comparison)));
    if (!controls_.save->show_save()) return ui::show_status(QString::fromUtf8(ui::caption::kCancelled));
    ui::show_status(QStringLiteral("当前状态：对比处理中，请稍候……"));

    if (controls_.counts) controls_.counts->clear();
    ComparisonResult result;
    ComparisonCounts counts;
    Status counted = Status::not_found("no counts");
    {
        ui::BusyScope busy;
        result = run_comparison(engine, comparison, chosen.result_columns, chosen.keys, chosen.cleanup,
                                controls_.save->file_name().toStdString(), busy.progress(),
                                ui::chosen_export_options(*controls_.save));
        if (controls_.counts && result.status.is_ok())
            counted = count_comparison(engine, chosen.keys, chosen.cleanup, busy.progress(), counts);
    }
    if (counted.is_ok()) controls_.counts->setText(counts_words(counts));
    // A failed run leaves no "处理中" behind: on the shared label it would pass for a comparison
    // still running, also on a page that has not been used yet.
    if (!report(result, controls_.save->file_name().toStdString())) ui::show_status(idle_status);
}

// The one-sided comparisons walk the result list entry by entry, as the user sees it: the
// selection stops on the first entry the guard refuses (the refusal is returned), or on the last.
std::optional<std::string> ComparisonButtons::walk_guard(Comparison comparison,
                                                         const std::vector<std::string>& entries) {
    if (comparison == Comparison::common_rows) return std::nullopt;
    std::vector<std::string> walked;
    for (const std::string& entry : entries) {
        walked.push_back(entry);
        if (std::optional<std::string> refusal = result_column_guard(comparison, walked)) {
            controls_.panel->select_result_entry(int(walked.size()) - 1);
            return refusal;
        }
    }
    controls_.panel->select_result_entry(int(entries.size()) - 1);
    return std::nullopt;
}

bool ComparisonButtons::report(const ComparisonResult& result, const std::string& target) {
    if (!result.status.is_ok() && ui::tell_if_stopped()) return false;
    std::optional<Status> failure;
    if (!result.status.is_ok()) failure = result.status;
    else if (!result.exported.handled) failure = Status::ok();
    else if (!result.exported.status.is_ok()) failure = result.exported.status;
    if (failure) {
        report_save_failure(*failure);
        return false;
    }
    ui::show_status(QStringLiteral("对比完毕，保存完毕"));
    ui::report_saved(QStringLiteral("对比完毕，保存完毕！"), target, result.exported.rows);
    return true;
}

}  // namespace tabulon::compare
