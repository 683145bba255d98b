#pragma once
// The texts of the introduction and about pages.

#include <QString>

namespace tabulon::app {

// 编辑框1 on the introduction page: the introduction, then the change history by version.
QString introduction_text();

// 标签13 on the about page: version, a usage notice and the contact lines.
QString about_text();

}  // namespace tabulon::app
