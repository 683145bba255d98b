// Step three of an advanced page: the operation with its export, and the page clear.

#include <QListWidget>
#include <QPlainTextEdit>

#include "advanced/loading.h"
#include "advanced/operations.h"
#include "advanced/ui/advanced_page.h"
#include "exchange/path_parts.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/failure_message.h"
#include "exchange/ui/flex_grid.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/saved_message.h"
#include "exchange/ui/save_choices.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/tables_gone.h"
#include "exchange/ui/work_files.h"
#include "formats/file_extension.h"

namespace tabulon::advanced {
namespace {

// The xlsx filter is kept apart from the other kinds so that export_last_result can hand the
// opened file's family to all_kinds_filter first.
constexpr const char* kSaveFilterAce = "Excel2007(*.xlsx)|*.xlsx";
constexpr const char* kSaveFilterJet =
    "dBASE III (*.dbf)|*.dbf|Excel2003及以下(*.xls)|*.xls|CSV文档(逗号分隔符)(*.csv)|*.csv|"
    "文本文档(自定义分隔符)(*.txt)|*.txt|access文件(*.mdb)|*.mdb";

// This text is shown when the temporary-name list is empty and also for a no_tables outcome.
constexpr const char* kNoTables = "还没有读入任何数据，请先在第一步中打开文件并读入数据";
// It ends in a newline so that a reason or an extension message follows on its own line.
constexpr const char* kNothingSaved = "保存失败，没有保存任何文件。\n";

// Returns the item texts in list order, from row 0 onwards, each converted to a std::string.
std::vector<std::string> entries(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
}

// Row 0 is the header, so reading starts at 1. Every later row is taken, blank ones included, as
// five cells in the order 连接条件, 表名, 列名, 条件, 自定义内容.
Conditions read_conditions(const ui::FlexGrid* grid, bool skip) {
    Conditions conditions;
    // The rows are still read when skip is set; the flag travels with them.
    conditions.skip = skip;
    for (int row = 1; row < grid->rows(); ++row) {
        auto cell = [&](int col) { return grid->text_matrix(row, col).toStdString(); };
        conditions.rows.push_back({cell(0), cell(1), cell(2), cell(3), cell(4)});
    }
    return conditions;
}

// Reads columns 0 to 3 of each data row as table, column, "=" and value. assignment_text uses cell
// 0 only from the second row on.
std::vector<AssignmentRow> read_assignments(const ui::FlexGrid* grid) {
    std::vector<AssignmentRow> rows;
    for (int row = 1; row < grid->rows(); ++row) {
        AssignmentRow cells;
        for (int col = 0; col < 4; ++col) cells[size_t(col)] = grid->text_matrix(row, col).toStdString();
        rows.push_back(cells);
    }
    return rows;
}

// What the user is told: a text, and the engine's own words as its detail when it refused.
struct Outcome {
    QString text;
    QString detail;
};

// target is used only in the not_handled text; callers pass an empty string before any file is
// chosen.
Outcome outcome_message(const OperationResult& result, const std::string& target) {
    switch (result.outcome) {
        case OperationResult::Outcome::saved: return {QStringLiteral("保存完毕！"), {}};
        case OperationResult::Outcome::no_tables: return {QString::fromUtf8(kNoTables), {}};
        case OperationResult::Outcome::not_handled:
            return {QString::fromUtf8(kNothingSaved) +
                        QStringLiteral("不能保存为“.%1”文件，请选择 dbf、xls、xlsx、csv、txt 或 mdb 文件")
                            .arg(QString::fromStdString(exchange::file_extension(target))),
                    {}};
        case OperationResult::Outcome::refused:
            // When the operation gives advice, that advice replaces the generic 保存失败 text, but the
            // engine's status still fills the detail.
            if (!result.advice.empty())
                return {QString::fromStdString(result.advice), ui::failure_detail(result.status)};
            return {QString::fromUtf8(kNothingSaved) + QStringLiteral("原因：") + ui::failure_reason(result.status),
                    ui::failure_detail(result.status)};
    }
    // This is reached only with an outcome outside the enum.
    return {};
}

void tell(const Outcome& outcome) { ui::platform_services().message(outcome.text, outcome.detail); }

// None of the page's loaded tables is left in its work database (deleted outside the program).
bool loaded_tables_gone(const std::vector<std::string>& tables) {
    // It stops at the first table that still reports columns. An empty list counts as gone, but
    // export checks for an empty list before calling this.
    for (const std::string& table : tables)
        if (!loaded_table_columns(table).empty()) return false;
    return true;
}

}  // namespace

void AdvancedPage::export_last_result() {
    // Nothing is loaded, so there is nothing to check or run.
    if (temporary_names_->count() == 0) {
        ui::platform_services().message(QString::fromUtf8(kNoTables));
        return;
    }
    if (loaded_tables_gone(entries(temporary_names_))) {
        // Its lists would name tables that no longer exist: the page starts again.
        ui::platform_services().message(QString::fromUtf8(ui::caption::kTablesGone));
        // The page is cleared instead of running against tables that no longer exist.
        return clear_page();
    }
    // Everything that needs no file is checked before the save dialog asks for one.
    const Conditions conditions = read_conditions(condition_grid_, skip_box_->isChecked());
    const std::vector<std::string> names = entries(temporary_names_);
    // All three requests are declared outside the switch, so the one filled here can be completed
    // with the target and options after the dialog.
    QueryRequest query;
    UpdateRequest update;
    DeleteRequest remove;
    std::optional<OperationResult> refusal;
    {
        // This busy scope covers only the checks and ends before the save dialog opens.
        ui::BusyScope busy;
        switch (kind_) {
            case AdvancedKind::query:
                query = {entries(result_columns_), names, conditions, {}};
                refusal = refusal_before_target(query);
                break;
            case AdvancedKind::update:
                update = {read_assignments(update_grid_), names, conditions, {}};
                refusal = refusal_before_target(update);
                break;
            case AdvancedKind::remove:
                // The table to delete from is taken from the delete grid's first data row, column
                // 0.
                remove = {delete_grid_->text_matrix(1, 0).toStdString(), names, conditions, {}};
                refusal = refusal_before_target(remove);
                break;
        }
    }
    // A refusal here is told with an empty target, since no file has been chosen yet.
    if (refusal) return tell(outcome_message(*refusal, {}));

    // When the name in the open dialog is an xlsx file, the xlsx filter is passed first. Any other
    // name, including an empty one, puts the older kinds first.
    const bool ace = file_kind(file_dialog_->file_name().toStdString()) == FileKind::xlsx;
    export_dialog_->set_filter(ace ? ui::all_kinds_filter(kSaveFilterAce, kSaveFilterJet)
                                   : ui::all_kinds_filter(kSaveFilterJet, kSaveFilterAce));
    // The proposal uses the folder of the first file opened since the last clear and the result
    // table's name.
    ui::propose_target(*export_dialog_, first_source_, result_table_name());
    // If the save dialog is cancelled, nothing runs.
    if (!export_dialog_->show_save()) return;
    const std::string target = export_dialog_->file_name().toStdString();
    const exchange::ExportOptions export_options = ui::chosen_export_options(*export_dialog_);
    OperationResult result;
    {
        ui::BusyScope busy;
        switch (kind_) {
            case AdvancedKind::query:
                query.target = target;
                query.export_options = export_options;
                result = advanced_query(query, busy.progress());
                break;
            case AdvancedKind::update:
                update.target = target;
                update.export_options = export_options;
                result = advanced_update(update, busy.progress());
                break;
            case AdvancedKind::remove:
                remove.target = target;
                remove.export_options = export_options;
                result = advanced_delete(remove, busy.progress());
                break;
        }
    }
    // A save is reported together with the number of rows written to the target.
    if (result.outcome == OperationResult::Outcome::saved)
        return ui::report_saved(outcome_message(result, target).text, target, result.rows_written);
    // A refusal that tell_if_stopped has already reported ends here, without the outcome message.
    if (result.outcome == OperationResult::Outcome::refused && ui::tell_if_stopped()) return;
    tell(outcome_message(result, target));
}

// For update and delete this is whatever text sits in the grid's first data row, column 0, and may
// be empty.
QString AdvancedPage::result_table_name() const {
    switch (kind_) {
        case AdvancedKind::query: return QString::fromUtf8(kQueryTable);
        case AdvancedKind::update: return update_grid_->text_matrix(1, 0);
        case AdvancedKind::remove: return delete_grid_->text_matrix(1, 0);
    }
    return QString();
}

void AdvancedPage::clear_page() {
    // Resets every list and grid that describes loaded tables, checking only the page-specific
    // controls for null. The skip box keeps its tick, and first_source_ is emptied so the next
    // opened file sets the save folder again.
    ui::clean_work_files();
    first_source_.clear();
    table_name_combo_->clear();
    opened_files_->clear();
    structure_grid_->clear_cells();
    if (result_columns_) result_columns_->clear();
    if (update_grid_) update_grid_->clear_cells();
    if (delete_grid_) delete_grid_->clear_cells();
    column_names_->clear();
    temporary_names_->clear();
    status_opened_files_->clear();
    condition_grid_->clear_cells();
    hint_box_->setPlainText(QString());
}

}  // namespace tabulon::advanced
