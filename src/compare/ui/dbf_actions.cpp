#include "compare/ui/dbf_actions.h"

#include <QListWidget>
#include <QPushButton>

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
    auto* panel = new SelectionPanel({page_.列表框5, page_.列表框6, page_.列表框7, page_.按钮9, page_.按钮11,
                                      page_.按钮8, page_.按钮10, page_.按钮12, page_.组合框7, page_.组合框6},
                                     this);
    new ComparisonButtons({page_.取交集1, page_.取表一不含表二1, page_.取表二不含表一1, panel, page_.通用对话框5,
                           page_.通用对话框6},
                          this);
    connect(page_.按钮6, &QPushButton::clicked, this, [this] { import_dbf("表一", page_.列表框5); });
    connect(page_.按钮7, &QPushButton::clicked, this, [this] { import_dbf("表二", page_.列表框7); });
    connect(page_.清空全部1, &QPushButton::clicked, this, &DbfActions::reset);
}

void DbfActions::import_dbf(const char* table, QListWidget* columns) {
    if (!page_.通用对话框5->show_open()) return;
    const std::string path = page_.通用对话框5->file_name().toStdString();
    Status imported;
    std::vector<std::string> names;
    {
        ui::BusyScope busy;
        imported = exchange::import_table(table, "dbf", path, {}, true, busy.progress());
        names = exchange::list_columns(workdb::engine_for_file(path), table);
    }
    if (!imported.is_ok()) ui::show_import_failure(imported);
    ui::show_names(columns, names);
}

void DbfActions::reset() {
    reset_page({page_.列表框5, page_.列表框6, page_.列表框7}, {page_.组合框6, page_.组合框7});
}

}  // namespace tabulon::compare
