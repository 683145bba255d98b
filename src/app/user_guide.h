#pragma once
// The user guide: HTML pages installed beside the program (<prefix>/share/doc/tabulon/guide), or
// the source tree's docs/guide for a program run from its build folder. The about page's link,
// F1 and "tabulon --guide" open it in the desktop's browser; the about page shows one of its
// pictures of the window.

#include <QString>

namespace tabulon::app {

// The guide's page for a page or tab of the main window by its caption ("dbf对比", "高级查询",
// ...): "dbf.html"; the index page for a caption the guide has no page of its own for.
QString guide_page_for(const QString& caption);

// The file:// address of a page of the guide ("index.html", "dbf.html#step2").
QString user_guide_address(const QString& page = QStringLiteral("index.html"));

// The local path of a picture of the guide ("compare-excel-1-step-one.png" in images/); the file
// may be missing when the guide is.
QString user_guide_picture(const QString& name);

}  // namespace tabulon::app
