/*
 * Handles the "dbf对比" page: it builds the shared selection panel and comparison buttons over the
 * page's controls and answers the two dBASE import buttons and the reset. An import click runs the
 * shared open dialog, imports the file into the work database as 表一 or 表二, lists the table's
 * columns and names the file when everything succeeded. The file table one came from is kept for
 * the comparison buttons; reset clears it along with the lists, combos and file labels.
 */
#include "compare/ui/dbf_actions.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string_view>

#include "compare/ui/comparison_buttons.h"
#include "compare/ui/dbf_page.h"
#include "compare/ui/page_reset.h"
#include "compare/ui/selection_panel.h"
#include "exchange/import_table.h"
#include "exchange/table_columns.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/table_loading.h"

namespace tabulon::compare {

DbfActions::DbfActions(DbfPage& page) : QObject(&page), page_(page) { connect_controls(); }

void DbfActions::connect_controls() {
    // Unlike the text page, this one passes its single-column buttons 》 and 《 to the panel.
    auto* panel = new SelectionPanel({.columns_one = page_.table_one_columns_,
                                      .result = page_.result_columns_,
                                      .columns_two = page_.table_two_columns_,
                                      .add_all_one = page_.add_all_one_button_,
                                      .add_all_two = page_.add_all_two_button_,
                                      .add_selected_one = page_.add_selected_one_button_,
                                      .add_selected_two = page_.add_selected_two_button_,
                                      .clear_result = page_.clear_result_button_,
                                      .key_one = page_.key_one_combo_,
                                      .key_two = page_.key_two_combo_,
                                      .add_key_pair = page_.add_key_pair_button_,
                                      .key_pairs = page_.key_pairs_,
                                      .ignore_blanks = page_.ignore_blanks_box_,
                                      .same_width = page_.same_width_box_},
                                     this);
    // counts keeps its nullptr default, so this page has no place where a comparison's counts are
    // told.
    new ComparisonButtons({.common_rows = page_.common_rows_button_,
                           .one_without_two = page_.one_without_two_button_,
                           .two_without_one = page_.two_without_one_button_,
                           .panel = panel,
                           .source = page_.open_dialog_,
                           .save = page_.save_dialog_,
                           .tables_gone = [this] { reset(); },
                           .table_one_source = [this] { return table_one_source_; }},
                          this);
    connect(page_.import_one_button_, &QPushButton::clicked, this,
            [this] { import_dbf("表一", page_.table_one_columns_, page_.table_one_file_); });
    connect(page_.import_two_button_, &QPushButton::clicked, this,
            [this] { import_dbf("表二", page_.table_two_columns_, page_.table_two_file_); });
    connect(page_.clear_all_button_, &QPushButton::clicked, this, &DbfActions::reset);
}

void DbfActions::import_dbf(const char* table, QListWidget* columns, QLabel* file) {
    // A cancelled dialog ends the click with no message and no change.
    if (!page_.open_dialog_->show_open()) return;
    const std::string path = page_.open_dialog_->file_name().toStdString();
    // The path is recorded once the file is chosen, before the import runs.
    if (std::string_view(table) == "表一") table_one_source_ = page_.open_dialog_->file_name();
    Status imported;
    Status listed;
    std::vector<std::string> names;
    {
        ui::BusyScope busy;
        imported = exchange::import_table(table, "dbf", path, {}, true, busy.progress());
        listed = exchange::list_columns(workdb::engine_for_file(path), table, names);
    }
    // An import failure takes precedence over a listing failure. A click therefore shows at most
    // one failure, and a failed listing is shown only after a good import.
    const Status loaded = imported.is_ok() ? listed : imported;
    if (!loaded.is_ok()) ui::show_import_failure(loaded);
    // The names are filled in even after a failure, so the list matches what the work database
    // holds for this table.
    ui::show_names(columns, names);
    ui::show_source_file(file, loaded.is_ok() ? page_.open_dialog_->file_name() : QString());
}

void DbfActions::reset() {
    // Emptied so that table_one_source gives the comparison buttons an empty string again.
    table_one_source_.clear();
    reset_page({page_.table_one_columns_, page_.result_columns_, page_.table_two_columns_, page_.key_pairs_},
               {page_.key_two_combo_, page_.key_one_combo_});
    for (QLabel* file : {page_.table_one_file_, page_.table_two_file_}) ui::show_source_file(file, {});
}

}  // namespace tabulon::compare
