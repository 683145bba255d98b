/*
 * Turns a page's control table into widgets in a single pass, in table order. Each row is created
 * under its container, looked up by name in a hash that group boxes and tab pages join as they are
 * built, so a container must precede the rows inside it. Dialog rows become CommonDialog objects
 * with no geometry; grids and tab controls get extra set-up after placement.
 */
#include "exchange/ui/control_table.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>

#include "exchange/ui/caption_text.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/flex_grid.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/venn_picture.h"

namespace tabulon::ui {
namespace {

// Wrapped so that QHash::value on an unknown name yields a null widget, which build_controls
// checks.
struct Container {
    QWidget* widget = nullptr;
};

QLabel* make_label(const ControlRow& control, QWidget* parent) {
    const QString caption = QString::fromUtf8(control.caption);
    auto* label = new CaptionLabel(caption, parent);
    const bool wrap = !(control.flags & no_wrap);
    label->setWordWrap(wrap);
    // Captions in boxes 40 pixels or higher start at the top; lower boxes, e.g. h 24, centre the
    // text vertically.
    label->setAlignment(Qt::AlignLeft | (control.h >= 40 ? Qt::AlignTop : Qt::AlignVCenter));
    // A caption longer than its designed box gets a smaller font rather than being cut.
    if (wrap) label->setFont(fitted_font(label->font(), caption, QSize(control.w, control.h)));
    return label;
}

QLabel* make_venn(VennRegion region, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(venn_picture(region));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

DesignTab* make_tab(const ControlRow& control, QWidget* parent) {
    auto* tab = new DesignTab(parent);
    if (control.kind == ControlKind::tab_south) tab->setTabPosition(QTabWidget::South);
    return tab;
}

QWidget* make_widget(const ControlRow& control, QWidget* parent) {
    const QString caption = QString::fromUtf8(control.caption);
    switch (control.kind) {
        case ControlKind::label: return make_label(control, parent);
        case ControlKind::button: return new WrapButton(caption, parent);
        case ControlKind::check_box: return new WrapCheckBox(caption, parent);
        case ControlKind::line_edit: return new QLineEdit(caption, parent);
        case ControlKind::memo: {
            auto* memo = new QPlainTextEdit(caption, parent);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setReadOnly(control.flags & read_only);
            return memo;
        }
        case ControlKind::combo: return new DropDownCombo(parent);
        case ControlKind::list: {
            auto* list = new QListWidget(parent);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            return list;
        }
        case ControlKind::group: return new QGroupBox(caption, parent);
        case ControlKind::grid: {
            auto* grid = new FlexGrid(parent);
            grid->set_format_string(caption);
            grid->set_rows(control.extra);
            return grid;
        }
        case ControlKind::tab_north:
        case ControlKind::tab_south: return make_tab(control, parent);
        case ControlKind::venn_overlap: return make_venn(VennRegion::overlap, parent);
        case ControlKind::venn_a_only: return make_venn(VennRegion::a_only, parent);
        case ControlKind::venn_b_only: return make_venn(VennRegion::b_only, parent);
        case ControlKind::venn_union: return make_venn(VennRegion::both, parent);
        case ControlKind::dialog: break;
    }
    return nullptr;
}

// Grid columns share the designed width (less a vertical scroll bar when the rows will not fit)
// until a page sets widths of its own.
void spread_columns(FlexGrid* grid, QSize size) {
    // A grid with no columns is left alone, which also keeps the division below from dividing by
    // zero.
    if (grid->cols() == 0) return;
    const int frame = 2 * grid->frameWidth();
    const int rows_height = grid->horizontalHeader()->height() +
                            (grid->rows() - 1) * grid->verticalHeader()->defaultSectionSize();
    const int scroll_bar = rows_height > size.height() - frame
                               ? grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid)
                               : 0;
    // Integer division leaves the remainder unused, e.g. 300 - 4 over 3 columns gives 98 each with
    // 2 pixels to spare.
    const int each = (size.width() - frame - scroll_bar) / grid->cols();
    for (int c = 0; c < grid->cols(); ++c) grid->setColumnWidth(c, each);
}

void add_tab_pages(DesignTab* tab, const ControlRow& control, QHash<QString, Container>& containers) {
    const QStringList captions = QString::fromUtf8(control.caption).split('|');
    for (int i = 0; i < captions.size(); ++i) {
        auto* page = new QWidget;
        // The key name:N is both the page's object name and the parent string later rows use to
        // land on that page.
        const QString key = QString::fromUtf8(control.name) + ":" + QString::number(i);
        page->setObjectName(key);
        tab->addTab(page, captions[i]);
    }
    // The tab control was new and empty, so widget(i) is the page added for captions[i].
    for (int i = 0; i < captions.size(); ++i)
        containers.insert(QString::fromUtf8(control.name) + ":" + QString::number(i), {tab->widget(i)});
}

}  // namespace

void build_controls(QWidget* page, std::span<const ControlRow> table) {
    QHash<QString, Container> containers;
    for (const ControlRow& control : table) {
        Container holder{page};
        if (control.parent) {
            holder = containers.value(QString::fromUtf8(control.parent));
            Q_ASSERT_X(holder.widget, control.name, "container must come earlier in the table");
            // Where Q_ASSERT_X is compiled out, a row whose container is unknown is skipped and
            // gets no widget.
            if (!holder.widget) continue;
        }
        const QString name = QString::fromUtf8(control.name);
        if (control.kind == ControlKind::dialog) {
            auto* dialog = new CommonDialog(holder.widget);
            dialog->setObjectName(name);
            dialog->set_filter(QString::fromUtf8(control.caption));
            continue;
        }
        QWidget* widget = make_widget(control, holder.widget);
        widget->setObjectName(name);
        place_on_page(widget, QRect(control.x, control.y, control.w, control.h));
        if (control.flags & start_hidden) widget->setVisible(false);
        if (control.flags & start_disabled) widget->setEnabled(false);
        // Columns are spread from the designed size rather than the widget's current size.
        if (auto* grid = qobject_cast<FlexGrid*>(widget)) spread_columns(grid, QSize(control.w, control.h));
        if (auto* tab = qobject_cast<DesignTab*>(widget)) add_tab_pages(tab, control, containers);
        // Only group boxes become containers under their own name; tab controls register their
        // pages under name:N instead.
        if (control.kind == ControlKind::group) containers.insert(name, {widget});
    }
}

void add_design_page(QTabWidget* host, QWidget* page, const QString& caption) {
    // A null host is ignored and page is left unattached.
    if (host) host->addTab(page, caption);
}

}  // namespace tabulon::ui
