#pragma once
// The texts of the introduction and about pages, and the program's web address.

#include <QString>

namespace tabulon::app {

// The address both "进入官方网站" links open.
inline constexpr const char* kWebAddress = "https://tabulon.example.org/";

// 编辑框1 on the introduction page: the introduction, then the change history by version.
QString introduction_text();

// 标签13 on the about page: version, a usage notice and the contact lines.
QString about_text();

}  // namespace tabulon::app
