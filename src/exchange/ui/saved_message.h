#pragma once
// How every page ends a save that worked: its own text ("对比完毕，保存完毕！"), below it how many
// records went where ("共写出 12,345 条记录到 /home/li/共有.xlsx"), and beside OK the buttons that
// open the written file, or its folder, in the desktop's program for it. Where the desktop has
// no such program the user is told so, in a message of its own.

#include <QString>
#include <cstdint>
#include <string>

namespace tabulon::ui {

// "12,345": thousands grouped with commas, whatever the desktop's language.
QString grouped_count(int64_t n);

// "共写出 12,345 条记录到 TARGET"; "已保存到 TARGET" when the count is not known (rows < 0).
QString written_detail(int64_t rows, const QString& target);

void report_saved(const QString& text, const std::string& target, int64_t rows);

}  // namespace tabulon::ui
