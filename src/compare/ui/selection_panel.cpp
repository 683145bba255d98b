/*
 * Wires the column lists, result list, key combos and key-pair list of a comparison page, and
 * reads them back as a Selection. Result entries are texts of the form 表一.name or 表二.name, and
 * forget_table relies on that prefix to drop one table's entries. The key combos are refilled from
 * the column lists each time they open, so they follow the latest import.
 */
#include "compare/ui/selection_panel.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include "compare/ui/key_pair_list.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/status_label.h"

namespace tabulon::compare {
namespace {

// The prefixes of result entries. forget_table compares against kTableOne to choose which key
// combo to clear.
const QString kTableOne = QStringLiteral("表一");
const QString kTableTwo = QStringLiteral("表二");

std::string text_of(const QString& text) { return text.toStdString(); }

}  // namespace

SelectionPanel::SelectionPanel(const SelectionControls& controls, QObject* parent)
    : QObject(parent), controls_(controls),
      key_pairs_(new KeyPairList({controls.add_key_pair, controls.key_pairs, controls.key_one, controls.key_two},
                                 this)) {
    connect_controls();
}

void SelectionPanel::connect_controls() {
    const SelectionControls& c = controls_;
    connect(c.columns_one, &QListWidget::itemDoubleClicked, this, [this] { add_current(controls_.columns_one, kTableOne); });
    connect(c.columns_two, &QListWidget::itemDoubleClicked, this, [this] { add_current(controls_.columns_two, kTableTwo); });
    connect(c.result, &QListWidget::itemDoubleClicked, this, &SelectionPanel::remove_current);
    connect(c.add_all_one, &QPushButton::clicked, this, [this] { add_all(controls_.columns_one, kTableOne); });
    connect(c.add_all_two, &QPushButton::clicked, this, [this] { add_all(controls_.columns_two, kTableTwo); });
    // The add-selected buttons are optional; a page that passes null gets only double-click and
    // add-all.
    if (c.add_selected_one)
        connect(c.add_selected_one, &QPushButton::clicked, this, [this] { add_selected(controls_.columns_one, kTableOne); });
    if (c.add_selected_two)
        connect(c.add_selected_two, &QPushButton::clicked, this, [this] { add_selected(controls_.columns_two, kTableTwo); });
    // Connected straight to the list's clear, so no status is shown.
    connect(c.clear_result, &QPushButton::clicked, c.result, &QListWidget::clear);
    // Refilled just before the popup shows, from the column list as it is at that moment.
    connect(c.key_one, &ui::DropDownCombo::popup_about_to_show, this, [this] { refill(controls_.key_one, controls_.columns_one); });
    connect(c.key_two, &ui::DropDownCombo::popup_about_to_show, this, [this] { refill(controls_.key_two, controls_.columns_two); });
}

void SelectionPanel::add_current(QListWidget* columns, const QString& table_word) {
    const QListWidgetItem* current = columns->currentItem();
    const QString name = current ? current->text() : QString();
    controls_.result->addItem(table_word + QLatin1Char('.') + name);
    ui::show_status(QStringLiteral("当前状态：添加成功！"));
}

void SelectionPanel::add_all(QListWidget* columns, const QString& table_word) {
    for (int row = 0; row < columns->count(); ++row) {
        // Each row is made current in turn so add_current can read it, which leaves the list with
        // its last row current.
        columns->setCurrentRow(row);
        add_current(columns, table_word);
    }
}

void SelectionPanel::add_selected(QListWidget* columns, const QString& table_word) {
    if (columns->selectedItems().isEmpty()) {
        ui::platform_services().message(QStringLiteral("您还没有选择任何一个字段"));
        return;
    }
    add_current(columns, table_word);
}

void SelectionPanel::remove_current() {
    // With no current row, takeItem returns null and nothing is deleted.
    delete controls_.result->takeItem(controls_.result->currentRow());
}

// The combo holds no choice after a refill: the user picks from the fresh list.
void SelectionPanel::refill(ui::DropDownCombo* combo, const QListWidget* columns) {
    combo->clear();
    for (int row = 0; row < columns->count(); ++row) combo->addItem(columns->item(row)->text());
    combo->setCurrentIndex(-1);
}

void SelectionPanel::select_result_entry(int index) { controls_.result->setCurrentRow(index); }

void SelectionPanel::forget_table(const QString& table_word) {
    const QString prefix = table_word + QLatin1Char('.');
    // Walks backwards so removing a row does not shift the rows still to be checked.
    for (int row = controls_.result->count() - 1; row >= 0; --row)
        if (controls_.result->item(row)->text().startsWith(prefix)) delete controls_.result->takeItem(row);
    ui::DropDownCombo* key = table_word == kTableOne ? controls_.key_one : controls_.key_two;
    key->clear();
}

Selection SelectionPanel::selection() const {
    Selection s;
    for (int row = 0; row < controls_.result->count(); ++row)
        s.result_columns.push_back(text_of(controls_.result->item(row)->text()));
    // An index of -1 leaves the key name empty, which matched_pairs reads as no combo pair.
    s.key_one_index = controls_.key_one->currentIndex();
    s.key_two_index = controls_.key_two->currentIndex();
    if (s.key_one_index >= 0) s.key_one = text_of(controls_.key_one->currentText());
    if (s.key_two_index >= 0) s.key_two = text_of(controls_.key_two->currentText());
    s.keys = matched_pairs(key_pairs_->listed(), s.key_one, s.key_two);
    s.cleanup = {controls_.ignore_blanks->isChecked(), controls_.same_width->isChecked()};
    return s;
}

}  // namespace tabulon::compare
