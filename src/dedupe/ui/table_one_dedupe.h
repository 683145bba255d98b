#pragma once
// "去除表一中所选字段重复项" on the 自定义文本对比 and dbf对比 pages: table one, as the page's
// import left it in the work database, written with the first record of each value of the
// column chosen in the page's table-one column list.
//
// Nothing happens when no table one was loaded (the source dialog has no file name), and
// "还没有在列表框里选中要操作的列" is all when no column is chosen: both before any target is asked
// for. Then the target, in the custom text page's save dialog _t_通用对话框3 which both buttons
// share. The run ends with a message either way: "删除完毕，保存成功！" with the counts, or
// "保存失败" with the reason.

class QListWidget;
class QPushButton;

namespace tabulon::ui {
class CommonDialog;
}

namespace tabulon::dedupe {

// Connects button to the handler; source_dialog and column_list are the page's table-one open
// dialog and column list.
void connect_table_one_dedupe(QPushButton* button, ui::CommonDialog* source_dialog,
                              QListWidget* column_list);

}  // namespace tabulon::dedupe
