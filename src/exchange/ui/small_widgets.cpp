/*
 * Draws and positions the pages' custom controls. The wrap button and check box let the style draw
 * the frame or indicator with the text removed, then draw the caption themselves with
 * draw_caption, in the font fitted_font returns for the area. DesignTab and place_on_page work
 * together. place_on_page stores each tab page control's designed position in a dynamic property
 * and places it by the style's estimated page offset. DesignTab then moves every such control by
 * the real offset on each show and resize. The other classes widen combo lists, draw picture
 * buttons and open links through platform_services.
 */
#include "exchange/ui/small_widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QTabBar>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

#include "exchange/ui/caption_text.h"
#include "exchange/ui/platform_services.h"

namespace tabulon::ui {

WrapButton::WrapButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void WrapButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Clearing the text makes drawControl draw only the button's frame, so the caption is not
    // drawn twice.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    // A margin of 3 pixels at the sides and 2 at the top and bottom keeps the wrapped caption off
    // the frame.
    const QRect area = rect().adjusted(3, 2, -3, -2);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    draw_caption(painter, area, fitted_font(font(), caption, area.size()), caption, Qt::AlignCenter);
}

WrapCheckBox::WrapCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    // The indicator is drawn alone at the left edge, centred vertically: with a height of 20 and
    // an indicator of 13 it sits at y 3.
    option.rect = QRect(0, (height() - indicator) / 2, indicator, indicator);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
    const QRect area = rect().adjusted(indicator + 3, 0, 0, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    draw_caption(painter, area, fitted_font(font(), caption, area.size()), caption,
                 Qt::AlignVCenter | Qt::AlignLeft);
}

// A click anywhere on the control, caption included, toggles the box, not just on the indicator.
bool WrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

namespace {

// Page headers no higher than the designs allow for: the pages were laid out for tab controls
// whose headers take about 20 pixels.
class CompactTabStyle final : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Only tab headers are capped, and only when the style asks for more than 20 pixels;
        // shorter heights stand.
        if (type == CT_TabBarTab) result.setHeight(qMin(result.height(), 20));
        return result;
    }
};

QStyle* compact_tab_style() {
    // QPointer becomes null if the style is destroyed along with qApp, so a later call builds a
    // new one instead of returning a dangling pointer. Parenting it to qApp shares one style among
    // all DesignTabs.
    static QPointer<CompactTabStyle> style;
    if (!style) {
        style = new CompactTabStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

DesignTab::DesignTab(QWidget* parent) : QTabWidget(parent) { tabBar()->setStyle(compact_tab_style()); }

namespace {

constexpr const char* kDesignPosition = "tabulon_design_position";

DesignTab* tab_of_page(QWidget* page) {
    // A page sits inside the tab widget's internal stack, so the tab is the page's grandparent.
    // indexOf confirms the widget really is one of its pages and not some other child of the
    // stack.
    QWidget* stack = page ? page->parentWidget() : nullptr;
    auto* tab = stack ? qobject_cast<DesignTab*>(stack->parentWidget()) : nullptr;
    return tab && tab->indexOf(page) >= 0 ? tab : nullptr;
}

}  // namespace

void place_on_page(QWidget* control, QRect design_geometry) {
    DesignTab* tab = tab_of_page(control->parentWidget());
    if (!tab) {
        control->setGeometry(design_geometry);
        return;
    }
    // The designed position is kept so place_page_controls can place the control again once the
    // real page offset is known; this first placement uses the current estimate.
    control->setProperty(kDesignPosition, design_geometry.topLeft());
    control->setGeometry(design_geometry.translated(-tab->page_offset()));
}

void DesignTab::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    place_page_controls();
}

void DesignTab::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    place_page_controls();
}

void DesignTab::place_page_controls() {
    // Before the first show the real page geometry is unknown, so nothing is moved; showEvent runs
    // this again.
    if (!isVisible() || count() == 0) return;
    // All pages share one stack, so the first page's parent gives the offset for every page. A
    // control designed at (10, 40) with an offset of (2, 22) moves to (8, 18).
    const QPoint offset = widget(0)->parentWidget()->mapTo(this, QPoint(0, 0));
    for (int i = 0; i < count(); ++i) {
        for (QObject* child : widget(i)->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (!control) continue;
            const QVariant designed = control->property(kDesignPosition);
            // Only controls placed through place_on_page carry the property; other children stay
            // where their own code put them.
            if (designed.isValid()) control->move(designed.toPoint() - offset);
        }
    }
}

QPoint DesignTab::page_offset() const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    // The style computes the page area for the current size and state, so the result can differ
    // before the first show.
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).topLeft();
}

void fit_list_width(QComboBox* combo) {
    QAbstractItemView* list = combo->view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = qMax(widest, metrics.horizontalAdvance(combo->itemText(i)));
    // Room for the entry's margins, the list's frame and a scroll bar of a long list.
    const int margins = 4 * metrics.averageCharWidth() + 2 * list->frameWidth() +
                        combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // Only a minimum is set, so a combo that is already wider than its entries keeps its wider
    // list.
    list->setMinimumWidth(widest + margins);
}

void DropDownCombo::showPopup() {
    // The signal fires before the width is fitted, so entries a handler adds are measured too.
    emit popup_about_to_show();
    fit_list_width(this);
    QComboBox::showPopup();
}

PictureButton::PictureButton(QPixmap normal, QPixmap selected, QWidget* parent)
    : QAbstractButton(parent), normal_(std::move(normal)), selected_picture_(std::move(selected)) {
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::set_selected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The selected picture also shows while the button is held down; when no selected picture was
    // given, the normal one is drawn.
    const QPixmap& picture = (selected_ || isDown()) && !selected_picture_.isNull()
                                 ? selected_picture_
                                 : normal_;
    // The picture is stretched to the button's rectangle, so a size other than sizeHint scales it.
    painter.drawPixmap(rect(), picture);
}

HyperlinkLabel::HyperlinkLabel(const QString& caption, QString address, QWidget* parent)
    : QLabel(caption, parent), address_(std::move(address)) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 204));
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
    setToolTip(address_);
}

void HyperlinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The address opens only on a left-button release inside the label, so dragging off the label
    // before releasing does not open it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        platform_services().open_web_address(address_);
    QLabel::mouseReleaseEvent(event);
}

}  // namespace tabulon::ui
