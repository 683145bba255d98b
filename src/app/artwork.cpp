/*
 * Paints every picture of the main window with QPainter at run time rather than loading image
 * files. The caption strip and the caption line are gradients. One table glyph serves the program
 * icon and most navigation icons, and the caption buttons are white marks on coloured tiles.
 * Navigation tiles are 80 by 80 in a plain and a selected state. Pixmaps start transparent, so
 * anything left unpainted stays see-through. desktop_icon_image paints into a QImage, which unlike
 * a QPixmap can be drawn without an application object.
 */
#include "app/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tabulon::app {
namespace {

const QColor kDeepBlue(0x1D, 0x4E, 0x89);
const QColor kMidBlue(0x3A, 0x78, 0xC2);

QPixmap blank(QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    return picture;
}

// Draws a rounded outline with two horizontal lines at one and two thirds of the height and one
// vertical line at a third of the width. The pen is a sixteenth of the width but at least 1 pixel.
// A 36-wide box gets 2.25, and the program icon's 13-wide box gets 1.0.
void draw_table_glyph(QPainter& p, QRectF box, QColor ink) {
    p.setPen(QPen(ink, qMax(1.0, box.width() / 16)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, box.width() / 10, box.width() / 10);
    for (int i = 1; i < 3; ++i) {
        const qreal y = box.top() + box.height() * i / 3;
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
    const qreal x = box.left() + box.width() / 3;
    p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
}

// Every shape is placed relative to the box centre c and half-width r. For the navigation box (22,
// 8, 36, 36) that gives c = (40, 26) and r = 18.
void draw_icon(QPainter& p, NavIcon icon, QRectF box, QColor ink) {
    const QPen pen(ink, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    const qreal r = box.width() / 2;
    switch (icon) {
        case NavIcon::quick: {  // lightning bolt
            QPainterPath bolt;
            bolt.moveTo(c + QPointF(r * 0.15, -r));
            bolt.lineTo(c + QPointF(-r * 0.55, r * 0.1));
            bolt.lineTo(c + QPointF(-r * 0.05, r * 0.1));
            bolt.lineTo(c + QPointF(-r * 0.2, r));
            bolt.lineTo(c + QPointF(r * 0.55, -r * 0.15));
            bolt.lineTo(c + QPointF(r * 0.05, -r * 0.15));
            bolt.closeSubpath();
            p.setBrush(QColor(0xF5, 0xB7, 0x00));
            p.drawPath(bolt);
            break;
        }
        case NavIcon::query: {  // magnifier over a table
            // The table is shrunk by 0.6 r on the right and bottom to leave the lower right for
            // the lens. The pen is set again because draw_table_glyph changed it.
            draw_table_glyph(p, box.adjusted(0, 0, -r * 0.6, -r * 0.6), ink);
            p.setPen(pen);
            const QPointF lens = c + QPointF(r * 0.25, r * 0.25);
            p.setBrush(QColor(255, 255, 255, 200));
            p.drawEllipse(lens, r * 0.42, r * 0.42);
            p.drawLine(lens + QPointF(r * 0.3, r * 0.3), lens + QPointF(r * 0.72, r * 0.72));
            break;
        }
        case NavIcon::update: {  // pencil over a table
            draw_table_glyph(p, box.adjusted(0, 0, -r * 0.5, -r * 0.5), ink);
            p.setPen(QPen(QColor(0xD9, 0x6C, 0x00), 5.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(-r * 0.1, r * 0.9), c + QPointF(r * 0.9, -r * 0.1));
            break;
        }
        case NavIcon::remove: {  // red cross over a table
            draw_table_glyph(p, box.adjusted(0, 0, -r * 0.5, -r * 0.5), ink);
            p.setPen(QPen(QColor(0xC8, 0x1E, 0x1E), 4.0, Qt::SolidLine, Qt::RoundCap));
            const QPointF m = c + QPointF(r * 0.45, r * 0.45);
            p.drawLine(m + QPointF(-r * 0.4, -r * 0.4), m + QPointF(r * 0.4, r * 0.4));
            p.drawLine(m + QPointF(-r * 0.4, r * 0.4), m + QPointF(r * 0.4, -r * 0.4));
            break;
        }
        case NavIcon::about: {  // "i" in a circle
            p.drawEllipse(c, r * 0.9, r * 0.9);
            p.setBrush(ink);
            // The dot's radius is a fixed 1.5 pixels, not scaled with r.
            p.drawEllipse(c + QPointF(0, -r * 0.45), 1.5, 1.5);
            p.drawLine(c + QPointF(0, -r * 0.1), c + QPointF(0, r * 0.5));
            break;
        }
    }
}

}  // namespace

QPixmap caption_strip_picture(QSize size) {
    QPixmap picture = blank(size);
    QPainter p(&picture);
    // Vertical gradient, mid blue at the top to deep blue at the bottom.
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, kMidBlue);
    g.setColorAt(1, kDeepBlue);
    p.fillRect(picture.rect(), g);
    return picture;
}

QPixmap program_icon_picture(int side) {
    QPixmap picture = blank(QSize(side, side));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // A white rounded square inset 1 pixel, with the glyph inset 3.5. For side 20 that is a 13 by
    // 13 glyph.
    p.drawRoundedRect(QRectF(1, 1, side - 2, side - 2), 3, 3);
    draw_table_glyph(p, QRectF(3.5, 3.5, side - 7, side - 7), kDeepBlue);
    return picture;
}

QImage desktop_icon_image(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on the SVG's 128-unit grid.
    p.scale(side / 128.0, side / 128.0);
    QLinearGradient tile(0, 8, 0, 120);
    tile.setColorAt(0, kMidBlue);
    tile.setColorAt(1, kDeepBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 18, 18);
    const QRectF table(24, 28, 80, 72);
    p.setBrush(Qt::white);
    p.drawRoundedRect(table, 8, 8);
    p.setPen(QPen(kDeepBlue, 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(table, 8, 8);
    // The table spans y 28 to 100, so lines at 52 and 76 cut it into thirds of 24. The vertical
    // line at 50.7 sits near 24 + 80/3.
    p.drawLine(QPointF(24, 52), QPointF(104, 52));
    p.drawLine(QPointF(24, 76), QPointF(104, 76));
    p.drawLine(QPointF(50.7, 28), QPointF(50.7, 100));
    return image;
}

// The caption buttons: a white mark on a tile of the button's colour, the mark within d of the
// centre c.
struct CaptionButtonPainter {
    QPixmap picture;
    QPointF c;
    // 22% of the shorter side. A 32 by 24 button gets d = 5.28, so its marks span about 10.6
    // pixels.
    qreal d;
    CaptionButtonPainter(QSize size, QColor tile)
        : picture(blank(size)), c(size.width() / 2.0, size.height() / 2.0),
          d(qMin(size.width(), size.height()) * 0.22) {
        QPainter p(&picture);
        // The whole tile is filled opaque, so the button shows no transparency.
        p.fillRect(picture.rect(), tile);
    }
    void line(QPointF from, QPointF to) {
        // Each line opens its own painter, which ends when the call returns, so the picture is
        // free to be copied afterwards.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + from, c + to);
    }
};

QPixmap close_cross_picture(QSize size) {
    CaptionButtonPainter button(size, QColor(0xC8, 0x2A, 0x2A));
    const qreal d = button.d;
    button.line(QPointF(-d, -d), QPointF(d, d));
    button.line(QPointF(-d, d), QPointF(d, -d));
    return button.picture;
}

QPixmap minimise_bar_picture(QSize size) {
    CaptionButtonPainter button(size, QColor(0x16, 0x3D, 0x6C));
    const qreal d = button.d;
    button.line(QPointF(-d, d), QPointF(d, d));
    return button.picture;
}

QPixmap caption_line_picture(QSize size) {
    QPixmap picture = blank(size);
    QPainter p(&picture);
    // Horizontal gradient, transparent at both ends and alpha 200 in the middle. It is drawn as a
    // 2-pixel band centred vertically: for height 8, rows 3 and 4.
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(0x0B, 0x2A, 0x50, 0));
    g.setColorAt(0.5, QColor(0x0B, 0x2A, 0x50, 200));
    g.setColorAt(1, QColor(0x0B, 0x2A, 0x50, 0));
    p.fillRect(QRect(0, size.height() / 2 - 1, size.width(), 2), g);
    return picture;
}

// Always 80 by 80 whatever the caption. The icon sits in a 36-pixel box centred at x 40, and the
// caption is drawn in bold 14 pixels in the band from y 50 to 74. The selected state differs only
// in its gradient, border and caption colour.
QPixmap navigation_picture(NavIcon icon, const QString& caption, bool selected) {
    const QSize size(80, 80);
    QPixmap picture = blank(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    if (selected) {
        g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        g.setColorAt(1, QColor(0xD6, 0xE8, 0xFB));
        p.setPen(QPen(kMidBlue, 1.0));
    } else {
        g.setColorAt(0, QColor(0xE4, 0xEC, 0xF6));
        g.setColorAt(1, QColor(0xB9, 0xCD, 0xE6));
        p.setPen(QPen(QColor(0x8A, 0xA6, 0xC8), 1.0));
    }
    p.setBrush(g);
    // The 0.5 offset puts the 1-pixel border on pixel centres, so antialiasing does not blur it.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 8, 8);
    draw_icon(p, icon, QRectF(22, 8, 36, 36), kDeepBlue);
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(selected ? kDeepBlue : QColor(0x22, 0x33, 0x4D));
    p.drawText(QRect(0, 50, size.width(), 24), Qt::AlignCenter, caption);
    return picture;
}

}  // namespace tabulon::app
