#include "compare/ui/custom_text_actions.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "compare/ui/comparison_buttons.h"
#include "compare/ui/custom_text_page.h"
#include "compare/ui/page_reset.h"
#include "compare/ui/selection_panel.h"
#include "exchange/import_table.h"
#include "exchange/table_columns.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/table_loading.h"

namespace tabulon::compare {
namespace {

using Stop = exchange::TextImportResult::Stop;

void message(const char* text) { ui::platform_services().message(QString::fromUtf8(text)); }

void report(const exchange::TextImportResult& result) {
    if (result.stopped == Stop::no_delimiter) return message("您还未在右上角编辑框中设置自定义分隔符符号");
    if (!result.schema_ini.is_ok())
        message("写出临时配置文件失败！请检查是否同目录下有schema.ini文件，如果有，请删除后重新清除数据，再进行操作");
    if (!result.import.is_ok()) ui::show_import_failure(result.import);
}

}  // namespace

CustomTextActions::CustomTextActions(CustomTextPage& page) : QObject(&page), page_(page) {
    connect_controls();
}

void CustomTextActions::connect_controls() {
    auto* panel = new SelectionPanel({page_._t_列表框5, page_._t_列表框6, page_._t_列表框7, page_._t_按钮6,
                                      page_._t_按钮9, nullptr, nullptr, page_._t_清空结果, page_._t_组合框7,
                                      page_._t_组合框6},
                                     this);
    new ComparisonButtons({page_._t_取交集, page_._t_取表一不含表二, page_._t_取表二不含表一, panel,
                           page_._t_通用对话框1, page_._t_通用对话框2},
                          this);
    connect(page_._t_读入表一, &QPushButton::clicked, this,
            [this] { import_text("表一", page_._t_编辑框1, page_._t_列表框5); });
    connect(page_._t_读入表二, &QPushButton::clicked, this,
            [this] { import_text("表二", page_._t_编辑框2, page_._t_列表框7); });
    connect(page_._t_清空全部, &QPushButton::clicked, this, &CustomTextActions::reset);
}

void CustomTextActions::import_text(const char* table, const QLineEdit* column_count, QListWidget* columns) {
    if (!page_._t_通用对话框1->show_open()) return;
    const std::string path = page_._t_通用对话框1->file_name().toStdString();
    exchange::TextImportResult result;
    std::vector<std::string> names;
    {
        ui::BusyScope busy;
        result = exchange::import_text_table(table, column_count->text().toStdString(), path,
                                             page_.分隔符编辑框->text().toStdString(), busy.progress());
        names = exchange::list_columns(workdb::engine_for_file(path), table);
    }
    report(result);
    ui::show_names(columns, names);
}

void CustomTextActions::reset() {
    reset_page({page_._t_列表框5, page_._t_列表框6, page_._t_列表框7}, {page_._t_组合框7, page_._t_组合框6});
}

}  // namespace tabulon::compare
