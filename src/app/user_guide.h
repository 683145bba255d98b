#pragma once
// The user guide: HTML pages installed beside the program (<prefix>/share/doc/tabulon/guide), or
// the source tree's docs/guide for a program run from its build folder. The about page's link,
// F1 and "tabulon --guide" open it in the desktop's browser.

#include <QString>

namespace tabulon::app {

// The guide's page for a page or tab of the main window by its caption ("dbf对比", "高级查询",
// ...): "dbf.html"; the index page for a caption the guide has no page of its own for.
QString guide_page_for(const QString& caption);

// The file:// address of a page of the guide ("index.html", "dbf.html#step2").
QString user_guide_address(const QString& page = QStringLiteral("index.html"));

}  // namespace tabulon::app
