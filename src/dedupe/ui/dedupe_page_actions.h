#pragma once
// The handlers of the "excel、mdb去重复" page. Each reads the page's controls into plain values,
// runs one routine of dedupe/ inside the busy window and shows the outcome:
//
// - "打开表": the sheets or tables of the chosen workbook or Access file fill 组合框5 (the
//   first chosen), "显示字段" is enabled, the header box shown for a workbook.
// - "显示字段": the chosen sheet or table is copied into the dedupe database as 去所选重复 and
//   its fields listed in 列表框4; the button stays disabled until "打开表" again or until the
//   header box changes (the same sheet then reads the other way).
// - "去除完全重复记录": a fresh copy 去完全重复 exported with its repeated records removed.
// - "去除所选字段重复项": the first record of each value of the chosen field (of the chosen
//   fields together, when several are selected) exported; the dedupe database is deleted
//   afterwards.
// Both removals compare values as the boxes "忽略首尾空格" and "全角半角视为相同" say.
// - "清除读入的数据，进行新的操作": the work-file cleanup and the page back to its start.

#include <QObject>
#include <string>

#include "formats/text_cleanup.h"

namespace tabulon::dedupe {

class DedupePage;
struct DedupeSource;

class DedupePageActions : public QObject {
public:
    explicit DedupePageActions(DedupePage& page);

private:
    void connect_controls();
    void open_source();
    void show_fields();
    void remove_full_records();
    void remove_field_repeats();
    void reset_page();

    // Copies the chosen sheet or table into the dedupe database; false (and told) when it fails.
    bool copy_source(const DedupeSource& source);
    // The page's source path (通用对话框3's file name).
    std::string source_path() const;
    // Shows 通用对话框4 with every kind (the source's own kinds first), starting on result_table
    // in the source's folder; false (status "用户已取消") when the user cancels.
    bool choose_target(const char* result_table, std::string& target);
    void set_status(const char* text);
    // The clean-up the two boxes ask for.
    TextCleanup cleanup() const;

    DedupePage& page_;
};

}  // namespace tabulon::dedupe
