/*
 * Drives the de-duplication page step by step: opening a workbook or Access file lists its sheets
 * or tables, showing fields copies the chosen one into the dedupe database and lists its columns,
 * and the two removal buttons ask for a target, run inside a busy window and report the outcome.
 * The page's controls are the only state; source_path reads the open dialog's file name each time,
 * so every step follows the last file opened. Message boxes are shown after each BusyScope has
 * closed.
 */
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
#include "exchange/source_listing.h"
#include "exchange/table_columns.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/failure_message.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/save_choices.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/table_loading.h"
#include "exchange/ui/work_files.h"
#include "formats/file_extension.h"

namespace tabulon::dedupe {
namespace {

void show_message(const char* text) { ui::platform_services().message(QString::fromUtf8(text)); }

QStringList to_qt(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& n : names) list << QString::fromStdString(n);
    return list;
}

// The sheets of a workbook or the tables of an Access file; a file that cannot be read gives its
// reason and no names.
Status list_source(const std::string& path, bool workbook, std::vector<std::string>& names) {
    ui::BusyScope busy;
    const Status listed = workbook ? exchange::list_excel_sheets(path, names)
                                   : exchange::list_access_tables(path, names);
    // Clearing on failure keeps a partly read list out of the combo, so the caller shows an empty
    // list beside the reason.
    if (!listed) names.clear();
    return listed;
}

}  // namespace

DedupePageActions::DedupePageActions(DedupePage& page) : QObject(&page), page_(page) {
    // The connections are made at construction, so the handlers are live as soon as the page
    // creates this object.
    connect_controls();
}

void DedupePageActions::connect_controls() {
    connect(page_.open_button_, &QPushButton::clicked, this, &DedupePageActions::open_source);
    connect(page_.show_fields_button_, &QPushButton::clicked, this, &DedupePageActions::show_fields);
    connect(page_.remove_full_button_, &QPushButton::clicked, this, &DedupePageActions::remove_full_records);
    connect(page_.remove_field_button_, &QPushButton::clicked, this, &DedupePageActions::remove_field_repeats);
    connect(page_.clear_all_button_, &QPushButton::clicked, this, &DedupePageActions::reset_page);
    // The fields shown were read the other way: the same sheet may be read again.
    connect(page_.header_check_box_, &QCheckBox::clicked, this, [this] {
        // Only a workbook is read with or without a header row, so for an Access table the box
        // changes nothing.
        if (is_workbook(file_kind(source_path()))) page_.show_fields_button_->setEnabled(true);
    });
}

std::string DedupePageActions::source_path() const {
    return page_.open_dialog_->file_name().toStdString();
}

void DedupePageActions::set_status(const char* text) {
    page_.status_label_->setText(QString::fromUtf8(text));
}

void DedupePageActions::open_source() {
    // The combo is emptied before the dialog, so a cancelled or unsupported open leaves no stale
    // sheet names to pick.
    page_.table_combo_->clear();
    page_.open_dialog_->set_filter(QString::fromUtf8(ui::caption::kSourceFilter));
    if (!page_.open_dialog_->show_open()) {
        set_status(ui::caption::kCancelled);
        return;
    }
    const std::string path = source_path();
    const FileKind kind = file_kind(path);
    const bool workbook = is_workbook(kind);
    // A file that is neither a workbook nor mdb ends here with no message, the combo already empty
    // and the status unchanged.
    if (!workbook && kind != FileKind::mdb) return;
    std::vector<std::string> names;
    const Status listed = list_source(path, workbook, names);
    ui::show_sheets(page_.table_combo_, names);
    // The buttons change as after any opening: with nothing listed the next step asks for a table.
    page_.show_fields_button_->setEnabled(true);
    if (workbook) page_.header_check_box_->setVisible(true);
    if (!listed) {
        // Say why rather than "打开完毕！" over an empty list.
        set_status(ui::caption::kOpenFailed);
        ui::show_open_failure(listed);
        return;
    }
    set_status(workbook ? text::kOpenedWorkbook : ui::caption::kOpenedAccess);
}

void DedupePageActions::show_fields() {
    // A negative index means no table is chosen, as when the combo holds nothing.
    if (page_.table_combo_->currentIndex() < 0) {
        show_message(ui::caption::kNoTableChosen);
        return;
    }
    page_.open_button_->setEnabled(true);
    // From here 显示字段 stays disabled until 打开表 or the header box enables it again.
    page_.show_fields_button_->setEnabled(false);
    page_.field_list_->clear();
    const DedupeSource source{source_path(), page_.table_combo_->currentText().toStdString(),
                              page_.header_check_box_->isChecked()};
    // The listing runs even after a failed copy; the check below keeps that failure from being
    // reported a second time.
    const bool copied = copy_source(source);
    std::vector<std::string> fields;
    Status listed;
    {
        ui::BusyScope busy;
        listed = exchange::list_columns(dedupe_engine(source.path), kFieldCopy, fields, workdb::kDedupeBase);
    }
    page_.field_list_->addItems(to_qt(fields));
    // A copy that failed has been told; a listing that fails after a good copy is told here, or
    // the user would meet an empty list with no reason.
    if (copied && !listed) ui::show_import_failure(listed);
}

bool DedupePageActions::copy_source(const DedupeSource& source) {
    // An empty path means no file was chosen in the open dialog.
    if (source.path.empty()) {
        show_message(text::kNoSourceFile);
        return false;
    }
    Status copied;
    {
        ui::BusyScope busy;
        copied = import_dedupe_table(kFieldCopy, source, busy.progress());
    }
    // A run the user stopped is told by tell_if_stopped itself, so the copy-failure box appears
    // only for other failures.
    if (!copied && !ui::tell_if_stopped())
        ui::show_failure(QString::fromUtf8(text::kCopyFailed), copied);
    return copied.is_ok();
}

bool DedupePageActions::choose_target(const char* result_table, std::string& target) {
    using namespace ui::caption;
    set_status(kWaitingForTarget);
    // The workbook kinds lead the filter only for an xlsx source; every other source, mdb
    // included, gets the table kinds first.
    const bool workbook = file_kind(source_path()) == FileKind::xlsx;
    page_.save_dialog_->set_filter(workbook ? ui::all_kinds_filter(kWorkbookTargetFilter, kTargetFilter)
                                            : ui::all_kinds_filter(kTargetFilter, kWorkbookTargetFilter));
    ui::propose_target(*page_.save_dialog_, QString::fromStdString(source_path()), QString::fromUtf8(result_table));
    if (!page_.save_dialog_->show_save()) {
        set_status(ui::caption::kCancelled);
        return false;
    }
    target = page_.save_dialog_->file_name().toStdString();
    return true;
}

void DedupePageActions::remove_full_records() {
    if (page_.table_combo_->currentIndex() < 0) {
        show_message(ui::caption::kNoTableChosen);
        return;
    }
    std::string target;
    // The target is asked for before any work, so a cancel changes nothing but the status.
    if (!choose_target(kFullCopy, target)) return;
    const DedupeSource source{source_path(), page_.table_combo_->currentText().toStdString(),
                              page_.header_check_box_->isChecked()};
    DedupeOutcome outcome;
    {
        ui::BusyScope busy;
        // Takes the source file and table directly rather than the copy 显示字段 made, so this button
        // needs only a chosen table, not a field listing.
        outcome = remove_full_duplicates(source, target, busy.progress(), cleanup(),
                                         ui::chosen_export_options(*page_.save_dialog_));
    }
    report_outcome(outcome, target, page_.status_label_);
}

TextCleanup DedupePageActions::cleanup() const {
    // The blanks box gives TextCleanup's first member and the width box its second.
    return {page_.ignore_blanks_box_->isChecked(), page_.same_width_box_->isChecked()};
}

void DedupePageActions::remove_field_repeats() {
    // Fields come in list order, not click order; an empty selection stops before the save dialog
    // opens.
    const std::vector<std::string> fields = selected_entries(*page_.field_list_);
    if (fields.empty()) {
        show_message(text::kNoFieldChosen);
        return;
    }
    std::string target;
    if (!choose_target(kFieldResult, target)) return;
    DedupeOutcome outcome;
    {
        ui::BusyScope busy;
        // Runs on the dedupe database that 显示字段 made for this source path, so the chosen fields
        // come from that last listing.
        outcome = remove_field_duplicates(dedupe_engine(source_path()), fields, cleanup(), target,
                                          busy.progress(), ui::chosen_export_options(*page_.save_dialog_));
    }
    report_outcome(outcome, target, page_.status_label_);
}

void DedupePageActions::reset_page() {
    // Work files go first; the controls then return to their start, with 显示字段 enabled, the header
    // box hidden and both lists emptied, while the status text is left as it was.
    ui::clean_work_files();
    page_.show_fields_button_->setEnabled(true);
    page_.header_check_box_->setVisible(false);
    page_.field_list_->clear();
    page_.table_combo_->clear();
}

}  // namespace tabulon::dedupe
