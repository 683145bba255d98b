#include "exchange/ui/flex_grid.h"

#include "exchange/ui/small_widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <utility>

namespace tabulon::ui {
namespace {

constexpr int kTwipsPerPixel = 15;

// The drop-down lists of the grid open below their cell, as a list box would: a list laid over
// the row would hide the row being edited and take the release of the click that opened it for
// a pick.
class ListBelowStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QStyle* list_below_style() {
    static QPointer<ListBelowStyle> style;
    if (!style) {
        style = new ListBelowStyle;
        style->setParent(qApp);
    }
    return style;
}

// A drop-down cell editor from a combo list ("|a|b" editable, "a|b" pick-only).
QComboBox* make_combo_editor(FlexGrid* grid, QWidget* parent, const QString& list) {
    auto* combo = new QComboBox(parent);
    combo->setStyle(list_below_style());
    const bool editable = list.startsWith('|');
    combo->setEditable(editable);
    combo->addItems((editable ? list.mid(1) : list).split('|'));
    combo->setFont(grid->font());
    fit_list_width(combo);
    return combo;
}

// Cell editors by the column's combo list: a plain line edit, an editable drop-down or a
// pick-only drop-down.
class ComboListDelegate final : public QStyledItemDelegate {
public:
    explicit ComboListDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QString list = grid_->col_combo_list(index.column());
        if (list.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
        QComboBox* combo = make_combo_editor(grid_, parent, list);
        // An entry picked from the list is the cell's new text at once, as Enter would make it.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto* self = const_cast<ComboListDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo) return QStyledItemDelegate::setEditorData(editor, index);
        const QString text = index.data(Qt::EditRole).toString();
        const int at = combo->findText(text, Qt::MatchExactly);
        if (combo->isEditable()) combo->setEditText(text);
        if (at >= 0) combo->setCurrentIndex(at);
        else if (!combo->isEditable()) combo->setCurrentIndex(-1);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo) return QStyledItemDelegate::setModelData(editor, model, index);
        // A pick-only list with nothing picked leaves the cell as it was.
        if (!combo->isEditable() && combo->currentIndex() < 0) return;
        model->setData(index, combo->currentText(), Qt::EditRole);
    }

private:
    FlexGrid* grid_;
};

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    // The window's face at its size, as every other control of the page.
    verticalHeader()->hide();
    // Rows about 1.2 times the character size, as the pages were drawn for, yet never lower than
    // the face's line: a drop-down in a cell needs the room.
    const int pitch = qMax(qRound(QFontInfo(font()).pixelSize() * 1.2), fontMetrics().height() + 2);
    verticalHeader()->setMinimumSectionSize(pitch);
    verticalHeader()->setDefaultSectionSize(pitch);
    horizontalHeader()->setFixedHeight(pitch);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Moving onto a cell (by mouse, keys or the grid's own start-up) is not an edit: a handler of
    // before_edit may act on the cell it is told about.
    // A single click edits through mouseReleaseEvent, after the double-click time.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // The current cell stays marked while the focus is elsewhere.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
    setItemDelegate(new ComboListDelegate(this));
}

void FlexGrid::set_rows(int rows) { setRowCount(qMax(0, rows - 1)); }

void FlexGrid::set_cols(int cols) {
    setColumnCount(qMax(0, cols));
    combo_lists_.resize(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

QString FlexGrid::text_matrix(int row, int col) const {
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount()) return QString();
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return cell ? cell->text() : QString();
}

void FlexGrid::set_text_matrix(int row, int col, const QString& text) {
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount()) return;
    if (row == 0) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        widen_to_caption(col);
        return;
    }
    if (QTableWidgetItem* cell = item(row - 1, col)) cell->setText(text);
    else setItem(row - 1, col, new QTableWidgetItem(text));
}

void FlexGrid::set_current_cell(int row, int col) {
    const EditTriggers triggers = editTriggers();
    setEditTriggers(triggers & ~CurrentChanged);  // moving the cursor is not an edit
    setCurrentCell(row - 1, col);
    setEditTriggers(triggers);
}

QString FlexGrid::col_combo_list(int col) const {
    return col >= 0 && col < combo_lists_.size() ? combo_lists_[col] : QString();
}

void FlexGrid::set_col_combo_list(int col, const QString& list) {
    if (col < 0 || col >= columnCount()) return;
    combo_lists_.resize(columnCount());
    combo_lists_[col] = list;
}

int FlexGrid::col_width(int col) const { return columnWidth(col) * kTwipsPerPixel; }

void FlexGrid::set_col_width(int col, int twips) {
    setColumnWidth(col, (twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
    widen_to_caption(col);
}

void FlexGrid::widen_to_caption(int col) {
    const QTableWidgetItem* caption = horizontalHeaderItem(col);
    if (!caption || caption->text().isEmpty()) return;
    const int needed = horizontalHeader()->sectionSizeHint(col);
    if (columnWidth(col) < needed) setColumnWidth(col, needed);
}

void FlexGrid::set_format_string(const QString& captions) {
    const QStringList parts = captions.split('|');
    set_cols(int(parts.size()));
    for (int c = 0; c < parts.size(); ++c) set_text_matrix(0, c, parts[c]);
}

void FlexGrid::clear_cells() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* cell = item(r, c)) cell->setText(QString());
}

bool FlexGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid() || trigger == NoEditTriggers || state() == EditingState)
        return QTableWidget::edit(index, trigger, event);
    if (!(editTriggers() & trigger) && trigger != AllEditTriggers)
        return QTableWidget::edit(index, trigger, event);
    bool cancel = false;
    ++edits_asked_;
    emit before_edit(index.row() + 1, index.column(), cancel);
    if (cancel) return false;
    if (!QTableWidget::edit(index, trigger, event)) return false;
    auto* combo = qobject_cast<QComboBox*>(indexWidget(index));
    if (combo && (trigger == DoubleClicked || by_click_))
        QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return true;
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool editing = state() == EditingState;
    const bool ends_double_click = std::exchange(double_clicked_, false);
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !index.isValid() || editing || ends_double_click) return;
    clicked_ = index;
    click_edit_.start(QApplication::doubleClickInterval(), this);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    click_edit_.stop();
    double_clicked_ = true;
    const int asked = edits_asked_;
    QTableWidget::mouseDoubleClickEvent(event);
    // The view takes a double click that follows an edit elsewhere for a plain press; it is
    // still the user's request to edit this cell.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (edits_asked_ == asked && event->button() == Qt::LeftButton && index.isValid() &&
        index == currentIndex())
        edit_by_click(index);
}

void FlexGrid::edit_by_click(const QModelIndex& index) {
    if (state() == EditingState) return;
    by_click_ = true;
    edit(index, AllEditTriggers, nullptr);
    by_click_ = false;
}

void FlexGrid::timerEvent(QTimerEvent* event) {
    if (event->timerId() != click_edit_.timerId()) return QTableWidget::timerEvent(event);
    click_edit_.stop();
    if (clicked_.isValid() && clicked_ == currentIndex()) edit_by_click(clicked_);
}

}  // namespace tabulon::ui
