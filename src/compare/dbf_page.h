#pragma once
// The "dbf对比" page: two dBASE tables, the selection panel with its single-column buttons, the
// comparisons and the reset, all on the page itself.

#include <QWidget>

class QTabWidget;

namespace tabulon::compare {

class DbfPage : public QWidget {
    Q_OBJECT
public:
    explicit DbfPage(QTabWidget* host = nullptr);
};

}  // namespace tabulon::compare
