/*
 * Wires a table-one dedupe button. The click checks that a table one is loaded and that a column
 * is chosen, then finds the save dialog shared by name across the top-level windows and proposes a
 * target beside the source file. It then runs dedupe_table_one on that single column and reports
 * the outcome without a status label.
 */
#include "dedupe/ui/table_one_dedupe.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include "dedupe/dedupe_runs.h"
#include "dedupe/dedupe_tables.h"
#include "dedupe/ui/dedupe_texts.h"
#include "dedupe/ui/list_entry.h"
#include "dedupe/ui/outcome_report.h"
#include "exchange/ui/busy_scope.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/captions.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/save_choices.h"

namespace tabulon::dedupe {
namespace {

constexpr const char* kSharedSaveDialog = "_t_通用对话框3";

// The custom text page's save dialog, wherever that page lies among the open windows. A page
// shown without it (alone, in a test) gets one of its own, kept beside the button.
ui::CommonDialog* shared_save_dialog(QPushButton* button) {
    const QString name = QString::fromUtf8(kSharedSaveDialog);
    // The search covers the children of every top-level window, so the dialog is found whichever
    // window holds it; the first match wins.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = window->findChild<ui::CommonDialog*>(name)) return dialog;
    // The fallback is parented to the button and given the shared name, so a later click finds it
    // through the same search once the button sits in a top-level window.
    auto* own = new ui::CommonDialog(button);
    own->setObjectName(name);
    return own;
}

void dedupe_table_one_clicked(QPushButton* button, ui::CommonDialog* source_dialog,
                              QListWidget* column_list) {
    // An empty file name means no table one was loaded, and the click is ignored without a
    // message.
    if (source_dialog->file_name().isEmpty()) return;
    const QString field = current_entry(*column_list);
    if (field.isEmpty()) {
        ui::platform_services().message(QString::fromUtf8(text::kNoFieldChosen));
        return;
    }
    ui::CommonDialog* save = shared_save_dialog(button);
    save->set_filter(ui::all_kinds_filter(text::kTableOneTargetFilter, ui::caption::kWorkbookTargetFilter));
    ui::propose_target(*save, source_dialog->file_name(), QString::fromUtf8(kFieldResult));
    if (!save->show_save()) return;
    const std::string target = save->file_name().toStdString();
    DedupeOutcome outcome;
    {
        ui::BusyScope busy;
        outcome = dedupe_table_one({field.toStdString()}, {}, target, busy.progress(),
                                   ui::chosen_export_options(*save));
    }
    report_outcome(outcome, target, nullptr);
}

}  // namespace

void connect_table_one_dedupe(QPushButton* button, ui::CommonDialog* source_dialog,
                              QListWidget* column_list) {
    // The lambda copies the three pointers and uses button as its context, so Qt removes the
    // connection when the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [=] {
        dedupe_table_one_clicked(button, source_dialog, column_list);
    });
}

}  // namespace tabulon::dedupe
