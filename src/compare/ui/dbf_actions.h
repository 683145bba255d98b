#pragma once
// The handlers of the "dbf对比" page:
//
// - 按钮6 "导入dbf表一" / 按钮7 "导入dbf表二": the open dialog 通用对话框5 (shared; a cancel stops
//   silently), the dBASE file imported as 表一 / 表二, the column list filled from whatever the
//   work database then holds, and the file named over it (表一文件1 / 表二文件1) when the import
//   succeeded. Both stay enabled: no order is enforced.
// - 清空全部1: the page reset (no status text, no button states).
//
// The selection panel (with its single-column buttons 》 and 《) and the comparison buttons are
// the shared ones.

#include <QObject>

class QLabel;
class QListWidget;

namespace tabulon::compare {

class DbfPage;

class DbfActions : public QObject {
public:
    explicit DbfActions(DbfPage& page);

private:
    void connect_controls();
    void import_dbf(const char* table, QListWidget* columns, QLabel* file);
    void reset();

    DbfPage& page_;
    QString table_one_source_;  // the file table one was last opened from: the results go beside it
};

}  // namespace tabulon::compare
