#pragma once
// The handlers of the "excel、mdb对比" page. The buttons enforce the order open table one →
// import table one → open table two → import table two; only the reset enables them again (the
// header box only the import of a table already read).
//
// - 打开表一 / 打开表二: the open dialog 通用对话框1 (shared by both: after opening table two it
//   names table two's file), then the sheets of a workbook or the tables of an Access file in
//   组合框1 / 组合框2; the import button is enabled. Table two's dialog offers only files of the
//   engine table one chose (xlsx, or xls and mdb).
// - 读入表一 / 读入表二: a sheet or table must be chosen; the import into 表一 / 表二 runs in the
//   busy window ("第一行作表头" read at that moment) and the column list is filled from whatever
//   the work database then holds; the file read is named over its column list (表一文件 /
//   表二文件).
// - 第一行作表头 clicked (ticked or unticked) after a workbook sheet was read: that table's import
//   button is enabled again, and reading it again replaces the table, its result entries and key
//   choice dropped.
// - 清空全部: the page reset, reporting in 状态标签 whether there was anything to clear.
//
// The selection panel and the comparison buttons are the shared ones.

#include <QObject>
#include <QString>
#include <string>

#include "formats/file_extension.h"

namespace tabulon::ui {
class DropDownCombo;
}
class QLabel;
class QListWidget;
class QPushButton;

namespace tabulon::compare {

class ExcelMdbPage;
class SelectionPanel;

class ExcelMdbActions : public QObject {
public:
    explicit ExcelMdbActions(ExcelMdbPage& page);

private:
    struct TableSide {
        QPushButton* open;
        QPushButton* import;
        ui::DropDownCombo* sheets;
        QListWidget* columns;
        QLabel* file;  // names the file once its table is read
        const char* table;
        QString* path;  // the file opened for the table (the open dialog names only the last)
        bool* read;     // an import ran: the work database may hold the table
    };
    TableSide side_one();
    TableSide side_two();

    void connect_controls();
    void open_source(const TableSide& side, const QString& filter);
    void list_sheets(const TableSide& side, const std::string& path, FileKind kind);
    void import_source(const TableSide& side);
    void header_box_clicked();
    void reset();

    ExcelMdbPage& page_;
    QString table_one_source_;  // the file table one was last opened from: the results go beside it
    SelectionPanel* panel_ = nullptr;
    QString table_one_path_, table_two_path_;
    bool table_one_read_ = false, table_two_read_ = false;
};

}  // namespace tabulon::compare
