#pragma once
// Pages are laid out from tables: one row per control with its designed name, kind, caption,
// position and start state. build_controls() turns such a table into widgets, so a page's layout
// reads like its design sheet and the tests can walk the same widgets by name.
//
// Positions are those of the design: relative to the control that holds the row's control. For a
// page of a tab control that is the tab control itself (its page headers included), for a group
// box the group box, for anything else the page being built.

#include <QObject>
#include <QtGlobal>
#include <QPoint>
#include <QString>
#include <span>

class QWidget;
class QTabWidget;

namespace tabulon::ui {

enum class ControlKind {
    label,         // QLabel, word-wrapped, caption as given (paragraphs with CR LF)
    button,        // WrapButton (QPushButton whose caption wraps inside the button)
    check_box,     // WrapCheckBox (QCheckBox whose caption wraps)
    line_edit,     // QLineEdit
    memo,          // QPlainTextEdit with a vertical scroll bar
    combo,         // DropDownCombo (QComboBox telling before its list drops down)
    list,          // QListWidget, single selection
    group,         // QGroupBox, caption as its title
    grid,          // FlexGrid; caption = header captions joined by "|"; extra = row count
    tab_north,     // QTabWidget, page captions joined by "|", headers on top
    tab_south,     // QTabWidget, page captions joined by "|", headers below the pages
    venn_overlap,  // 52 x 30 picture label: two circles a and b, the overlap shaded
    venn_a_only,   //   circle a without the overlap shaded
    venn_b_only,   //   circle b without the overlap shaded
    venn_union,    //   both circles shaded
    dialog,        // CommonDialog (no window); caption = its filter
};

enum ControlFlag : unsigned {
    start_hidden = 1u << 0,
    start_disabled = 1u << 1,
    read_only = 1u << 2,
    no_wrap = 1u << 3,  // a label kept on one line
};

struct ControlRow {
    ControlKind kind;
    const char* name;
    const char* caption;
    int x, y, w, h;
    unsigned flags = 0;
    // Where the control lies: nullptr for the page being built, "name" for a group box,
    // "name:N" for page N of a tab control (both created earlier in the same table).
    const char* parent = nullptr;
    int extra = 0;  // grids: number of rows, the fixed header row included
};

// Creates the controls of the table as children of page (or of the containers the rows name).
// When page is a page of a tab control, add it to the tab control first (add_design_page), so
// that positions are measured from the tab control's corner.
void build_controls(QWidget* page, std::span<const ControlRow> table);

// Adds page to host (when there is one) under caption.
void add_design_page(QTabWidget* host, QWidget* page, const QString& caption);

}  // namespace tabulon::ui

namespace tabulon::ui {

// The control of the given designed name among page's descendants (nullptr when absent).
template <class T>
T* find_control(const QObject* page, const char* name) {
    return page->findChild<T*>(QString::fromUtf8(name));
}

// Points member at the control of the given designed name (built earlier by build_controls).
template <class T>
void bind_control(const QObject* page, T*& member, const char* name) {
    member = find_control<T>(page, name);
    if (!member) qFatal("page %s has no control %s of the expected kind", qPrintable(page->objectName()), name);
}

}  // namespace tabulon::ui
