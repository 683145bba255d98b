#pragma once
// The list of key pairs of a comparison page: "增加对比列" appends the pair the two key combos
// hold ("表一.姓名 = 表二.名字"), a double-click on an entry removes it. A comparison matches on
// every listed pair and on the combos' own pair when that is not listed yet, so one pair needs
// no click on the button and the page works as it always has.

#include <QObject>
#include <vector>

#include "compare/comparison.h"

class QListWidget;
class QPushButton;

namespace tabulon::ui {
class DropDownCombo;
}

namespace tabulon::compare {

struct KeyPairControls {
    QPushButton* add;
    QListWidget* pairs;
    ui::DropDownCombo* key_one;
    ui::DropDownCombo* key_two;
};

class KeyPairList : public QObject {
public:
    // Connects the button and the list; owned by parent.
    KeyPairList(const KeyPairControls& controls, QObject* parent);

    // The listed pairs, in the order added.
    std::vector<KeyPair> listed() const;

private:
    void add_current_pair();

    KeyPairControls controls_;
};

// The pairs a comparison matches on: listed, then the combos' pair (one and two; empty when a
// combo holds no choice) when it is not among them.
std::vector<KeyPair> matched_pairs(std::vector<KeyPair> listed, const std::string& one, const std::string& two);

}  // namespace tabulon::compare
