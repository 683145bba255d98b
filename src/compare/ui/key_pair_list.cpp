/*
 * Keeps a comparison's key pairs in a list widget, each entry carrying its two column names as
 * item data. matched_pairs merges them with the key combos' current pair when a comparison asks.
 */
#include "compare/ui/key_pair_list.h"

#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "exchange/ui/platform_services.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/status_label.h"

namespace tabulon::compare {
namespace {

// Each entry keeps its two names beside the text it shows.
constexpr int kOneRole = Qt::UserRole;
// listed reads these roles rather than the shown text, so the display format can change without
// affecting matching.
constexpr int kTwoRole = Qt::UserRole + 1;

bool same_pair(const KeyPair& a, const KeyPair& b) { return a.one == b.one && a.two == b.two; }

}  // namespace

KeyPairList::KeyPairList(const KeyPairControls& controls, QObject* parent)
    : QObject(parent), controls_(controls) {
    connect(controls_.add, &QPushButton::clicked, this, &KeyPairList::add_current_pair);
    connect(controls_.pairs, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { delete controls_.pairs->takeItem(controls_.pairs->row(item)); });
}

std::vector<KeyPair> KeyPairList::listed() const {
    std::vector<KeyPair> out;
    for (int row = 0; row < controls_.pairs->count(); ++row) {
        const QListWidgetItem* item = controls_.pairs->item(row);
        out.push_back({item->data(kOneRole).toString().toStdString(), item->data(kTwoRole).toString().toStdString()});
    }
    return out;
}

void KeyPairList::add_current_pair() {
    // Both combos need a choice; after a refill they stay at -1 until the user picks.
    if (controls_.key_one->currentIndex() < 0 || controls_.key_two->currentIndex() < 0) {
        ui::platform_services().message(QStringLiteral("还没有选择需要对比的数据列"));
        return;
    }
    const QString one = controls_.key_one->currentText(), two = controls_.key_two->currentText();
    const KeyPair pair{one.toStdString(), two.toStdString()};
    const std::vector<KeyPair> now = listed();
    // A pair already listed is not added again, though the status still reports success.
    if (std::none_of(now.begin(), now.end(), [&](const KeyPair& p) { return same_pair(p, pair); })) {
        auto* item = new QListWidgetItem(QStringLiteral("表一.%1 = 表二.%2").arg(one, two), controls_.pairs);
        item->setData(kOneRole, one);
        item->setData(kTwoRole, two);
    }
    ui::show_status(QStringLiteral("当前状态：添加成功！"));
}

std::vector<KeyPair> matched_pairs(std::vector<KeyPair> listed, const std::string& one, const std::string& two) {
    // An empty name means a combo holds no choice, so only the listed pairs count. For example, a
    // listed 姓名/名字 with combos at 编号/编号 gives both pairs, while combos at 姓名/名字 give just the one.
    if (one.empty() || two.empty()) return listed;
    const KeyPair current{one, two};
    if (std::none_of(listed.begin(), listed.end(), [&](const KeyPair& p) { return same_pair(p, current); }))
        listed.push_back(current);
    return listed;
}

}  // namespace tabulon::compare
