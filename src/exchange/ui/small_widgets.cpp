#include "exchange/ui/small_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

#include "exchange/ui/platform_services.h"

namespace tabulon::ui {
namespace {

constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWordWrap;

QFont fitted(const QFont& base, const QString& text, QSize size) {
    QFont font = base;
    font.setPixelSize(fitting_pixel_size(base, text, size));
    return font;
}

}  // namespace

int fitting_pixel_size(const QFont& font, const QString& text, QSize size) {
    QFont probe = font;
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height() * 3 / 4;
    for (; pixels > 9; --pixels) {
        probe.setPixelSize(pixels);
        const QRect need = QFontMetrics(probe).boundingRect(QRect(QPoint(), size),
                                                           kTextFlags, text);
        if (need.width() <= size.width() && need.height() <= size.height()) break;
    }
    return pixels;
}

WrapButton::WrapButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void WrapButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = rect().adjusted(3, 2, -3, -2);
    painter.setFont(fitted(font(), caption, area.size()));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    painter.drawText(area, kTextFlags, caption);
}

WrapCheckBox::WrapCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    option.rect = QRect(0, (height() - indicator) / 2, indicator, indicator);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
    const QRect area = rect().adjusted(indicator + 3, 0, 0, 0);
    painter.setFont(fitted(font(), caption, area.size()));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, caption);
}

bool WrapCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

QPoint DesignTab::page_offset() const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).topLeft();
}

void DropDownCombo::showPopup() {
    emit popup_about_to_show();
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
    const QPixmap& picture = (selected_ || isDown()) && !selected_picture_.isNull()
                                 ? selected_picture_
                                 : normal_;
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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        platform_services().open_web_address(address_);
    QLabel::mouseReleaseEvent(event);
}

}  // namespace tabulon::ui
