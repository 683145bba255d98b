#pragma once
// The three comparison buttons of a comparison page ("取表一表二共有数", "取表一中不含表二数",
// "取表二中不含表一数"), the same on every page. A click:
//
//   1. result list empty: "结果表不能为空！"; no key pair listed and a key combo without choice:
//      "还没有选择需要对比的数据列";
//      neither table left in the work database: "读入的数据已不存在，请重新读入！" and the page
//      back to its start (its lists would name columns of tables that no longer exist)
//   2. the one-sided comparisons refuse a result column of the other table ("用此方法时，结果表中
//      不能含表二的数据列" / "…表一的数据列") before any file is asked for; the status stays
//   3. status "当前状态：等待用户选择保存位置"; the save dialog with the comparison filter of the
//      work database's engine (the source dialog's file "….xlsx" gives ACE); cancelled: status
//      "当前状态：用户已取消！"
//   4. status "当前状态：对比处理中，请稍候……"; compare::run_comparison on every key pair, with
//      the clean-up boxes' options, inside the busy window, then "对比完毕，保存完毕！" (status
//      "对比完毕，保存完毕"), or "保存失败" when the target's kind is not one we write, or with the
//      reason on a second line (in Chinese, the engine's words as the detail) when the engine
//      refused a statement; the status then goes back to what it said before the click. Nothing
//      is reported as saved that was not. Saved, the message also says how many records went
//      where and offers to open the file or its folder (saved_message.h); stopped in the busy
//      window, it says "已停止，没有保存任何文件。". A page with a counts label then tells there
//      what the two tables hold (comparison_counts.h); any other outcome empties it.

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compare/comparison.h"

class QLabel;
class QPushButton;

namespace tabulon::ui {
class CommonDialog;
}

namespace tabulon::compare {

class SelectionPanel;

struct ComparisonControls {
    QPushButton* common_rows;
    QPushButton* one_without_two;
    QPushButton* two_without_one;
    SelectionPanel* panel;            // the guard walk moves its result list's selection
    const ui::CommonDialog* source;   // names the file the tables came from (engine choice)
    ui::CommonDialog* save;
    std::function<void()> tables_gone;  // the page's reset
    std::function<QString()> table_one_source;  // the file table one was read from (empty: none yet)
    QLabel* counts = nullptr;           // where the last comparison's counts are told, if anywhere
};

class ComparisonButtons : public QObject {
public:
    ComparisonButtons(const ComparisonControls& controls, QObject* parent);

    // The click handler of comparison's button.
    void run(Comparison comparison);

private:
    std::optional<std::string> walk_guard(Comparison comparison, const std::vector<std::string>& entries);
    // true when the result was saved.
    bool report(const ComparisonResult& result, const std::string& target);

    ComparisonControls controls_;
};

// The save dialog's filter for the comparisons and the de-duplication page.
QString comparison_save_filter(workdb::EngineKind engine);

}  // namespace tabulon::compare
