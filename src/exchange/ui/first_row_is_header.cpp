#include "exchange/ui/first_row_is_header.h"

#include <QApplication>
#include <QCheckBox>
#include <QWidget>

namespace tabulon::ui {
namespace {

struct HeaderPage {
    const char* page;
    const char* box;
};

// In the order the pages are asked; the first page on show with its box unticked decides.
constexpr HeaderPage kHeaderPages[] = {
    {"高级选择夹1:2", "选择框1"}, {"高级选择夹1:3", "选择框2"}, {"选择夹1:2", "选择框3"},
    {"选择夹1:3", "选择框5"},    {"选择夹1:4", "选择框7"},
};

QWidget* find_in(QWidget* window, const QString& name) {
    return window->objectName() == name ? window : window->findChild<QWidget*>(name);
}

// A page is on show when it would be visible were its window shown: a tab control hides every
// page but its current one.
bool on_show(const QWidget* page) { return page->isVisibleTo(page->window()) || page->isWindow(); }

bool unticked_on_show(QWidget* window, const HeaderPage& entry) {
    QWidget* page = find_in(window, QString::fromUtf8(entry.page));
    if (!page || !on_show(page)) return false;
    auto* box = page->findChild<QCheckBox*>(QString::fromUtf8(entry.box));
    return box && !box->isChecked();
}

}  // namespace

bool first_row_is_header() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const HeaderPage& entry : kHeaderPages)
        for (QWidget* window : windows)
            if (unticked_on_show(window, entry)) return false;
    return true;
}

}  // namespace tabulon::ui
