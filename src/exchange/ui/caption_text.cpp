/*
 * Lays out wrapped captions with a fixed line pitch of 1.2 times the font's pixel size instead of
 * the font's own leading. One walk, lay_out, splits the text into paragraphs, wraps each with
 * QTextLayout and hands every line and its y to a callback. caption_size measures with it,
 * draw_caption paints with it, and fitting_pixel_size shrinks the font until the measured size
 * fits.
 */
#include "exchange/ui/caption_text.h"

#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QtMath>

namespace tabulon::ui {
namespace {

int pixel_size(const QFont& font) {
    // A font set in points reports pixelSize() as -1, so the size is taken from QFontInfo, which
    // resolves the font actually matched.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// Rounded up, so an 11-pixel font gets a pitch of 14 (13.2 rounded up).
int line_pitch(const QFont& font) { return qCeil(pixel_size(font) * 1.2); }

QStringList paragraphs(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    return plain.split(QLatin1Char('\n'));
}

// Lays out each paragraph at width; calls emit_line(layout line, y) for every line.
template <class EmitLine>
int lay_out(const QFont& font, const QString& text, int width, EmitLine emit_line) {
    const int pitch = line_pitch(font);
    int y = 0;
    for (const QString& paragraph : paragraphs(text)) {
        if (paragraph.isEmpty()) {
            y += pitch;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Every line is given the full width and advances y by the fixed pitch, ignoring the
            // layout's own line height; an empty paragraph makes no line, so it was counted by
            // hand above.
            line.setLineWidth(width);
            emit_line(layout, line, y);
            y += pitch;
        }
        layout.endLayout();
    }
    return y;
}

}  // namespace

QSize caption_size(const QFont& font, const QString& text, int width) {
    int widest = 0;
    const int height = lay_out(font, text, width, [&](QTextLayout&, QTextLine& line, int) {
        widest = qMax(widest, qCeil(line.naturalTextWidth()));
    });
    return {widest, height};
}

void draw_caption(QPainter& painter, const QRect& box, const QFont& font, const QString& text,
                  Qt::Alignment alignment) {
    // The block height comes from a measuring pass first, so the vertical offset is known before
    // any line is drawn; a block taller than box gets a negative offset and is clipped.
    const QSize need = caption_size(font, text, box.width());
    int top = box.top();
    if (alignment & Qt::AlignVCenter) top += (box.height() - need.height()) / 2;
    else if (alignment & Qt::AlignBottom) top += box.height() - need.height();
    const int pitch = line_pitch(font);
    const QFontMetrics metrics(font);
    // Each line's glyphs sit centred in its pitch.
    const int baseline_shift = (pitch - metrics.ascent() - metrics.descent()) / 2;
    painter.save();
    painter.setFont(font);
    painter.setClipRect(box);
    lay_out(font, text, box.width(), [&](QTextLayout& layout, QTextLine& line, int y) {
        int left = box.left();
        const int natural = qCeil(line.naturalTextWidth());
        if (alignment & Qt::AlignHCenter) left += (box.width() - natural) / 2;
        else if (alignment & Qt::AlignRight) left += box.width() - natural;
        // The line is positioned at the layout origin and drawn at the computed point, so its
        // place comes only from left and top + y.
        line.setPosition(QPointF(0, 0));
        line.draw(&painter, QPointF(left, top + y + baseline_shift));
        (void)layout;
    });
    painter.restore();
}

int fitting_pixel_size(const QFont& font, const QString& text, QSize box) {
    QFont probe = font;
    int pixels = pixel_size(font);
    // One pixel smaller per step; at 9 the loop ends without measuring, so text that fits at no
    // larger size gets 9.
    for (; pixels > 9; --pixels) {
        probe.setPixelSize(pixels);
        const QSize need = caption_size(probe, text, box.width());
        if (need.width() <= box.width() && need.height() <= box.height()) break;
    }
    return pixels;
}

QFont fitted_font(const QFont& font, const QString& text, QSize box) {
    QFont result = font;
    const int fit = fitting_pixel_size(font, text, box);
    if (fit != pixel_size(font)) result.setPixelSize(fit);
    return result;
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    // Unwrapped, empty or picture labels keep QLabel's own painting; only wrapped text goes
    // through draw_caption.
    if (!wordWrap() || text().isEmpty() || !pixmap().isNull()) return QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    draw_caption(painter, contentsRect(), font(), text(), alignment());
}

}  // namespace tabulon::ui
