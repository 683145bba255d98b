/*
 * Handles the custom text comparison page: it builds the shared selection panel and comparison
 * buttons over the page's controls, and answers the two import buttons and the reset. An import
 * click runs the shared open dialog, settle_column_count, the text import as 表一 or 表二, an optional
 * first-row-as-names step and a listing of the table's columns. report then tells at most the
 * failures that matter. The file table one came from is kept for the comparison buttons, and reset
 * clears it along with the lists, combos, counts and file labels.
 */
#include "compare/ui/custom_text_actions.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <string_view>

#include "compare/compare_files.h"
#include "compare/ui/comparison_buttons.h"
#include "compare/ui/custom_text_page.h"
#include "compare/ui/page_reset.h"
#include "compare/ui/selection_panel.h"
#include "exchange/first_row_names.h"
#include "exchange/import_table.h"
#include "exchange/table_columns.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/table_loading.h"
#include "formats/file_extension.h"

namespace tabulon::compare {
namespace {

using Stop = exchange::TextImportResult::Stop;

// The texts are UTF-8 literals, so each is converted with fromUtf8 before it reaches the platform
// services.
void message(const char* text) { ui::platform_services().message(QString::fromUtf8(text)); }

// listed: the listing of the table's columns after the import, reported only when the import ran
// and succeeded (otherwise the import's own failure is the one to tell).
void report(const exchange::TextImportResult& result, const Status& listed) {
    // If the import stopped for want of a delimiter, that is the only thing told.
    if (result.stopped == Stop::no_delimiter) return message("您还未在右上角编辑框中设置自定义分隔符符号");
    // A failed schema.ini write is told but does not end the report, so an import failure after it
    // is shown as well.
    if (!result.schema_ini.is_ok())
        message("写出临时配置文件失败！请检查是否同目录下有schema.ini文件，如果有，请删除后重新清除数据，再进行操作");
    if (!result.import.is_ok()) return ui::show_import_failure(result.import);
    // The listing's failure is told only when the import ran to the end (Stop::none) and
    // succeeded; after any other stop it stays silent.
    if (result.stopped == Stop::none && !listed.is_ok()) ui::show_import_failure(listed);
}

}  // namespace

CustomTextActions::CustomTextActions(CustomTextPage& page) : QObject(&page), page_(page) {
    connect_controls();
}

void CustomTextActions::connect_controls() {
    // This page has no single-column buttons, so add_selected_one and add_selected_two are null.
    // Both helpers are parented to this object.
    auto* panel = new SelectionPanel({.columns_one = page_.table_one_columns_,
                                      .result = page_.result_columns_,
                                      .columns_two = page_.table_two_columns_,
                                      .add_all_one = page_.add_all_one_button_,
                                      .add_all_two = page_.add_all_two_button_,
                                      .add_selected_one = nullptr,
                                      .add_selected_two = nullptr,
                                      .clear_result = page_.clear_result_button_,
                                      .key_one = page_.key_one_combo_,
                                      .key_two = page_.key_two_combo_,
                                      .add_key_pair = page_.add_key_pair_button_,
                                      .key_pairs = page_.key_pairs_,
                                      .ignore_blanks = page_.ignore_blanks_box_,
                                      .same_width = page_.same_width_box_},
                                     this);
    // table_one_source reads the member at click time, so a comparison sees the file last opened
    // as table one; tables_gone runs this page's reset.
    new ComparisonButtons({.common_rows = page_.common_rows_button_,
                           .one_without_two = page_.one_without_two_button_,
                           .two_without_one = page_.two_without_one_button_,
                           .panel = panel,
                           .source = page_.open_dialog_,
                           .save = page_.save_dialog_,
                           .tables_gone = [this] { reset(); },
                           .table_one_source = [this] { return table_one_source_; },
                           .counts = page_.counts_label_},
                          this);
    connect(page_.import_one_button_, &QPushButton::clicked, this, [this] {
        import_text("表一", page_.column_count_one_box_, page_.table_one_columns_, page_.table_one_file_);
    });
    connect(page_.import_two_button_, &QPushButton::clicked, this, [this] {
        import_text("表二", page_.column_count_two_box_, page_.table_two_columns_, page_.table_two_file_);
    });
    connect(page_.clear_all_button_, &QPushButton::clicked, this, &CustomTextActions::reset);
}

// Example: the widest line splits into 5 columns. A box the user left untouched at 1 becomes 5
// with no question. A typed 3 asks about 5 and 3. A typed 5, a typed 8 or typed text passes on
// unasked.
bool CustomTextActions::settle_column_count(const std::string& path, QLineEdit* column_count) {
    const FileKind kind = file_kind(path);
    // A csv always splits on commas; any other file splits on the shared delimiter box as typed.
    const std::string delimiter = kind == FileKind::csv ? "," : page_.delimiter_box_->text().toStdString();
    if (!is_text(kind) || delimiter.empty()) return true;  // the import tells what is missing
    int widest = 0;
    Status counted;
    {
        ui::BusyScope busy;
        counted = text_column_count(path, delimiter, widest);
    }
    if (!counted.is_ok() || widest < 1) return true;  // the import tells why the file cannot be read
    // A count the user typed is theirs; the page's own (the start value, or the count of an
    // earlier file) follows the file.
    if (!column_count->isModified()) {
        // setText resets isModified, so a count written here still follows the next file chosen.
        column_count->setText(QString::number(widest));
        return true;
    }
    bool number = false;
    const int chosen = column_count->text().trimmed().toInt(&number);
    if (!number || chosen < 1 || chosen >= widest) return true;
    return ui::platform_services().ask_to_go_on(
        QStringLiteral("文件中有的行有 %1 列，只读入前 %2 列，其余的列将被舍去。").arg(widest).arg(chosen));
}

void CustomTextActions::import_text(const char* table, QLineEdit* column_count, QListWidget* columns,
                                    QLabel* file) {
    if (!page_.open_dialog_->show_open()) return;
    const std::string path = page_.open_dialog_->file_name().toStdString();
    // A refusal stops before the import, leaving table_one_source_, the lists and the file label
    // as they were.
    if (!settle_column_count(path, column_count)) return;
    // The names are compared by content through string_view, not by pointer.
    if (std::string_view(table) == "表一") table_one_source_ = page_.open_dialog_->file_name();
    exchange::TextImportResult result;
    Status listed;
    std::vector<std::string> names;
    {
        ui::BusyScope busy;
        result = exchange::import_text_table(table, column_count->text().toStdString(), path,
                                             page_.delimiter_box_->text().toStdString(), busy.progress());
        // The header step runs only after a complete, successful import. Its status replaces
        // result.import, so its failure is reported and handled like an import failure.
        if (result.stopped == Stop::none && result.import.is_ok() && page_.header_check_box_->isChecked())
            result.import = exchange::take_first_row_as_names(workdb::EngineKind::jet, workdb::kWorkBase, table);
        // The listing runs whatever the import did, so the list shows what the work database then
        // holds for this table.
        listed = exchange::list_columns(workdb::engine_for_file(path), table, names);
    }
    report(result, listed);
    ui::show_names(columns, names);
    // The file label names the file only when the import, the header step and the listing all
    // succeeded; otherwise it is emptied.
    const bool loaded = result.stopped == Stop::none && result.import.is_ok() && listed.is_ok();
    ui::show_source_file(file, loaded ? page_.open_dialog_->file_name() : QString());
}

void CustomTextActions::reset() {
    // This is emptied so that table_one_source gives the comparison buttons an empty string, as
    // before any file was read.
    table_one_source_.clear();
    reset_page({page_.table_one_columns_, page_.result_columns_, page_.table_two_columns_, page_.key_pairs_},
               {page_.key_one_combo_, page_.key_two_combo_});
    page_.counts_label_->clear();
    for (QLabel* file : {page_.table_one_file_, page_.table_two_file_}) ui::show_source_file(file, {});
}

}  // namespace tabulon::compare
