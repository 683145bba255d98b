#include "dedupe/ui/dedupe_page_actions.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "dedupe/dedupe_import.h"
#include "dedupe/dedupe_runs.h"
#include "dedupe/dedupe_tables.h"
#include "dedupe/ui/dedupe_page.h"
#include "dedupe/ui/dedupe_texts.h"
#include "dedupe/ui/list_entry.h"
#include "dedupe/ui/outcome_report.h"
#include "exchange/path_parts.h"
#include "exchange/source_listing.h"
#include "exchange/table_columns.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/work_files.h"

namespace tabulon::dedupe {
namespace {

void show_message(const char* text) { ui::platform_services().message(QString::fromUtf8(text)); }

QStringList to_qt(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& n : names) list << QString::fromStdString(n);
    return list;
}

// The sheets of a workbook or the tables of an Access file. A file that cannot be read lists
// nothing; the user meets "还没有在下拉菜单中选择表名" on the next step.
std::vector<std::string> list_source(const std::string& path, bool workbook) {
    std::vector<std::string> names;
    ui::BusyScope busy;
    const Status listed = workbook ? exchange::list_excel_sheets(path, names)
                                   : exchange::list_access_tables(path, names);
    if (!listed) names.clear();
    return names;
}

}  // namespace

DedupePageActions::DedupePageActions(DedupePage& page) : QObject(&page), page_(page) {
    connect_controls();
}

void DedupePageActions::connect_controls() {
    connect(page_.打开去重复, &QPushButton::clicked, this, &DedupePageActions::open_source);
    connect(page_.读入重复表, &QPushButton::clicked, this, &DedupePageActions::show_fields);
    connect(page_.去完全重复, &QPushButton::clicked, this, &DedupePageActions::remove_full_records);
    connect(page_.去除所选重复, &QPushButton::clicked, this, &DedupePageActions::remove_field_repeats);
    connect(page_.清空全部2, &QPushButton::clicked, this, &DedupePageActions::reset_page);
}

std::string DedupePageActions::source_path() const {
    return page_.通用对话框3->file_name().toStdString();
}

void DedupePageActions::set_status(const char* text) {
    page_.去重复_当前状态->setText(QString::fromUtf8(text));
}

void DedupePageActions::open_source() {
    page_.组合框5->clear();
    page_.通用对话框3->set_filter(QString::fromUtf8(ui::caption::kSourceFilter));
    if (!page_.通用对话框3->show_open()) {
        set_status(ui::caption::kCancelled);
        return;
    }
    const std::string path = source_path();
    const std::string kind = exchange::file_extension(path);
    const bool workbook = kind == "xls" || kind == "xlsx";
    if (!workbook && kind != "mdb") return;
    page_.组合框5->addItems(to_qt(list_source(path, workbook)));
    page_.组合框5->setCurrentIndex(-1);
    set_status(workbook ? text::kOpenedWorkbook : ui::caption::kOpenedAccess);
    page_.读入重复表->setEnabled(true);
    if (workbook) page_.选择框2->setVisible(true);
}

void DedupePageActions::show_fields() {
    if (page_.组合框5->currentIndex() < 0) {
        show_message(ui::caption::kNoTableChosen);
        return;
    }
    page_.打开去重复->setEnabled(true);
    page_.读入重复表->setEnabled(false);
    page_.列表框4->clear();
    const DedupeSource source{source_path(), page_.组合框5->currentText().toStdString(),
                              page_.选择框2->isChecked()};
    if (source.path.empty()) {
        show_message(text::kNoSourceFile);
    } else {
        Status copied;
        {
            ui::BusyScope busy;
            copied = import_dedupe_table(kFieldCopy, source, busy.progress());
        }
        if (!copied)
            ui::platform_services().message(
                with_detail(text::kCopyFailed, QString::fromStdString(copied.to_string())));
    }
    ui::BusyScope busy;
    page_.列表框4->addItems(
        to_qt(exchange::list_columns(dedupe_engine(source.path), kFieldCopy, workdb::kDedupeBase)));
}

bool DedupePageActions::choose_target(std::string& target) {
    set_status(ui::caption::kWaitingForTarget);
    const bool workbook = exchange::file_extension(source_path()) == "xlsx";
    page_.通用对话框4->set_filter(
        QString::fromUtf8(workbook ? ui::caption::kWorkbookTargetFilter : ui::caption::kTargetFilter));
    if (!page_.通用对话框4->show_save()) {
        set_status(ui::caption::kCancelled);
        return false;
    }
    target = page_.通用对话框4->file_name().toStdString();
    return true;
}

void DedupePageActions::remove_full_records() {
    if (page_.组合框5->currentIndex() < 0) {
        show_message(ui::caption::kNoTableChosen);
        return;
    }
    std::string target;
    if (!choose_target(target)) return;
    const DedupeSource source{source_path(), page_.组合框5->currentText().toStdString(),
                              page_.选择框2->isChecked()};
    DedupeOutcome outcome;
    {
        ui::BusyScope busy;
        outcome = remove_full_duplicates(source, target, busy.progress());
    }
    report_outcome(outcome, page_.去重复_当前状态);
}

void DedupePageActions::remove_field_repeats() {
    const QString field = current_entry(*page_.列表框4);
    if (field.isEmpty()) {
        show_message(text::kNoFieldChosen);
        return;
    }
    std::string target;
    if (!choose_target(target)) return;
    DedupeOutcome outcome;
    {
        ui::BusyScope busy;
        outcome = remove_field_duplicates(dedupe_engine(source_path()), field.toStdString(), target,
                                          busy.progress());
    }
    report_outcome(outcome, page_.去重复_当前状态);
}

void DedupePageActions::reset_page() {
    ui::clean_work_files();
    page_.读入重复表->setEnabled(true);
    page_.选择框2->setVisible(false);
    page_.列表框4->clear();
    page_.组合框5->clear();
}

}  // namespace tabulon::dedupe
