#pragma once
// The "excel、mdb对比" page: two workbook or Access tables loaded on step one ("第一步") with
// the result-column and key-column panel, the three comparisons and the reset on step two.

#include <QWidget>

class QTabWidget;

namespace tabulon::compare {

class ExcelMdbPage : public QWidget {
    Q_OBJECT
public:
    // Adds itself to host (the quick-operations tab control) when one is given.
    explicit ExcelMdbPage(QTabWidget* host = nullptr);
};

}  // namespace tabulon::compare
