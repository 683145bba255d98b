#pragma once
// The "excel、mdb去重复" page: one workbook or Access table opened, its fields listed, and
// records repeated in every column or in one chosen field removed into a new file.

#include <QWidget>

class QTabWidget;

namespace tabulon::dedupe {

class DedupePage : public QWidget {
    Q_OBJECT
public:
    explicit DedupePage(QTabWidget* host = nullptr);
};

}  // namespace tabulon::dedupe
