#pragma once
// The result-column and key-column panel of the three comparison pages. From the column lists of
// 表一 and 表二 the user builds the result-column list (entries "表一.F1", "表二.F3", in the order
// added, repeats allowed) and picks one key column per table in the two key combos, which are
// refilled from their table's column list each time their list is about to drop down.
//
//   column list double-clicked      add its current entry ("表一." / "表二." + name)
//   result list double-clicked      remove its current entry
//   》》 / 《《                       add every entry of table one's / table two's list
//   》 / 《 (dbf page only)          add the selected entry, or say "您还没有选择任何一个字段"
//   清空结果表                        empty the result list
//   增加对比列                        add the key combos' pair to the pair list (key_pair_list.h)
//
// Every add reports "当前状态：添加成功！" in the shared status label.

#include <QObject>
#include <string>
#include <vector>

#include "compare/comparison.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tabulon::ui {
class DropDownCombo;
}

namespace tabulon::compare {

struct SelectionControls {
    QListWidget* columns_one;
    QListWidget* result;
    QListWidget* columns_two;
    QPushButton* add_all_one;
    QPushButton* add_all_two;
    QPushButton* add_selected_one;  // nullptr on pages without the single-column buttons
    QPushButton* add_selected_two;
    QPushButton* clear_result;
    ui::DropDownCombo* key_one;
    ui::DropDownCombo* key_two;
    QPushButton* add_key_pair;      // 增加对比列
    QListWidget* key_pairs;
    QCheckBox* ignore_blanks;       // 忽略首尾空格
    QCheckBox* same_width;          // 全角半角视为相同
};

// What a comparison reads from the panel.
struct Selection {
    std::vector<std::string> result_columns;
    int key_one_index = -1;  // -1: no key chosen
    int key_two_index = -1;
    std::string key_one;
    std::string key_two;
    std::vector<KeyPair> keys;  // every pair to match on: the listed ones and the combos' own
    TextCleanup cleanup;        // the two clean-up boxes
};

class KeyPairList;

class SelectionPanel : public QObject {
public:
    // Connects the panel's controls; owned by parent.
    SelectionPanel(const SelectionControls& controls, QObject* parent);

    Selection selection() const;
    // Makes entry index the result list's current one (the one-sided comparisons' guard walk).
    void select_result_entry(int index);
    // A table read again ("表一" or "表二") may have other columns: its result entries and its
    // key choice go, the other table's stay.
    void forget_table(const QString& table_word);

private:
    void connect_controls();
    void add_current(QListWidget* columns, const QString& table_word);
    void add_all(QListWidget* columns, const QString& table_word);
    void add_selected(QListWidget* columns, const QString& table_word);
    void remove_current();
    static void refill(ui::DropDownCombo* combo, const QListWidget* columns);

    SelectionControls controls_;
    KeyPairList* key_pairs_;
};

}  // namespace tabulon::compare
