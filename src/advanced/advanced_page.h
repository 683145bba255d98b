#pragma once
// The three advanced pages, 高级查询, 高级更新 and 高级删除: one layout with three sets of control
// names. Step one ("第一步") loads files and shows a table's structure, step two ("第二步") holds
// the data status group and the condition grid, step three ("第三步") the export and the clear.

#include <QString>
#include <QWidget>

class QTabWidget;

namespace tabulon::advanced {

enum class AdvancedKind { query, update, remove };

// "高级查询", "高级更新" or "高级删除": the page key the shared routines take.
QString page_key(AdvancedKind kind);

class AdvancedPage : public QWidget {
    Q_OBJECT
public:
    // Adds itself to host (the main page container) when one is given.
    explicit AdvancedPage(AdvancedKind kind, QTabWidget* host = nullptr);

    AdvancedKind kind() const { return kind_; }

private:
    AdvancedKind kind_;
};

}  // namespace tabulon::advanced
