#pragma once
// The handlers of the "自定义文本对比" page:
//
// - _t_读入表一 / _t_读入表二: the open dialog _t_通用对话框1 (a cancel stops silently), then the
//   csv or txt file imported as 表一 / 表二 with the column count of _t_编辑框1 / _t_编辑框2 and
//   the shared delimiter box 分隔符编辑框 (a multi-column txt needs a delimiter: "您还未在右上角
//   编辑框中设置自定义分隔符符号"), and the column list filled from whatever the work database then
//   holds; the file read is named beside the count box (_t_表一文件 / _t_表二文件). Before the
//   import the file's columns are counted: the count box takes the count unless the user typed
//   one, and a typed count below it asks "文件中有的行有 N 列，只读入前 M 列，其余的列将被舍去。"
//   (继续 / 取消) rather than leave columns out unasked. No order is enforced between the two.
// - _t_清空全部: the page reset (no status text, no button states).
//
// The selection panel and the comparison buttons are the shared ones.

#include <QObject>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tabulon::compare {

class CustomTextPage;

class CustomTextActions : public QObject {
public:
    explicit CustomTextActions(CustomTextPage& page);

private:
    void connect_controls();
    void import_text(const char* table, QLineEdit* column_count, QListWidget* columns, QLabel* file);
    // Counts the chosen file's columns (its widest line) before the import: the count box takes
    // it unless the user typed a count, and a typed count smaller than it is read only after the
    // user agreed to leave the other columns out. false: the user cancelled.
    bool settle_column_count(const std::string& path, QLineEdit* column_count);
    void reset();

    CustomTextPage& page_;
    QString table_one_source_;  // the file table one was last opened from: the results go beside it
};

}  // namespace tabulon::compare
